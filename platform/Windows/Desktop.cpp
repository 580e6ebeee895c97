// The desktop presentation: the presenter that gives each shown dialog a GTK
// window, the window with its buttons, and the host's message loop. The tree
// and list widgets are in DesktopViews.cpp.
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Windows/DesktopMirror.h"
#include "Windows/DialogTemplate.h"
#include "Windows/WindowTable.h"

namespace Win32StandIn::Desktop {

namespace {

// Controls take exactly their rectangles, as a dialog's controls do on the
// platform that this stands in for, so the theme's paddings and minimum
// sizes give way; the font is set per dialog.
constexpr const char* kCompactControls = R"css(
.qdu-dialog button { min-height: 0; min-width: 0; padding: 0 4px; }
.qdu-dialog radiobutton, .qdu-dialog checkbutton { min-height: 0; padding: 0; }
.qdu-dialog radio, .qdu-dialog check { min-width: 12px; min-height: 12px; margin: 0 3px 0 0; }
.qdu-dialog radiobutton label, .qdu-dialog checkbutton label { margin: 0; }
.qdu-dialog treeview header button { min-height: 0; padding: 0 4px; }
)css";

void AddCss(GtkStyleContext* context, const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  if (context) {
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  } else {
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_object_unref(provider);
}

RECT RectOf(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

// A button's text, cut with an ellipsis where the rectangle is too narrow
// rather than widening the button. The toolkit makes a new label for each
// text.
void SetButtonText(GtkWidget* button, HWND control) {
  gtk_button_set_label(GTK_BUTTON(button), Utf8(Text(control)).c_str());
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(button)); label && GTK_IS_LABEL(label))
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
}

// A push button, check box or radio button. The toolkit cannot leave a group
// of radio buttons with none checked, as the stand-in's can be, so each group
// has a radio button of its own that is never shown and stands for "none".
class ButtonMirror : public ControlMirror {
 public:
  ButtonMirror(HWND button, GtkWidget* widget, GtkWidget* none) : ControlMirror(button, widget), mNone(none) {}

  void Changed(const ChangeEvent& event) override {
    if (!mWidget) return;
    switch (event.change) {
      case Change::CheckChanged: ShowCheck(); break;
      case Change::TextChanged: SetButtonText(mWidget, mControl); break;
      default: ControlMirror::Changed(event); break;
    }
  }

  void ShowCheck() {
    if (!mWidget || !GTK_IS_TOGGLE_BUTTON(mWidget)) return;
    bool checked = CheckState(mControl) == BST_CHECKED;
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(mWidget)) == checked) return;
    if (!checked && mNone) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(mNone), TRUE);
    } else {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(mWidget), checked);
    }
  }

 private:
  GtkWidget* mNone;
};

class DialogMirror {
 public:
  explicit DialogMirror(HWND dialog);
  ~DialogMirror();
  DialogMirror(const DialogMirror&) = delete;
  DialogMirror& operator=(const DialogMirror&) = delete;

  void Show() { gtk_widget_show(mWindow); }
  void Hide() { gtk_widget_hide(mWindow); }
  ControlMirror* Control(HWND control) {
    for (auto& mirror : mControls)
      if (mirror->Handle() == control) return mirror.get();
    return nullptr;
  }
  // The check state of every button, after the toolkit toggled its own.
  void ShowChecks() {
    Updating updating;
    for (auto& mirror : mControls)
      if (auto* button = dynamic_cast<ButtonMirror*>(mirror.get())) button->ShowCheck();
  }

 private:
  void AddControls();
  std::unique_ptr<ControlMirror> MakeButton(HWND button, GSList*& group, GtkWidget*& none);
  void Changed(const ChangeEvent& event);

  HWND mDialog;
  GtkWidget* mWindow;
  GtkWidget* mFixed;
  std::vector<std::unique_ptr<ControlMirror>> mControls;
};

class DialogPresenter final : public IPresenter {
 public:
  DialogPresenter() { AddCss(nullptr, kCompactControls); }

  void WindowShown(HWND window) override {
    if (!DialogTemplateId(window)) return;
    auto& mirror = mDialogs[window];
    if (!mirror) mirror = std::make_unique<DialogMirror>(window);
    mirror->Show();
  }
  void WindowHidden(HWND window) override {
    if (DialogMirror* mirror = Find(window)) mirror->Hide();
  }
  void WindowDestroyed(HWND window) override { Forget(window); }

  DialogMirror* Find(HWND dialog) {
    auto found = mDialogs.find(dialog);
    return found == mDialogs.end() ? nullptr : found->second.get();
  }
  void Forget(HWND dialog) { mDialogs.erase(dialog); }

 private:
  std::unordered_map<HWND, std::unique_ptr<DialogMirror>> mDialogs;
};

DialogPresenter* gPresenter = nullptr;

// The observer that the presentation sets on a window it shows: an observer
// that the window had already hears each change first, as before.
struct Chained {
  Observer previous;
  const void* owner;
  std::function<void(const ChangeEvent&)> changed;

  void operator()(HWND window, const ChangeEvent& event) const {
    if (previous) previous(window, event);
    Updating updating;
    changed(event);
  }
};

void Observe(HWND window, const void* owner, std::function<void(const ChangeEvent&)> changed) {
  if (Detail::Window* record = Detail::Find(window))
    SetObserver(window, Chained{record->observer, owner, std::move(changed)});
}

// Gives the window back the observer it had, unless another has taken the
// presentation's place since.
void StopObserving(HWND window, const void* owner) {
  Detail::Window* record = Detail::Find(window);
  const Chained* ours = record ? record->observer.target<Chained>() : nullptr;
  if (ours && ours->owner == owner) SetObserver(window, ours->previous);
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// What the user does to the window.

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer dialog) {
  if (!Updating::Active()) Close(static_cast<HWND>(dialog));
  return TRUE;  // the dialog decides whether the window goes
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (Updating::Active() || event->keyval != GDK_KEY_Escape) return FALSE;
  auto dialog = static_cast<HWND>(data);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  return TRUE;
}

gboolean OnDraw(GtkWidget*, cairo_t*, gpointer dialog) {
  if (!Updating::Active()) ::SendMessageW(static_cast<HWND>(dialog), WM_PAINT, 0, 0);
  return FALSE;
}

void OnClicked(GtkButton* widget, gpointer data) {
  if (Updating::Active()) return;
  // A radio button that the click unchecked hears of it too; the click is
  // the other one's.
  if (GTK_IS_RADIO_BUTTON(widget) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget))) return;
  auto button = static_cast<HWND>(data);
  HWND dialog = ::GetParent(button);
  Click(button);
  // The click may have ended the dialog, or checked what the toolkit did not.
  if (DialogMirror* mirror = gPresenter ? gPresenter->Find(dialog) : nullptr) mirror->ShowChecks();
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (wchar_t unit : text) {
    auto c = static_cast<gunichar>(unit);
    char bytes[6];
    utf8.append(bytes, g_unichar_to_utf8(g_unichar_validate(c) ? c : 0xFFFD, bytes));
  }
  return utf8;
}

void ControlMirror::Changed(const ChangeEvent& event) {
  if (!mWidget) return;
  switch (event.change) {
    case Change::Shown: gtk_widget_show(mWidget); break;
    case Change::Hidden: gtk_widget_hide(mWidget); break;
    case Change::Destroying:
      gtk_widget_destroy(mWidget);
      mWidget = nullptr;
      break;
    default: break;
  }
}

ControlMirror* MirrorOf(HWND control) {
  DialogMirror* dialog = gPresenter ? gPresenter->Find(::GetParent(control)) : nullptr;
  return dialog ? dialog->Control(control) : nullptr;
}

DialogMirror::DialogMirror(HWND dialog) : mDialog(dialog) {
  Updating updating;
  const DWORD style = StyleOf(dialog);
  mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(mWindow), Utf8(Text(dialog)).c_str());
  gtk_window_set_type_hint(GTK_WINDOW(mWindow), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(mWindow), FALSE);
  gtk_window_set_decorated(GTK_WINDOW(mWindow), (style & WS_CAPTION) == WS_CAPTION);
  gtk_window_set_deletable(GTK_WINDOW(mWindow), (style & WS_SYSMENU) != 0);
  const RECT rect = RectOf(dialog);
  gtk_window_move(GTK_WINDOW(mWindow), rect.left, rect.top);

  // The dialog's font, at the size its base units were measured for (13
  // pixels down at 8 points); the controls inherit it. Every face measures
  // as "MS Shell Dlg", whose widths are close to Arial's: fontconfig serves
  // Arial with a face of the same widths where it has one.
  RECT base{0, 0, 4, 8};
  ::MapDialogRect(dialog, &base);
  GtkStyleContext* context = gtk_widget_get_style_context(mWindow);
  gtk_style_context_add_class(context, "qdu-dialog");
  AddCss(context,
         "* { font-family: Arial, sans-serif; font-size: " + std::to_string(base.bottom * 8.0 / 13.0) + "pt; }");

  mFixed = gtk_fixed_new();
  gtk_widget_set_size_request(mFixed, rect.right - rect.left, rect.bottom - rect.top);
  gtk_container_add(GTK_CONTAINER(mWindow), mFixed);
  gtk_widget_show(mFixed);
  AddControls();

  g_signal_connect(mWindow, "delete-event", G_CALLBACK(OnDelete), dialog);
  g_signal_connect(mWindow, "key-press-event", G_CALLBACK(OnKeyPress), dialog);
  g_signal_connect(mWindow, "draw", G_CALLBACK(OnDraw), dialog);
  Observe(dialog, this, [this](const ChangeEvent& event) { Changed(event); });
}

DialogMirror::~DialogMirror() {
  StopObserving(mDialog, this);
  for (auto& mirror : mControls) StopObserving(mirror->Handle(), this);
  mControls.clear();
  Updating updating;
  gtk_widget_destroy(mWindow);
}

void DialogMirror::Changed(const ChangeEvent& event) {
  switch (event.change) {
    // Heard here as well as by the presenter, so that the window follows the
    // dialog also while another presenter is set.
    case Change::Shown: Show(); break;
    case Change::Hidden: Hide(); break;
    case Change::TextChanged: gtk_window_set_title(GTK_WINDOW(mWindow), Utf8(Text(mDialog)).c_str()); break;
    case Change::Destroying:
      // Destroyed while another presenter is set: nothing else tells.
      if (gPresenter) gPresenter->Forget(mDialog);
      break;
    default: break;
  }
}

void DialogMirror::AddControls() {
  const RECT dialogRect = RectOf(mDialog);
  GSList* group = nullptr;  // of the radio buttons since the last WS_GROUP control
  GtkWidget* none = nullptr;
  GtkWidget* focus = nullptr;
  for (HWND control : Children(mDialog)) {
    const DWORD style = StyleOf(control);
    if (style & WS_GROUP) {
      group = nullptr;
      none = nullptr;
    }
    std::unique_ptr<ControlMirror> mirror;
    const std::wstring className = ClassName(control);
    if (!wcscasecmp(className.c_str(), L"SysTreeView32"))
      mirror = MakeTreeMirror(control);
    else if (!wcscasecmp(className.c_str(), L"SysListView32"))
      mirror = MakeListMirror(control);
    else if (!wcscasecmp(className.c_str(), L"button"))
      mirror = MakeButton(control, group, none);
    if (!mirror) continue;

    GtkWidget* widget = mirror->Widget();
    const RECT rect = RectOf(control);
    gtk_widget_set_name(widget, ("control-" + std::to_string(GetDlgCtrlID(control))).c_str());
    gtk_widget_set_size_request(widget, rect.right - rect.left, rect.bottom - rect.top);
    gtk_fixed_put(GTK_FIXED(mFixed), widget, rect.left - dialogRect.left, rect.top - dialogRect.top);
    gtk_widget_show_all(widget);
    gtk_widget_set_visible(widget, (style & WS_VISIBLE) != 0);
    gtk_widget_set_no_show_all(widget, TRUE);
    // The first control with WS_TABSTOP has the focus, as a dialog that
    // lets the platform choose.
    if (!focus && (style & WS_TABSTOP)) {
      focus = mirror->FocusWidget();
      gtk_widget_grab_focus(focus);
    }

    ControlMirror* observed = mirror.get();
    Observe(control, this, [observed](const ChangeEvent& event) { observed->Changed(event); });
    mControls.push_back(std::move(mirror));
  }
  for (auto& mirror : mControls)
    if (auto* button = dynamic_cast<ButtonMirror*>(mirror.get())) button->ShowCheck();
}

std::unique_ptr<ControlMirror> DialogMirror::MakeButton(HWND button, GSList*& group, GtkWidget*& none) {
  const DWORD kind = StyleOf(button) & BS_TYPEMASK;
  GtkWidget* widget = nullptr;
  GtkWidget* groupNone = nullptr;
  switch (kind) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: widget = gtk_button_new(); break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: widget = gtk_check_button_new(); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      if (!none) {
        none = gtk_radio_button_new(nullptr);
        gtk_widget_set_no_show_all(none, TRUE);
        gtk_fixed_put(GTK_FIXED(mFixed), none, 0, 0);
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(none));
      }
      widget = gtk_radio_button_new(group);
      group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget));
      groupNone = none;
      break;
    default: return nullptr;
  }
  SetButtonText(widget, button);
  if (kind == BS_DEFPUSHBUTTON) {
    gtk_widget_set_can_default(widget, TRUE);
    gtk_window_set_default(GTK_WINDOW(mWindow), widget);
  }
  g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), button);
  return std::make_unique<ButtonMirror>(button, widget, groupNone);
}

}  // namespace Win32StandIn::Desktop

namespace Win32StandIn {

IPresenter* DesktopPresenter() {
  static const bool made = [] {
    if (!Desktop::DisplayNamed()) return false;
    // The host's locale stays as it is: the library formats its numbers
    // by it.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) return false;
    Desktop::gPresenter = new Desktop::DialogPresenter;
    return true;
  }();
  return made ? Desktop::gPresenter : nullptr;
}

bool RunUntilClosed(HWND window) {
  Desktop::DialogPresenter* desktop = Desktop::gPresenter;
  if (!desktop || Presenter() != desktop || !IsWindowVisible(window) || !desktop->Find(window)) return false;
  while (IsWindowVisible(window)) gtk_main_iteration();
  return true;
}

}  // namespace Win32StandIn
