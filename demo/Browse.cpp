// The demo host's scene browser: the host window that hears the browser
// close, the root node over the scene, the callbacks that print what they
// would draw, and the message loop.
#include "Browse.h"

#include <cstdlib>
#include <cstring>

#include "MFC/AfxWin.h"
#include "QelDevices/Services.h"
#include "QelObjects/Strings.h"
#include "Windows/Desktop.h"
#include "browser/SceneBrowserDlg.h"

namespace QduDemo {

namespace {

using Qel::Utilities::SceneBrowserDlg;

// What the callbacks need, which a render callback is not handed.
struct Session {
  SceneBrowserDlg* dialog = nullptr;
  std::FILE* out = stdout;
  Qel::Devices::ADrawContext context;
};
Session* gSession = nullptr;

// The host's own top-level window: the browser's parent, told when the user
// closes the browser.
class HostWindow : public CWnd {
 public:
  HostWindow() { CreateEx(0, nullptr, L"qdu-demo", WS_POPUP, RECT{40, 40, 1000, 700}, nullptr, 0); }

 protected:
  LRESULT OnBrowserClosed(WPARAM, LPARAM) {
    std::fprintf(gSession->out, "browser closed\n");
    std::fflush(gSession->out);
    return 0;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostWindow, CWnd)
ON_MESSAGE(SceneBrowserDlg::kClosedMessage, &HostWindow::OnBrowserClosed)
END_MESSAGE_MAP()

// The host redraws: its frame would draw the box of the selected node
// through the draw-box callback, once the dialog has armed it.
void Render(CWnd*) {
  Session& session = *gSession;
  std::fprintf(session.out, "render: the selection changed\n");
  SceneBrowserDlg::DrawBoxCallback drawBox = session.dialog->DrawBoxCB();
  if (!drawBox) {
    std::fprintf(session.out, "draw box: not armed\n");
  } else {
    Qel::Devices::DrawManager& draw = *Qel::Devices::Sys::mDrawManager;
    draw.ClearDrawnBoxes();
    (session.dialog->*drawBox)(session.context);
    const auto boxes = draw.DrawnBoxes();
    if (boxes.empty()) std::fprintf(session.out, "draw box: nothing selected to draw\n");
    for (const auto& drawn : boxes) {
      const double* b = drawn.box;
      const float* c = drawn.colour;
      std::fprintf(session.out, "draw box: (%g, %g, %g) to (%g, %g, %g), colour (%g, %g, %g, %g)\n", b[0], b[1], b[2],
                   b[3], b[4], b[5], c[0], c[1], c[2], c[3]);
    }
    draw.ClearDrawnBoxes();
  }
  std::fflush(session.out);
}

}  // namespace

std::optional<std::string> DisplayProblem() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    named += std::string(named.empty() ? "" : " or ") + variable + "='" + value + "'";
  }
  if (named.empty()) return std::string("no display is named (DISPLAY and WAYLAND_DISPLAY are unset or empty)");
  if (Win32StandIn::DesktopPresenter()) return std::nullopt;
  return "the display that " + named + " names cannot be opened";
}

int Browse(const std::vector<Qel::Objects::ISpatialNode*>& roots, const BrowseOptions& options) {
  Session session;
  session.out = options.out;
  gSession = &session;

  auto* root = new Qel::Utilities::SceneNode(nullptr);  // the dialog's
  root->Name(Qel::Objects::Intern(options.rootName));
  if (roots.size() == 1) {
    root->QelEntity(roots[0]);
    root->WorldIterator(roots[0]->WorldIterator());
  } else {
    Qel::Objects::_ArrayList<Qel::Objects::ISpatialNode*, Qel::Objects::NoLifetime<Qel::Objects::ISpatialNode*>> nodes;
    for (Qel::Objects::ISpatialNode* node : roots) nodes.Add(node);
    root->WorldIterator(new Qel::Objects::NodeListIterator(nodes));
  }

  HostWindow host;
  int result = 0;
  {
    SceneBrowserDlg dialog(root, &host);
    session.dialog = &dialog;
    dialog.RenderCB(&Render);
    dialog.ShowWindow(SW_SHOW);
    if (Win32StandIn::DesktopPresenter()) {
      std::fprintf(options.out, "browse: \"Scene Graph Browser\" is open; close it to end\n");
      std::fflush(options.out);
    }
    if (Win32StandIn::RunUntilClosed(dialog.GetSafeHwnd())) {
      std::fprintf(options.out, "browse: the window is closed\n");
    } else {
      std::fprintf(stderr, "qdu-demo: no display to show the browser on (DISPLAY or WAYLAND_DISPLAY must name one)\n");
      result = 1;
    }
  }
  gSession = nullptr;
  return result;
}

}  // namespace QduDemo
