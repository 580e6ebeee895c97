// The scene browser dialog on the Windows and MFC stand-ins, driven by the
// messages and notifications that a user's actions produce: opening, double
// clicking and selecting items, the radio buttons, OK and the close box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialog.h"
#include "MFC/AfxCmn.h"
#include "Scene.h"
#include "Windows/DialogTemplate.h"
#include "Windows/User.h"
#include "browser/SceneBrowserDlg.h"
#include "support/HostWindow.h"

namespace {

using namespace BrowserTest;
using namespace Win32StandIn;
using QduTest::HostWindow;
using Qel::Utilities::Attribute;

constexpr WORD kTemplate = 101;

// The host's render callback.
struct RenderCalls {
  static inline std::vector<CWnd*> sParents;
  static void Record(CWnd* parent) { sParents.push_back(parent); }
};

struct CountsReset {
  CountsReset() {
    CountedIterator::ResetCounts();
    RenderCalls::sParents.clear();
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
  }
};

class SceneBrowserDlgTest : public ::testing::Test, protected DialogDriver {
 protected:
  SceneBrowserDlgTest() {
    SetUpRoot(*rootNode, scene);
    Open(rootNode, &host);
  }
  // Before the scene and the host window go.
  ~SceneBrowserDlgTest() override { dialog.reset(); }

  CountsReset reset;
  BasicScene scene;
  HostWindow host;
  SceneNode* rootNode = new SceneNode(nullptr);  // the dialog's once it is made
};

TEST_F(SceneBrowserDlgTest, ConstructionLeavesAHiddenDialogWithACollapsedRoot) {
  ASSERT_TRUE(::IsWindow(window));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(Text(window), L"Scene Graph Browser");
  EXPECT_EQ(DialogTemplateId(window), kTemplate);
  EXPECT_EQ(::GetParent(window), host.GetSafeHwnd());
  EXPECT_EQ(CheckState(::GetDlgItem(window, kLogical)), static_cast<int>(BST_CHECKED));
  EXPECT_EQ(CheckState(::GetDlgItem(window, kSpatial)), static_cast<int>(BST_UNCHECKED));
  EXPECT_TRUE(Peek::Logical(*dialog));

  std::vector<Item> top = ItemsUnder(tree, TVI_ROOT);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].text, L"World");
  EXPECT_EQ(top[0].data, reinterpret_cast<LPARAM>(rootNode));
  EXPECT_EQ(top[0].children, std::vector<std::wstring>{L"Dummy"});
  TreeItemState placeholder;
  ASSERT_TRUE(TreeItem(tree, ChildItem(RootItem(), 0), placeholder));
  EXPECT_EQ(placeholder.data, 0);
  TreeItemState root;
  TreeItem(tree, RootItem(), root);
  EXPECT_FALSE(root.expanded);
  EXPECT_EQ(TreeSelection(tree), nullptr);
  EXPECT_EQ(rootNode->ChildCount(), 0);

  // The list is 355 pixels wide by the template: (211, 7) to (448, 235)
  // dialog units give 316.5 -> 317 and 672 pixels across.
  RECT rect{};
  ASSERT_TRUE(::GetWindowRect(list, &rect));
  EXPECT_EQ(rect.right - rect.left, 355);
  std::vector<ListColumnState> columns = ListColumns(list);
  ASSERT_EQ(columns.size(), 2u);
  const struct {
    const wchar_t* heading;
    int width;
  } expected[] = {{L"Data", 147}, {L"Value", 208}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].heading, expected[i].heading);
    EXPECT_EQ(columns[i].format, LVCFMT_LEFT);
    EXPECT_EQ(columns[i].width, expected[i].width);
    EXPECT_EQ(columns[i].subItem, i);
  }
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);
}

TEST(SceneBrowserResourceTest, Template101IsTheBrowserDialog) {
  const DialogTemplate* dialog = FindDialogTemplate(kTemplate);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, L"Scene Graph Browser");
  EXPECT_EQ(dialog->font.face, L"MS Shell Dlg");
  EXPECT_EQ(dialog->font.pointSize, 8);
  EXPECT_EQ(dialog->font.weight, 400);
  EXPECT_FALSE(dialog->font.italic);
  EXPECT_EQ(dialog->font.charset, 1);
  EXPECT_EQ(dialog->x, 0);
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->cx, 480);
  EXPECT_EQ(dialog->cy, 290);
  EXPECT_EQ(dialog->style, DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(dialog->exStyle, 0u);

  constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;
  const DialogItemTemplate expected[] = {
      {IDOK, L"button", L"OK", 423, 269, 50, 14, BS_DEFPUSHBUTTON | kControl | WS_TABSTOP, 0},
      {1001, L"SysTreeView32", L"", 7, 7, 195, 276,
       TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | kControl | WS_BORDER | WS_HSCROLL | WS_TABSTOP, 0},
      {1002, L"SysListView32", L"", 211, 7, 237, 228, LVS_REPORT | LVS_ALIGNLEFT | kControl | WS_BORDER | WS_TABSTOP,
       0},
      {1003, L"button", L"Show Logical Scene Graph", 223, 246, 99, 10, BS_AUTORADIOBUTTON | kControl | WS_GROUP, 0},
      {1004, L"button", L"Show Spatial Structure", 223, 265, 89, 10, BS_AUTORADIOBUTTON | kControl, 0},
  };
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DialogItemTemplate& item = dialog->items[i];
    SCOPED_TRACE(item.id);
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.className, expected[i].className);
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}),
              (std::vector<int>{expected[i].x, expected[i].y, expected[i].cx, expected[i].cy}));
    EXPECT_EQ(item.style, expected[i].style);
    EXPECT_EQ(item.exStyle, 0u);
  }
}

// Template 101 with a list 300 pixels wide: (211, 7) to (411, 235) dialog
// units give 316.5 -> 317 and 616.5 -> 617 pixels across. The library's own
// template comes back afterwards.
class NarrowListTest : public ::testing::Test {
 protected:
  NarrowListTest() : original(*FindDialogTemplate(kTemplate)) {
    DialogTemplate narrow = original;
    for (DialogItemTemplate& item : narrow.items)
      if (item.id == kList) item.cx = 200;
    RegisterDialogTemplate(narrow);
  }
  ~NarrowListTest() override { RegisterDialogTemplate(original); }

  DialogTemplate original;
};

TEST_F(NarrowListTest, ColumnsAreFiveTwelfthsAndTheRest) {
  SceneBrowserDlg dialog(new SceneNode(nullptr), nullptr);
  HWND list = ::GetDlgItem(dialog.GetSafeHwnd(), kList);
  RECT rect{};
  ASSERT_TRUE(::GetWindowRect(list, &rect));
  ASSERT_EQ(rect.right - rect.left, 300);
  std::vector<ListColumnState> columns = ListColumns(list);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].width, 125);
  EXPECT_EQ(columns[1].width, 175);
}

TEST(SceneBrowserRuntimeClassTest, NamesTheClassAndItsBase) {
  const CRuntimeClass* type = RUNTIME_CLASS(SceneBrowserDlg);
  EXPECT_STREQ(type->m_lpszClassName, "SceneBrowserDlg");
  EXPECT_EQ(type->m_nObjectSize, static_cast<int>(sizeof(SceneBrowserDlg)));
  EXPECT_EQ(type->CreateObject(), nullptr);
  EXPECT_EQ(type->BaseClass(), RUNTIME_CLASS(CDialog));
  EXPECT_EQ(type, &SceneBrowserDlg::classSceneBrowserDlg);

  SceneBrowserDlg dialog(new SceneNode(nullptr), nullptr);
  EXPECT_EQ(dialog.GetRuntimeClass(), type);
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST_F(SceneBrowserDlgTest, OpeningAnItemShowsItsChildrenOnce) {
  HTREEITEM root = RootItem();
  EXPECT_TRUE(Expand(tree, root));
  const std::vector<std::wstring> logical = Labels({&scene.r, &scene.g, &scene.s});
  std::vector<Item> items = ItemsUnder(tree, root);
  EXPECT_EQ(Texts(items), logical);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].data, reinterpret_cast<LPARAM>(rootNode->Children().mData[i]));
    EXPECT_EQ(items[i].children, std::vector<std::wstring>{L"Dummy"});
    TreeItemState state;
    TreeItem(tree, ChildItem(root, i), state);
    EXPECT_EQ(state.image, 0);
    EXPECT_EQ(state.selectedImage, 1);
  }

  // Closed and opened again: nothing more is asked of the node.
  EXPECT_TRUE(Collapse(tree, root));
  EXPECT_TRUE(Expand(tree, root));
  EXPECT_EQ(Texts(ItemsUnder(tree, root)), logical);
  EXPECT_EQ(rootNode->ChildCount(), 3);
  EXPECT_EQ(CountedIterator::sResets, 2);  // the root's iterator and the cell's, once each

  // An item whose node has nothing below loses its placeholder and stays closed.
  HTREEITEM leaf = ChildItem(root, 0);
  EXPECT_FALSE(Expand(tree, leaf));
  EXPECT_TRUE(TreeChildren(tree, leaf).empty());
  EXPECT_EQ(TreeCount(tree), 6);  // the root and three items, two with placeholders
}

TEST_F(SceneBrowserDlgTest, DoubleClickOpensAnItemOnce) {
  dialog->RenderCB(&RenderCalls::Record);
  HTREEITEM root = RootItem();
  DoubleClick(tree, root);
  EXPECT_EQ(TreeSelection(tree), root);
  EXPECT_EQ(RenderCalls::sParents.size(), 1u);
  TreeItemState state;
  TreeItem(tree, root, state);
  EXPECT_TRUE(state.expanded);
  EXPECT_EQ(Texts(ItemsUnder(tree, root)), Labels({&scene.r, &scene.g, &scene.s}));

  DoubleClick(tree, root);  // closes it; nothing is added
  TreeItem(tree, root, state);
  EXPECT_FALSE(state.expanded);
  EXPECT_EQ(TreeChildren(tree, root).size(), 3u);
  EXPECT_EQ(rootNode->ChildCount(), 3);
  EXPECT_EQ(RenderCalls::sParents.size(), 1u);  // the selection did not move
}

TEST_F(SceneBrowserDlgTest, SelectingListsTheRowsAndArmsTheDrawCallback) {
  HTREEITEM root = RootItem();
  Expand(tree, root);
  const struct {
    std::size_t item;
    Rows (*rows)(const SceneNode&, const BasicScene&);
    std::vector<double> box;
  } logical[] = {
      {0, RenderRowsOfR, {0, 0, 0, 1, 2, 3}},
      {1, GeometryRowsOfG, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : logical) {
    SCOPED_TRACE(c.item);
    HTREEITEM item = ChildItem(root, c.item);
    ASSERT_TRUE(Select(tree, item));
    EXPECT_EQ(ListRows(), c.rows(NodeOf(item), scene));
    EXPECT_TRUE(Armed());
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
    Draw();
    EXPECT_EQ(DrawnBoxes(), std::vector<std::vector<double>>{c.box});
  }
  EXPECT_EQ(ListRowCount(list), 12);

  // In the spatial view the cell is an item of its own, with 15 rows.
  ClickRadio(kSpatial);
  root = RootItem();
  Expand(tree, root);
  EXPECT_EQ(Texts(ItemsUnder(tree, root)), Labels({&scene.r, &scene.c}));
  HTREEITEM cell = ChildItem(root, 1);
  Select(tree, cell);
  EXPECT_EQ(ListRows(), CellRowsOfC(NodeOf(cell), scene));
  Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
  Draw();
  EXPECT_EQ(DrawnBoxes(), (std::vector<std::vector<double>>{{-1.5, -2.25, -3, 4, 5.5, 6.125}}));
  Expand(tree, cell);
  EXPECT_EQ(Texts(ItemsUnder(tree, cell)), Labels({&scene.g, &scene.s}));
}

TEST_F(SceneBrowserDlgTest, RenderCallbackHearsEverySelectionChangeOnce) {
  dialog->RenderCB(&RenderCalls::Record);
  HTREEITEM root = RootItem();
  // The placeholder has no node: nothing is listed, nothing armed, and the
  // host still hears of the change.
  Select(tree, ChildItem(root, 0));
  EXPECT_EQ(RenderCalls::sParents, std::vector<CWnd*>{&host});
  EXPECT_EQ(ListRowCount(list), 0);
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);

  Expand(tree, root);  // the selected placeholder goes with no notification
  Select(tree, ChildItem(root, 2));
  Select(tree, ChildItem(root, 2));
  EXPECT_EQ(RenderCalls::sParents.size(), 2u);
  Select(tree, root);  // the root's node has no rows of its own
  EXPECT_EQ(RenderCalls::sParents, (std::vector<CWnd*>{&host, &host, &host}));
  EXPECT_EQ(ListRowCount(list), 0);

  dialog->RenderCB(nullptr);
  Select(tree, ChildItem(root, 0));
  EXPECT_EQ(RenderCalls::sParents.size(), 3u);
  EXPECT_EQ(ListRowCount(list), 11);
}

TEST_F(SceneBrowserDlgTest, EachRadioClickRebuildsTheTreeInItsView) {
  HTREEITEM root = RootItem();
  Expand(tree, root);
  Select(tree, ChildItem(root, 0));
  ASSERT_TRUE(Armed());
  EXPECT_EQ(CountedIterator::sLive, 4);  // the root's and its three children's

  const struct {
    int click;
    bool logical;
    std::vector<std::wstring> opened;
  } steps[] = {
      {kSpatial, false, Labels({&scene.r, &scene.c})},
      {kSpatial, false, Labels({&scene.r, &scene.c})},  // a click on the checked button rebuilds too
      {kLogical, true, Labels({&scene.r, &scene.g, &scene.s})},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.click);
    ClickRadio(step.click);
    EXPECT_EQ(Peek::Logical(*dialog), step.logical);
    EXPECT_EQ(CheckState(::GetDlgItem(window, kLogical)), step.logical ? 1 : 0);
    EXPECT_EQ(CheckState(::GetDlgItem(window, kSpatial)), step.logical ? 0 : 1);
    // Back to the collapsed root with its placeholder; no rows; the nodes
    // the tree showed are freed with their iterators.
    std::vector<Item> top = ItemsUnder(tree, TVI_ROOT);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, L"World");
    EXPECT_EQ(top[0].children, std::vector<std::wstring>{L"Dummy"});
    EXPECT_EQ(TreeCount(tree), 2);
    EXPECT_EQ(ListRowCount(list), 0);
    EXPECT_EQ(rootNode->ChildCount(), 0);
    EXPECT_EQ(CountedIterator::sLive, 1);
    // The callback keeps its state, and with no selection draws nothing.
    EXPECT_TRUE(Armed());
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
    Draw();
    EXPECT_TRUE(DrawnBoxes().empty());

    root = RootItem();
    Expand(tree, root);
    EXPECT_EQ(Texts(ItemsUnder(tree, root)), step.opened);
  }
}

TEST_F(SceneBrowserDlgTest, OkHidesAndDisarmsWithoutTellingTheParent) {
  dialog->ShowWindow(SW_SHOW);
  Expand(tree, RootItem());
  Select(tree, ChildItem(RootItem(), 0));
  ASSERT_TRUE(Armed());

  // Escape, the cancel command, has the dialog's default: hidden, still armed.
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(Armed());

  dialog->ShowWindow(SW_SHOW);
  Click(::GetDlgItem(window, IDOK));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(::IsWindow(window));
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);
  EXPECT_TRUE(host.closedMessages.empty());

  // Selecting again arms it again.
  Select(tree, ChildItem(RootItem(), 1));
  EXPECT_TRUE(Armed());
}

TEST_F(SceneBrowserDlgTest, CloseTellsTheParentOncePerRequestAndDisarms) {
  dialog->ShowWindow(SW_SHOW);
  Expand(tree, RootItem());
  Select(tree, ChildItem(RootItem(), 0));
  ASSERT_TRUE(Armed());

  Close(window);
  ASSERT_EQ(host.closedMessages.size(), 1u);
  EXPECT_EQ(host.closedMessages[0].wParam, 5u);
  EXPECT_EQ(host.closedMessages[0].lParam, 0);
  EXPECT_EQ(dialog->DrawBoxCB(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(::IsWindow(window));

  Close(window);
  EXPECT_EQ(host.closedMessages.size(), 2u);
  dialog.reset();  // destruction is no close request
  EXPECT_EQ(host.closedMessages.size(), 2u);
}

// A host may destroy the dialog while it handles the close message, as soon
// as it learns that the user closed it; the close then ends with the dialog,
// and a second dialog on the scene goes on.
TEST_F(SceneBrowserDlgTest, AHostThatDestroysTheDialogOnTheCloseMessageEndsTheClose) {
  Expand(tree, RootItem());
  const HTREEITEM first = ChildItem(RootItem(), 0);
  SceneNode* shown = &NodeOf(first);
  SceneBrowserDlg second(shown, &host);
  dialog->ShowWindow(SW_SHOW);
  Select(tree, first);
  ASSERT_TRUE(Armed());

  const HWND closed = window;
  host.onClosed = [this] { dialog.reset(); };
  Close(closed);
  EXPECT_EQ(host.closedMessages.size(), 1u);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_FALSE(::IsWindow(closed));

  // The second dialog still shows its root, and closes as usual.
  host.onClosed = nullptr;
  const HWND secondTree = ::GetDlgItem(second.GetSafeHwnd(), kTree);
  std::vector<Item> top = ItemsUnder(secondTree, TVI_ROOT);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].data, reinterpret_cast<LPARAM>(shown));
  Close(second.GetSafeHwnd());
  EXPECT_EQ(host.closedMessages.size(), 2u);
  EXPECT_TRUE(::IsWindow(second.GetSafeHwnd()));
}

TEST(SceneBrowserWithoutParentTest, CloseSendsNothingAndHides) {
  SceneNode* root = new SceneNode(nullptr);
  root->Name(Qel::Objects::Intern(L"Alone"));
  SceneBrowserDlg dialog(root, nullptr);
  dialog.ShowWindow(SW_SHOW);
  Close(dialog.GetSafeHwnd());
  EXPECT_FALSE(dialog.IsWindowVisible());
  // A root without a world iterator opens to nothing.
  HWND tree = ::GetDlgItem(dialog.GetSafeHwnd(), kTree);
  HTREEITEM item = TreeChildren(tree, TVI_ROOT).at(0);
  EXPECT_FALSE(Expand(tree, item));
  EXPECT_TRUE(TreeChildren(tree, item).empty());
  // Nor does a root without a spatial node arm the draw callback.
  Select(tree, item);
  EXPECT_EQ(dialog.DrawBoxCB(), nullptr);
}

TEST_F(SceneBrowserDlgTest, DestroyingTheDialogFreesEveryNodeItOpened) {
  Expand(tree, RootItem());
  Expand(tree, ChildItem(RootItem(), 1));
  ClickRadio(kSpatial);
  Expand(tree, RootItem());
  HTREEITEM cell = ChildItem(RootItem(), 1);
  Expand(tree, cell);
  Select(tree, ChildItem(cell, 0));
  EXPECT_EQ(CountedIterator::sLive, 5);  // the root, r, c, g and s

  dialog.reset();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(tree));
  EXPECT_EQ(CountedIterator::sLive, 0);
  // Every iterator made was released once: the root's, three children in
  // the logical view with the cell's passing one, then four in the spatial.
  EXPECT_EQ(CountedIterator::sReleased, 9);
}

// The nodes and rows that the dialog made are its own to free, except those
// that the host deleted first. A node that the host deletes takes its item
// with it.
TEST_F(SceneBrowserDlgTest, WhatTheHostDeletedItselfIsNotFreedAgain) {
  ClickRadio(kSpatial);
  HTREEITEM root = RootItem();
  Expand(tree, root);
  HTREEITEM rItem = ChildItem(root, 0);
  HTREEITEM cItem = ChildItem(root, 1);
  Expand(tree, cItem);  // the cell's g and s
  EXPECT_EQ(CountedIterator::sLive, 5);

  // The host takes r out of the tree and deletes it with its rows, and
  // deletes the cell's last row.
  SceneNode* r = rootNode->Children().mData[0];
  rootNode->RemoveChild(r);
  for (int i = 0; i < r->Attributes().mCount; ++i) delete r->Attributes().mData[i];
  delete r;
  TreeItemState state;
  EXPECT_FALSE(TreeItem(tree, rItem, state));
  EXPECT_EQ(TreeChildren(tree, root), std::vector<HTREEITEM>{cItem});
  SceneNode& c = NodeOf(cItem);
  ASSERT_EQ(c.Attributes().mCount, 15);
  Attribute* last = c.Attributes().mData[14];
  c.Attributes().mCount = 14;
  delete last;
  Select(tree, cItem);
  EXPECT_EQ(ListRowCount(list), 14);
  EXPECT_EQ(CountedIterator::sLive, 4);

  ClickRadio(kLogical);  // frees c, g and s with what is left of their rows
  EXPECT_EQ(CountedIterator::sLive, 1);
  Expand(tree, RootItem());
  EXPECT_EQ(CountedIterator::sLive, 4);
  dialog.reset();
  EXPECT_EQ(CountedIterator::sLive, 0);
}

}  // namespace
