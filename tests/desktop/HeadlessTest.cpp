// Without a display the desktop presentation stays away: the dialog that the
// host shows works headless, as it does with no presentation at all. Each
// case runs in a fresh process of its own, since the presentation is made,
// or found impossible, once per process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "MFC/AfxCmn.h"
#include "Windows/Desktop.h"
#include "Windows/User.h"
#include "browser/SceneBrowserDlg.h"
#include "support/HostWindow.h"

namespace {

using namespace Win32StandIn;
using QduTest::HostWindow;
using Qel::Utilities::SceneBrowserDlg;
using Qel::Utilities::SceneNode;

// Shows the browser with DISPLAY set to `display` (null: unset) and exits
// with the number of checks that failed.
[[noreturn]] void ShowBrowserWithDisplay(const char* display) {
  ::unsetenv("WAYLAND_DISPLAY");
  if (display) {
    ::setenv("DISPLAY", display, 1);
    ::setenv("GDK_BACKEND", "x11", 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  int failures = 0;
  {
    HostWindow host;
    auto* root = new SceneNode(nullptr);
    root->Name(Qel::Objects::Intern(L"World"));
    SceneBrowserDlg dialog(root, &host);
    dialog.ShowWindow(SW_SHOW);
    failures += Presenter() != nullptr;
    failures += DesktopPresenter() != nullptr;
    failures += !dialog.IsWindowVisible();
    failures += RunUntilClosed(dialog.GetSafeHwnd());  // no user could close it
    HWND tree = ::GetDlgItem(dialog.GetSafeHwnd(), 1001);
    failures += !Select(tree, TreeChildren(tree, TVI_ROOT).at(0));
    Close(dialog.GetSafeHwnd());
    failures += host.closedMessages.size() != 1;
    failures += dialog.IsWindowVisible();
  }
  std::exit(failures);
}

TEST(HeadlessTest, WithoutADisplayTheDialogWorksAsBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    const char* display;
  } cases[] = {
      {"no display named", nullptr},
      {"an empty name", ""},
      {"a display that cannot be opened", ":65000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(ShowBrowserWithDisplay(c.display), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
