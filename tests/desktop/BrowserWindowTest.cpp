// The scene browser in a real window: the dialog that the host shows gets a
// GTK window on the test's X server, which a user drives with the mouse and
// the close box, and which shows what the dialog does. Each check reads what
// the user sees: the toolkit's window and widgets, and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MFC/AfxCmn.h"
#include "Screen.h"
#include "Windows/Desktop.h"
#include "Windows/User.h"
#include "browser/Scene.h"
#include "browser/SceneBrowserDlg.h"
#include "support/HostWindow.h"

namespace {

using namespace BrowserTest;
using namespace DesktopTest;
using namespace Win32StandIn;
using QduTest::HostWindow;
using Qel::Utilities::SceneBrowserDlg;
using Qel::Utilities::SceneNode;

constexpr int kTree = Qel::Utilities::IDC_BROWSER_TREE;
constexpr int kList = Qel::Utilities::IDC_PROPERTY_LIST;
constexpr int kLogical = Qel::Utilities::IDC_LOGICAL_SCENE_RADIO;
constexpr int kSpatial = Qel::Utilities::IDC_SPATIAL_RADIO;
constexpr const char* kCaption = "Scene Graph Browser";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Faces with Arial's widths, and the Debian package that has one of them.
constexpr const char* kArialWidthsPackage = "fonts-liberation2";
bool HasArialWidths(const std::string& family) {
  return family == "Arial" || family == "Liberation Sans" || family == "Arimo";
}

// The family of the face that the font machinery serves for a widget's text.
std::string ServedFamily(GtkWidget* widget) {
  PangoContext* context = gtk_widget_get_pango_context(widget);
  PangoFont* font = pango_context_load_font(context, pango_context_get_font_description(context));
  if (!font) return "";
  PangoFontDescription* served = pango_font_describe(font);
  const char* family = pango_font_description_get_family(served);
  std::string name = family ? family : "";
  pango_font_description_free(served);
  g_object_unref(font);
  return name;
}

std::string Label(ISpatialNode& node) {
  if (auto* render = dynamic_cast<Qel::Graphics::ARenderNode*>(&node))
    return Narrow(AddressText(&node) + render->TypeID()->Text());
  return Narrow(AddressText(&node)) + "ISpatialCell";
}

std::vector<std::string> Labels(std::initializer_list<ISpatialNode*> nodes) {
  std::vector<std::string> labels;
  for (ISpatialNode* node : nodes) labels.push_back(Label(*node));
  return labels;
}

// The (name, value) rows that a list view shows.
std::vector<std::pair<std::string, std::string>> ListRows(GtkTreeView* list) {
  std::vector<std::string> names = RowTexts(list, {}, 0);
  std::vector<std::string> values = RowTexts(list, {}, 1);
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::size_t i = 0; i < names.size(); ++i) rows.emplace_back(names[i], values[i]);
  return rows;
}

std::vector<std::pair<std::string, std::string>> Narrow(const Rows& rows) {
  std::vector<std::pair<std::string, std::string>> narrow;
  for (const auto& [name, value] : rows) narrow.emplace_back(Narrow(name), Narrow(value));
  return narrow;
}

struct RenderCalls {
  static inline int sCount = 0;
  static void Record(CWnd*) { ++sCount; }
};

class BrowserWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server().Ready())
      GTEST_SKIP() << "Xvfb cannot start, so the browser's window is not tested: " << Server().Problem();
    ASSERT_NE(DesktopPresenter(), nullptr) << "the toolkit cannot open " << Server().Name();
    IPresenter* before = Presenter();
    EXPECT_TRUE(before == nullptr || before == DesktopPresenter());
    // Separate clicks are told from a double click sooner.
    g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 250, nullptr);

    CountedIterator::ResetCounts();
    RenderCalls::sCount = 0;
    SetUpRoot(*rootNode, scene);
    dialog = std::make_unique<SceneBrowserDlg>(rootNode, &host);
    dialog->RenderCB(&RenderCalls::Record);
    handle = dialog->GetSafeHwnd();
    EXPECT_EQ(WindowTitled(kCaption), nullptr);  // created hidden
    dialog->ShowWindow(SW_SHOW);
    EXPECT_EQ(Presenter(), DesktopPresenter());  // the first dialog shown chose it
    Pump();
    window = WindowTitled(kCaption);
    ASSERT_NE(window, nullptr);
    tree = ViewOf(Control(window, kTree));
    list = ViewOf(Control(window, kList));
  }

  void TearDown() override {
    dialog.reset();
    if (window) Pump();
  }

  RECT StandInRect(int id) const {
    RECT dialogRect{}, rect{};
    ::GetWindowRect(handle, &dialogRect);
    ::GetWindowRect(::GetDlgItem(handle, id), &rect);
    return {rect.left - dialogRect.left, rect.top - dialogRect.top, rect.right - dialogRect.left,
            rect.bottom - dialogRect.top};
  }
  bool Active(int id) const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Control(window, id))); }

  BasicScene scene;
  HostWindow host;
  SceneNode* rootNode = new SceneNode(nullptr);
  std::unique_ptr<SceneBrowserDlg> dialog;
  HWND handle = nullptr;
  GtkWidget* window = nullptr;
  GtkTreeView* tree = nullptr;
  GtkTreeView* list = nullptr;
};

TEST_F(BrowserWindowTest, TheWindowHasTheTemplatesCaptionSizeAndControls) {
  // 480 x 290 dialog units at 6 x 13 base units: 720 x 471 pixels, where the
  // owner's top-left corner is.
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  EXPECT_EQ(gdk_window_get_width(gdkWindow), 720);
  EXPECT_EQ(gdk_window_get_height(gdkWindow), 471);
  int x = 0, y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_TRUE(gtk_widget_get_mapped(window));

  // Each control at its rectangle, converted edge by edge as the stand-in
  // converts them.
  const struct {
    int id;
    RECT pixels;
  } controls[] = {
      {IDOK, {635, 437, 710, 460}},     {kTree, {11, 11, 303, 460}},      {kList, {317, 11, 672, 382}},
      {kLogical, {335, 400, 483, 416}}, {kSpatial, {335, 431, 468, 447}},
  };
  for (const auto& control : controls) {
    SCOPED_TRACE(control.id);
    EXPECT_EQ(
        (std::vector<LONG>{StandInRect(control.id).left, StandInRect(control.id).top, StandInRect(control.id).right,
                           StandInRect(control.id).bottom}),
        (std::vector<LONG>{control.pixels.left, control.pixels.top, control.pixels.right, control.pixels.bottom}));
    GtkWidget* widget = Control(window, control.id);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(gtk_widget_get_mapped(widget));
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    EXPECT_EQ((std::vector<int>{allocation.x, allocation.y, allocation.x + allocation.width,
                                allocation.y + allocation.height}),
              (std::vector<int>{control.pixels.left, control.pixels.top, control.pixels.right, control.pixels.bottom}));
  }

  // The buttons: OK, and the two radio buttons in one group, the logical
  // view's checked.
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Control(window, IDOK))), "OK");
  GtkWidget* logical = Control(window, kLogical);
  GtkWidget* spatial = Control(window, kSpatial);
  ASSERT_TRUE(GTK_IS_RADIO_BUTTON(logical) && GTK_IS_RADIO_BUTTON(spatial));
  EXPECT_EQ(gtk_radio_button_get_group(GTK_RADIO_BUTTON(logical)),
            gtk_radio_button_get_group(GTK_RADIO_BUTTON(spatial)));
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(logical)), "Show Logical Scene Graph");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(spatial)), "Show Spatial Structure");
  EXPECT_TRUE(Active(kLogical));
  EXPECT_FALSE(Active(kSpatial));
  // The dialog's layout is measured for Arial's widths: a face without them
  // would cut the labels, so name the face first and what would mend it.
  const std::string face = ServedFamily(gtk_bin_get_child(GTK_BIN(Control(window, kLogical))));
  EXPECT_TRUE(HasArialWidths(face)) << "the window asks for Arial and is served \"" << face
                                    << "\", which lacks Arial's widths: install the Debian package "
                                    << kArialWidthsPackage << " (scripts/deps.sh installs it)";
  for (int id : {IDOK, kLogical, kSpatial}) {
    SCOPED_TRACE(id);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(Control(window, id)));
    EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label))))
        << "the text does not fit in the face \"" << face << "\"";
  }

  // The tree: the root item, closed, over its placeholder; nothing selected.
  EXPECT_EQ(RowTexts(tree), std::vector<std::string>{"World"});
  EXPECT_EQ(RowTexts(tree, {0}), std::vector<std::string>{"Dummy"});
  EXPECT_FALSE(RowOpen(tree, {0}));
  EXPECT_TRUE(SelectedRow(tree).empty());
  EXPECT_EQ(RenderCalls::sCount, 0);

  // The list: the columns "Data" and "Value", 147 and 208 pixels wide, no rows.
  ASSERT_EQ(gtk_tree_view_get_n_columns(list), 2u);
  const struct {
    const char* heading;
    int width;
  } columns[] = {{"Data", 147}, {"Value", 208}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    GtkTreeViewColumn* column = gtk_tree_view_get_column(list, i);
    EXPECT_STREQ(gtk_tree_view_column_get_title(column), columns[i].heading);
    EXPECT_EQ(gtk_tree_view_column_get_width(column), columns[i].width);
  }
  EXPECT_TRUE(gtk_tree_view_get_headers_visible(list));
  EXPECT_TRUE(RowTexts(list).empty());
}

TEST_F(BrowserWindowTest, AUserBrowsesTheSceneAndClosesTheWindow) {
  HWND standInTree = ::GetDlgItem(handle, kTree);
  const std::vector<std::string> logical = Labels({&scene.r, &scene.g, &scene.s});

  // A click on the root's expander: the dialog replaces the placeholder
  // before the item opens, and the row opens on its children. The tree took
  // the focus with nothing selected, so, as a tree control does, it selected
  // its first item.
  ClickRow(tree, {0}, Part::Expander);
  EXPECT_EQ(rootNode->ChildCount(), 3);
  EXPECT_TRUE(RowOpen(tree, {0}));
  EXPECT_EQ(RowTexts(tree, {0}), logical);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RowTexts(tree, {0, i}), std::vector<std::string>{"Dummy"});
  HTREEITEM rootItem = TreeChildren(standInTree, TVI_ROOT).at(0);
  EXPECT_EQ(TreeSelection(standInTree), rootItem);
  EXPECT_EQ(SelectedRow(tree), std::vector<int>{0});
  EXPECT_EQ(RenderCalls::sCount, 1);
  EXPECT_TRUE(RowTexts(list).empty());  // the root's node has no rows

  // A click on the render node R selects it and lists its rows.
  ClickRow(tree, {0, 0}, Part::Text);
  HTREEITEM rItem = TreeChildren(standInTree, rootItem).at(0);
  EXPECT_EQ(TreeSelection(standInTree), rItem);
  EXPECT_EQ(SelectedRow(tree), (std::vector<int>{0, 0}));
  SceneNode& r = *rootNode->Children().mData[0];
  EXPECT_EQ(ListRows(list), Narrow(RenderRowsOfR(r, scene)));
  EXPECT_EQ(RenderCalls::sCount, 2);
  EXPECT_NE(dialog->DrawBoxCB(), nullptr);

  // A double click on the geometry node G selects it and opens it, which
  // yields no children: its placeholder goes and with it the expander.
  ClickRow(tree, {0, 1}, Part::Text, 2);
  EXPECT_EQ(SelectedRow(tree), (std::vector<int>{0, 1}));
  EXPECT_TRUE(RowTexts(tree, {0, 1}).empty());
  EXPECT_EQ(ListRows(list), Narrow(GeometryRowsOfG(*rootNode->Children().mData[1], scene)));
  EXPECT_EQ(RenderCalls::sCount, 3);

  // "Show Spatial Structure": the tree starts again from the closed root and
  // the list empties; opening the root shows the cell, and a double click
  // opens the cell on its members.
  ClickWidget(Control(window, kSpatial));
  EXPECT_EQ(CheckState(::GetDlgItem(handle, kSpatial)), static_cast<int>(BST_CHECKED));
  EXPECT_EQ(CheckState(::GetDlgItem(handle, kLogical)), static_cast<int>(BST_UNCHECKED));
  EXPECT_TRUE(Active(kSpatial));
  EXPECT_FALSE(Active(kLogical));
  EXPECT_EQ(RowTexts(tree), std::vector<std::string>{"World"});
  EXPECT_EQ(RowTexts(tree, {0}), std::vector<std::string>{"Dummy"});
  EXPECT_FALSE(RowOpen(tree, {0}));
  EXPECT_TRUE(RowTexts(list).empty());
  ClickRow(tree, {0}, Part::Expander);
  EXPECT_EQ(RowTexts(tree, {0}), Labels({&scene.r, &scene.c}));
  ClickRow(tree, {0, 1}, Part::Text, 2);
  EXPECT_TRUE(RowOpen(tree, {0, 1}));
  EXPECT_EQ(RowTexts(tree, {0, 1}), Labels({&scene.g, &scene.s}));
  EXPECT_EQ(ListRows(list), Narrow(CellRowsOfC(*rootNode->Children().mData[1], scene)));

  // And back to the logical view, where R is opened and selected once more.
  ClickWidget(Control(window, kLogical));
  EXPECT_TRUE(Active(kLogical));
  EXPECT_FALSE(Active(kSpatial));
  EXPECT_EQ(RowTexts(tree, {0}), std::vector<std::string>{"Dummy"});
  ClickRow(tree, {0}, Part::Expander);
  EXPECT_EQ(RowTexts(tree, {0}), logical);
  ClickRow(tree, {0, 0}, Part::Text);
  EXPECT_EQ(ListRows(list), Narrow(RenderRowsOfR(*rootNode->Children().mData[0], scene)));

  // What the screen shows: the window at the template's size, the selected
  // row highlighted, text in every child row and in every listed row.
  Screenshot shot(window);
  ASSERT_NE(shot.pixels, nullptr);
  const std::filesystem::path folder = KeptFolder("qdu-browser-window");
  ASSERT_FALSE(folder.empty());
  const std::string png = (folder / "browser.png").string();
  ASSERT_TRUE(shot.Save(png));
  ExpectPicture(png, 720, 471);

  GdkRectangle selected = RowBand(tree, {0, 0});
  EXPECT_GT(shot.Count(selected, Highlight), selected.width * selected.height / 3)
      << "the selected row is not highlighted";
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(shot.Count(RowBand(tree, {0, i}), Dark), 20) << "no text in the row";
  }
  EXPECT_EQ(shot.Count(RowBand(tree, {0, 1}), Highlight), 0);
  const int rows = static_cast<int>(RowTexts(list).size());
  EXPECT_EQ(rows, 11);
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) continue;  // "World Box" heads the two rows below it and has no value
    GdkRectangle band = RowBand(list, {i});
    GdkRectangle value = band;
    value.x += 147;
    value.width -= 147;
    EXPECT_GT(shot.Count(band, Dark), 20) << "no text in the row";
    EXPECT_GT(shot.Count(value, Dark), 5) << "no value in the row";
  }

  // The close box: the parent hears of it once, and the window goes.
  RequestClose(window);
  Pump();
  ASSERT_EQ(host.closedMessages.size(), 1u);
  EXPECT_EQ(host.closedMessages[0].wParam, SceneBrowserDlg::kClosedWParam);
  EXPECT_EQ(host.closedMessages[0].lParam, 0);
  EXPECT_FALSE(::IsWindowVisible(handle));
  EXPECT_FALSE(gtk_widget_get_visible(window));
  EXPECT_EQ(WindowTitled(kCaption), nullptr);
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);
}

TEST_F(BrowserWindowTest, WhatTheProgramDoesShowsAtOnce) {
  // Each change shows in the widgets before the toolkit runs again.
  HWND standInTree = ::GetDlgItem(handle, kTree);
  HTREEITEM root = TreeChildren(standInTree, TVI_ROOT).at(0);
  ASSERT_TRUE(Expand(standInTree, root));
  EXPECT_TRUE(RowOpen(tree, {0}));
  EXPECT_EQ(RowTexts(tree, {0}), Labels({&scene.r, &scene.g, &scene.s}));

  HTREEITEM s = TreeChildren(standInTree, root).at(2);
  ASSERT_TRUE(Select(standInTree, s));
  EXPECT_EQ(SelectedRow(tree), (std::vector<int>{0, 2}));
  EXPECT_EQ(RowTexts(list).size(), 11u);

  // A closed parent hides its selected child: no row is selected then, and
  // the child's row is selected again when the parent opens.
  ASSERT_TRUE(Collapse(standInTree, root));
  EXPECT_FALSE(RowOpen(tree, {0}));
  EXPECT_TRUE(SelectedRow(tree).empty());
  EXPECT_EQ(TreeSelection(standInTree), s);
  ASSERT_TRUE(Expand(standInTree, root));
  EXPECT_EQ(SelectedRow(tree), (std::vector<int>{0, 2}));

  Click(::GetDlgItem(handle, kSpatial));
  EXPECT_TRUE(Active(kSpatial));
  EXPECT_FALSE(Active(kLogical));
  EXPECT_EQ(RowTexts(tree, {0}), std::vector<std::string>{"Dummy"});
  EXPECT_TRUE(SelectedRow(tree).empty());
  EXPECT_TRUE(RowTexts(list).empty());

  // Neither button checked: the toolkit's group shows none.
  ::SendMessageW(::GetDlgItem(handle, kSpatial), BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_FALSE(Active(kSpatial));
  EXPECT_FALSE(Active(kLogical));
  ::SetWindowTextW(::GetDlgItem(handle, IDOK), L"Done");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Control(window, IDOK))), "Done");
  ::SetWindowTextW(handle, L"Browser");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Browser");

  dialog->ShowWindow(SW_HIDE);
  EXPECT_FALSE(gtk_widget_get_visible(window));
  dialog->ShowWindow(SW_SHOW);
  EXPECT_TRUE(gtk_widget_get_visible(window));
  EXPECT_EQ(RenderCalls::sCount, 1);  // the program's one selection

  // With the presentation unset, the window still follows the dialog, and
  // goes with it.
  SetPresenter(nullptr);
  dialog->ShowWindow(SW_HIDE);
  EXPECT_FALSE(gtk_widget_get_visible(window));
  const guint before = ToplevelCount();
  dialog.reset();
  EXPECT_EQ(ToplevelCount(), before - 1);
  SetPresenter(DesktopPresenter());
}

TEST_F(BrowserWindowTest, TheMessageLoopRunsUntilTheUserEndsTheDialog) {
  ClickRow(tree, {0}, Part::Expander);
  ClickRow(tree, {0, 0}, Part::Text);
  ASSERT_NE(dialog->DrawBoxCB(), nullptr);

  // OK, clicked while the loop runs: the dialog ends without telling the parent.
  GtkWidget* ok = Control(window, IDOK);
  Point point = OnScreen(ok, gtk_widget_get_allocated_width(ok) / 2, gtk_widget_get_allocated_height(ok) / 2);
  ::Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, point.x, point.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  EXPECT_TRUE(RunUntilClosed(handle));
  EXPECT_FALSE(::IsWindowVisible(handle));
  EXPECT_TRUE(::IsWindow(handle));
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);
  EXPECT_TRUE(host.closedMessages.empty());
  EXPECT_FALSE(RunUntilClosed(handle));  // hidden: nothing to wait for

  // Shown again, and closed from the close box while the loop runs.
  dialog->ShowWindow(SW_SHOW);
  Pump();
  RequestClose(window);
  EXPECT_TRUE(RunUntilClosed(handle));
  EXPECT_EQ(host.closedMessages.size(), 1u);

  // The host's own window is no dialog and has no window on the desktop.
  host.ShowWindow(SW_SHOW);
  EXPECT_FALSE(RunUntilClosed(host.GetSafeHwnd()));
  EXPECT_EQ(WindowTitled("Host"), nullptr);
}

TEST_F(BrowserWindowTest, EscapeIsTheCancelCommand) {
  ClickRow(tree, {0}, Part::Expander);
  ClickRow(tree, {0, 0}, Part::Text);
  ::Display* display = XDisplay();
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), False, CurrentTime);
  XFlush(display);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(handle));
  EXPECT_FALSE(gtk_widget_get_visible(window));
  EXPECT_NE(dialog->DrawBoxCB(), nullptr);  // the cancel command keeps it armed
  EXPECT_TRUE(host.closedMessages.empty());
}

TEST_F(BrowserWindowTest, DestroyingTheDialogTakesItsWindowAway) {
  ClickRow(tree, {0}, Part::Expander);
  const guint before = ToplevelCount();
  dialog.reset();
  Pump();
  EXPECT_EQ(WindowTitled(kCaption), nullptr);
  EXPECT_EQ(ToplevelCount(), before - 1);
  EXPECT_EQ(CountedIterator::sLive, 0);
  EXPECT_FALSE(RunUntilClosed(handle));
}

}  // namespace
