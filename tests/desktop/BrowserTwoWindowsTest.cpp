// Two browser dialogs' windows on the test's X server at once, as a host
// keeps them: the user opens, selects and closes them with the mouse, the
// close box and the keyboard, while the host deletes what they show and
// destroys them between the user's acts and on the close message.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Screen.h"
#include "Windows/Desktop.h"
#include "Windows/User.h"
#include "browser/Dialog.h"
#include "support/HostWindow.h"

namespace {

using namespace BrowserTest;
using namespace DesktopTest;
using namespace Win32StandIn;
using QduTest::HostWindow;

// One dialog's window, found by a caption of its own.
struct Shown {
  DialogDriver driver;
  GtkWidget* window = nullptr;
  GtkTreeView* tree = nullptr;
  GtkTreeView* list = nullptr;

  // `below`: the window is moved down, off the other one, as a user drags it.
  void Show(SceneNode* root, CWnd* parent, const std::wstring& caption, bool below = false) {
    driver.Open(root, parent);
    driver.dialog->ShowWindow(SW_SHOW);
    ::SetWindowTextW(driver.window, caption.c_str());
    Pump();
    window = WindowTitled(std::string(caption.begin(), caption.end()));
    ASSERT_NE(window, nullptr);
    if (below) {
      gtk_window_move(GTK_WINDOW(window), 100, 540);
      Pump();
    }
    tree = ViewOf(Control(window, kTree));
    list = ViewOf(Control(window, kList));
  }
};

// The host's frame, which the render callback runs: it updates the scene,
// and what left the scene leaves the browser's tree, then it draws.
struct Frame {
  static inline std::function<void()> sUpdate;
  static inline Shown* sDrawn = nullptr;
  static inline std::size_t sBoxes = 0;
  static void Run(CWnd*) {
    if (sUpdate) sUpdate();
    if (sDrawn && sDrawn->driver.dialog) sBoxes += sDrawn->driver.DrawFrame().size();
  }
};

class BrowserTwoWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server().Ready()) GTEST_SKIP() << "Xvfb cannot start: " << Server().Problem();
    ASSERT_NE(DesktopPresenter(), nullptr);
    g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 250, nullptr);
    CountedIterator::ResetCounts();
    root = new SceneNode(nullptr);
    SetUpRoot(*root, scene);
    Frame::sUpdate = nullptr;
    Frame::sDrawn = nullptr;
    Frame::sBoxes = 0;
  }
  void TearDown() override {
    a.driver.dialog.reset();
    b.driver.dialog.reset();
    Pump();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }

  BasicScene scene;
  HostWindow host;
  SceneNode* root = nullptr;  // the first dialog's once it is shown
  Shown a, b;
};

// Each dialog's opening of the root makes children of its own, and shows
// those that the root lists already: B, opened second, shows A's r, g and s
// before its own.
TEST_F(BrowserTwoWindowsTest, TheHostDeletesWhatBothShowAndTheUserClosesOne) {
  ASSERT_NO_FATAL_FAILURE(a.Show(root, &host, L"A"));
  ASSERT_NO_FATAL_FAILURE(b.Show(root, &host, L"B", true));
  ClickRow(a.tree, {0}, Part::Expander);
  ClickRow(b.tree, {0}, Part::Expander);
  ASSERT_EQ(root->ChildCount(), 6);
  EXPECT_EQ(RowTexts(a.tree, {0}).size(), 3u);
  EXPECT_EQ(RowTexts(b.tree, {0}).size(), 6u);
  ClickRow(a.tree, {0, 0}, Part::Text);  // A's r
  ClickRow(b.tree, {0, 3}, Part::Text);  // B's r
  EXPECT_EQ(RowTexts(a.list).size(), 11u);
  EXPECT_EQ(RowTexts(b.list).size(), 11u);
  EXPECT_EQ(a.driver.DrawFrame().size(), 1u);

  // The host deletes A's r, selected in A and shown in B.
  SceneNode* r = root->Children().mData[0];
  root->RemoveChild(r);
  DeleteWithRows(r);
  Pump();
  EXPECT_EQ(RowTexts(a.tree, {0}).size(), 2u);
  EXPECT_TRUE(RowTexts(a.list).empty());
  EXPECT_TRUE(SelectedRow(a.tree).empty());
  EXPECT_TRUE(a.driver.DrawFrame().empty());
  EXPECT_EQ(RowTexts(b.tree, {0}).size(), 5u);
  EXPECT_EQ(SelectedRow(b.tree), (std::vector<int>{0, 2}));
  EXPECT_EQ(RowTexts(b.list).size(), 11u);
  EXPECT_EQ(b.driver.DrawFrame().size(), 1u);

  // The close box on A; the host destroys it there. What B shows stays.
  host.onClosed = [this] { a.driver.dialog.reset(); };
  RequestClose(a.window);
  Pump();
  host.onClosed = nullptr;
  EXPECT_FALSE(a.driver.dialog);
  EXPECT_EQ(WindowTitled("A"), nullptr);
  EXPECT_EQ(root->ChildCount(), 5);
  ClickRow(b.tree, {0, 0}, Part::Text);  // A's g
  EXPECT_EQ(RowTexts(b.list).size(), 12u);
  EXPECT_EQ(b.driver.DrawFrame().size(), 1u);
  ClickWidget(Control(b.window, kSpatial));
  EXPECT_EQ(root->ChildCount(), 0);
  ClickRow(b.tree, {0}, Part::Expander);
  ClickRow(b.tree, {0, 1}, Part::Text, 2);
  EXPECT_EQ(RowTexts(b.tree, {0, 1}).size(), 2u);
  EXPECT_EQ(RowTexts(b.list).size(), 15u);
}

// A second dialog's root is the cell that the first one's opening made.
TEST_F(BrowserTwoWindowsTest, TheHostDeletesTheSecondsRootAndTheUserGoesOn) {
  ASSERT_NO_FATAL_FAILURE(a.Show(root, &host, L"A"));
  ClickWidget(Control(a.window, kSpatial));
  ClickRow(a.tree, {0}, Part::Expander);
  SceneNode* cell = root->Children().mData[1];
  ASSERT_NO_FATAL_FAILURE(b.Show(cell, &host, L"B", true));
  ClickRow(b.tree, {0}, Part::Expander);
  ClickRow(b.tree, {0, 1}, Part::Text);  // the cell's s
  ClickRow(a.tree, {0, 1}, Part::Text, 2);  // the cell, opened in A too
  EXPECT_EQ(RowTexts(a.tree, {0, 1}).size(), 4u);  // B's g and s, then A's
  EXPECT_EQ(RowTexts(b.list).size(), 11u);

  // The host deletes a row of the cell, which both lists show: each list
  // shows the rest.
  ClickRow(a.tree, {0, 1}, Part::Text);
  ClickRow(b.tree, {0}, Part::Text);
  ASSERT_EQ(RowTexts(a.list).size(), 15u);
  ASSERT_EQ(RowTexts(b.list).size(), 15u);
  SceneNode::AttributeList& rows = cell->Attributes();
  Qel::Utilities::Attribute* memberCount = rows.mData[7];
  rows.Remove(memberCount);
  delete memberCount;
  Pump();
  for (GtkTreeView* list : {a.list, b.list}) {
    std::vector<std::string> names = RowTexts(list);
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[6], "IsCell");
    EXPECT_EQ(names[7], "TotalMemberCount");
  }

  // A switches its view: the cell stays, for B holds it.
  ClickWidget(Control(a.window, kLogical));
  EXPECT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(RowTexts(b.tree, {0}).size(), 2u);

  // The host deletes the cell, B's root: B's tree empties.
  root->RemoveChild(cell);
  DeleteWithRows(cell);
  Pump();
  EXPECT_TRUE(RowTexts(b.tree).empty());
  EXPECT_TRUE(RowTexts(b.list).empty());
  EXPECT_TRUE(b.driver.DrawFrame().empty());
  // The user switches B's view and opens what stands for the root.
  ClickWidget(Control(b.window, kSpatial));
  EXPECT_EQ(RowTexts(b.tree).size(), 1u);
  ClickRow(b.tree, {0}, Part::Expander);
  ClickRow(b.tree, {0}, Part::Text, 2);
  EXPECT_TRUE(RowTexts(b.list).empty());
  // Escape hides B; A goes on.
  ::Display* display = XDisplay();
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), False, CurrentTime);
  XFlush(display);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(b.driver.window));
  ClickRow(a.tree, {0}, Part::Expander);
  ClickRow(a.tree, {0, 0}, Part::Text);
  EXPECT_EQ(RowTexts(a.list).size(), 11u);
  // Shown again, B shows what it holds now.
  b.driver.dialog->ShowWindow(SW_SHOW);
  Pump();
  EXPECT_EQ(RowTexts(b.tree), std::vector<std::string>{""});
  EXPECT_TRUE(RowTexts(b.tree, {0}).empty());
}

// The user's first click of a double click on r has been read, the toolkit
// waits for the second; the rest of what the user did is in the X server's
// queue when the host destroys the dialog.
TEST_F(BrowserTwoWindowsTest, ADialogDestroyedWithTheUsersActsQueued) {
  ASSERT_NO_FATAL_FAILURE(a.Show(root, &host, L"A"));
  ASSERT_NO_FATAL_FAILURE(b.Show(root, &host, L"B", true));
  ClickRow(a.tree, {0}, Part::Expander);
  ClickRow(b.tree, {0}, Part::Expander);
  ClickRow(a.tree, {0, 1}, Part::Text);
  GtkTreePath* r = gtk_tree_path_new_from_indices(0, 0, -1);
  const Point row = RowPoint(a.tree, r, Part::Text);
  gtk_tree_path_free(r);
  GtkWidget* ok = Control(a.window, IDOK);
  const Point okPoint = OnScreen(ok, 5, 5);
  ::Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, row.x, row.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  gdk_display_sync(gdk_display_get_default());
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  EXPECT_EQ(SelectedRow(a.tree), (std::vector<int>{0, 0}));
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), False, CurrentTime);
  XTestFakeMotionEvent(display, -1, okPoint.x, okPoint.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  RequestClose(a.window);
  a.driver.dialog.reset();
  Pump();
  EXPECT_EQ(WindowTitled("A"), nullptr);
  EXPECT_TRUE(host.closedMessages.empty());
  EXPECT_EQ(root->ChildCount(), 6);  // B shows A's as well
  ClickRow(b.tree, {0, 0}, Part::Text);
  EXPECT_EQ(RowTexts(b.list).size(), 11u);
}

TEST_F(BrowserTwoWindowsTest, TheHostsFrameDeletesWhatTheUserSelected) {
  ASSERT_NO_FATAL_FAILURE(a.Show(root, &host, L"A"));
  ASSERT_NO_FATAL_FAILURE(b.Show(root, &host, L"B", true));
  a.driver.dialog->RenderCB(&Frame::Run);
  Frame::sDrawn = &a;
  ClickWidget(Control(a.window, kSpatial));
  ClickRow(a.tree, {0}, Part::Expander);  // r and the cell
  ClickRow(b.tree, {0}, Part::Expander);  // A's r and cell, then B's r, g and s
  ClickRow(a.tree, {0, 1}, Part::Text, 2);  // the cell, opened on g and s
  ClickRow(a.tree, {0, 1, 1}, Part::Text);
  ClickRow(a.tree, {0, 0}, Part::Text);
  EXPECT_EQ(Frame::sBoxes, 4u);  // the root, the cell, s, r

  // The user selects the cell again; the frame that follows deletes it.
  Frame::sBoxes = 0;
  Frame::sUpdate = [this] {
    SceneNode* cell = root->Children().mData[1];
    Frame::sUpdate = nullptr;
    root->RemoveChild(cell);
    DeleteWithRows(cell);
  };
  ClickRow(a.tree, {0, 1}, Part::Text);
  Pump();
  EXPECT_EQ(Frame::sBoxes, 0u);
  EXPECT_EQ(RowTexts(a.tree, {0}).size(), 1u);
  EXPECT_TRUE(SelectedRow(a.tree).empty());
  EXPECT_TRUE(RowTexts(a.list).empty());
  EXPECT_EQ(RowTexts(b.tree, {0}).size(), 4u);
  // Clicks where the cell's rows were select what lies there now, if anything.
  ClickRow(a.tree, {0, 0}, Part::Text, 2);
  EXPECT_EQ(SelectedRow(a.tree), (std::vector<int>{0, 0}));
  EXPECT_EQ(RowTexts(a.list).size(), 11u);
  EXPECT_EQ(Frame::sBoxes, 1u);
}

// The click on the root's expander gives the tree the focus, which selects
// the root; the frame that follows deletes it, before the toolkit has done
// with the click.
TEST_F(BrowserTwoWindowsTest, TheHostsFrameDeletesTheRootAsTheUserOpensIt) {
  ASSERT_NO_FATAL_FAILURE(a.Show(root, &host, L"A"));
  ASSERT_NO_FATAL_FAILURE(b.Show(root, &host, L"B", true));
  ClickRow(b.tree, {0}, Part::Expander);
  ClickRow(a.tree, {0}, Part::Expander);
  ClickWidget(Control(a.window, kSpatial));  // nothing selected; the button has the focus
  a.driver.dialog->RenderCB(&Frame::Run);
  Frame::sDrawn = &a;
  Frame::sUpdate = [this] {
    Frame::sUpdate = nullptr;
    delete root;
  };
  ClickRow(a.tree, {0}, Part::Expander);
  Pump();
  EXPECT_EQ(Frame::sBoxes, 0u);
  EXPECT_TRUE(RowTexts(a.tree).empty());
  EXPECT_TRUE(RowTexts(b.tree).empty());
  EXPECT_TRUE(RowTexts(a.list).empty());
  ClickWidget(Control(a.window, kLogical));
  ClickRow(a.tree, {0}, Part::Expander);
  ClickRow(a.tree, {0}, Part::Text, 2);
  EXPECT_EQ(RowTexts(a.tree).size(), 1u);
}

}  // namespace
