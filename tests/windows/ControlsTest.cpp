// The controls of the Win32 stand-in driven by their own messages, with a
// plain window of a registered class as their parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "Windows/User.h"

namespace {

using namespace Win32StandIn;
using QduTest::MessageLog;

// The parent window belongs to the recording class, so what a control sends to its parent lands in
// MessageLog::received. Its member initialiser runs when the fixture is constructed, before SetUp,
// so the clearing there also drops the messages of the parent's own creation.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageLog::received.clear();
    // The answer is static and outlives a test. ParentMayRefuseAnExpansion sets it to TRUE, and
    // without this reset an early exit there would make later tests refuse expansions too.
    MessageLog::expandingAnswer = 0;
  }
  // Destroying the parent takes its child controls with it, so the tests never destroy what Make
  // returns.
  void TearDown() override { DestroyWindow(parent); }

  // For a child window the menu argument carries the control id. It comes back as wParam of
  // WM_NOTIFY and as the low word of wParam in WM_COMMAND, which is how the tests tell controls
  // apart.
  HWND Make(const wchar_t* className, int id, DWORD style = 0) {
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }

  // Returns null when parentItem is no item of the tree. Only the text is marked valid in the
  // mask; the cast is needed because pszText is not const.
  HTREEITEM Insert(HWND tree, const wchar_t* text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parentItem;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  // TVGN_ROOT and TVGN_CARET ask about the tree as a whole, so callers pass a null item with them.
  HTREEITEM Next(HWND tree, WPARAM relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }

  std::wstring TextOf(HWND tree, HTREEITEM item) {
    TreeItemState state;
    return TreeItem(tree, item, state) ? state.text : L"<none>";
  }

  HWND parent = CreateWindowExW(0, MessageLog::ClassName(), L"parent", WS_POPUP, 0, 0, 500, 500, nullptr, nullptr,
                                nullptr, nullptr);
};

TEST_F(ControlsTest, TreeInsertsWhereAskedAndWalksByRelation) {
  HWND tree = Make(L"SysTreeView32", 7);
  // The top level grows as b, then b d, then a b d through TVI_FIRST, then a b c d because c goes
  // in after b.
  HTREEITEM b = Insert(tree, L"b");
  HTREEITEM d = Insert(tree, L"d");
  HTREEITEM a = Insert(tree, L"a", TVI_ROOT, TVI_FIRST);
  HTREEITEM c = Insert(tree, L"c", TVI_ROOT, b);
  HTREEITEM child = Insert(tree, L"child", c);
  HTREEITEM stray = Insert(tree, L"stray", c, a);  // `a` is not under c: joins the end
  EXPECT_EQ(TreeChildren(tree, TVI_ROOT), (std::vector<HTREEITEM>{a, b, c, d}));
  EXPECT_EQ(TreeChildren(tree, c), (std::vector<HTREEITEM>{child, stray}));
  // A parent handle that names no item makes the insertion fail with null, and the count of 6
  // below shows that nothing was added.
  EXPECT_EQ(Insert(tree, L"orphan", reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(0x12345))), nullptr);

  EXPECT_EQ(Next(tree, TVGN_ROOT, nullptr), a);
  EXPECT_EQ(Next(tree, TVGN_CHILD, TVI_ROOT), a);
  EXPECT_EQ(Next(tree, TVGN_NEXT, a), b);
  EXPECT_EQ(Next(tree, TVGN_PREVIOUS, a), nullptr);
  EXPECT_EQ(Next(tree, TVGN_PREVIOUS, d), c);
  EXPECT_EQ(Next(tree, TVGN_NEXT, d), nullptr);
  EXPECT_EQ(Next(tree, TVGN_CHILD, c), child);
  EXPECT_EQ(Next(tree, TVGN_PARENT, stray), c);
  // The parent of a top-level item is null, not TVI_ROOT.
  EXPECT_EQ(Next(tree, TVGN_PARENT, c), nullptr);
  EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), nullptr);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 6);

  // Deleting an item takes what lies below it; TVI_ROOT takes everything.
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(c)));
  // Six items less c, child and stray leave a, b and d.
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Next(tree, TVGN_NEXT, b), d);
  // The child went with c, so its handle no longer names an item and the second deletion is
  // refused.
  EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child)));
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(TreeChildren(tree, TVI_ROOT).empty());
}

TEST_F(ControlsTest, TreeItemsAreReadAndChangedThroughTheirFields) {
  HWND tree = Make(L"SysTreeView32", 7);
  HWND other = Make(L"SysTreeView32", 8);
  HTREEITEM item = Insert(tree, L"Scene root");

  TVITEMW fields{};
  // The mask chooses what TVM_SETITEMW writes. TVIF_TEXT is left out, so the text given at
  // insertion survives and is read back below.
  fields.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  fields.hItem = item;
  fields.lParam = 1234;
  fields.iImage = 3;
  fields.iSelectedImage = 4;
  EXPECT_TRUE(SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields)));

  // Room for five characters and the terminator, against the ten characters of "Scene root".
  wchar_t text[6];
  TVITEMW read{};
  read.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  read.hItem = item;
  read.pszText = text;
  read.cchTextMax = 6;
  EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_STREQ(text, L"Scene");  // cut to the buffer
  EXPECT_EQ(read.lParam, 1234);
  EXPECT_EQ(read.iImage, 3);
  EXPECT_EQ(read.iSelectedImage, 4);
  EXPECT_EQ(read.cChildren, 0);

  // An item of another tree, or one deleted, is no item of this tree.
  HTREEITEM foreign = Insert(other, L"foreign");
  // Only the handle changes; the mask and the buffer still serve from the read above, so a failure
  // can only come from the item.
  read.hItem = foreign;
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  read.hItem = item;
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_FALSE(SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields)));
}

TEST_F(ControlsTest, ParentMayRefuseAnExpansion) {
  HWND tree = Make(L"SysTreeView32", 7);
  HTREEITEM item = Insert(tree, L"item");
  Insert(tree, L"Dummy", item);
  // A nonzero answer to TVN_ITEMEXPANDINGW forbids the expansion; the recorder's procedure returns
  // this value for that notification.
  MessageLog::expandingAnswer = TRUE;
  EXPECT_FALSE(Expand(tree, item));
  auto notifications = MessageLog::Of(WM_NOTIFY);
  // An assertion that ends the test, because the lines below index the first entry.
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].wParam, 7u);
  EXPECT_EQ(notifications[0].code, TVN_ITEMEXPANDINGW);
  EXPECT_EQ(notifications[0].action, TVE_EXPAND);
  EXPECT_EQ(notifications[0].item, item);

  MessageLog::expandingAnswer = FALSE;
  EXPECT_TRUE(Expand(tree, item));
  EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(item)));  // closes
  TreeItemState state;
  TreeItem(tree, item, state);
  EXPECT_FALSE(state.expanded);
  // The log was not cleared in between: one notification for the refused attempt, one for opening
  // and one for the toggle that closes.
  EXPECT_EQ(MessageLog::Of(WM_NOTIFY).size(), 3u);
}

TEST_F(ControlsTest, TenThousandChildrenStayInOrder) {
  HWND tree = Make(L"SysTreeView32", 7);
  HTREEITEM root = Insert(tree, L"root");
  // Each number is appended at the end, so an item's text equals its index among the children.
  for (int i = 0; i < 10000; ++i) Insert(tree, std::to_wstring(i).c_str(), root);
  std::vector<HTREEITEM> children = TreeChildren(tree, root);
  ASSERT_EQ(children.size(), 10000u);
  EXPECT_EQ(TextOf(tree, children.front()), L"0");
  EXPECT_EQ(TextOf(tree, children.back()), L"9999");
  EXPECT_EQ(Next(tree, TVGN_PREVIOUS, children.back()), children[9998]);
  EXPECT_TRUE(Select(tree, children[5000]));
  EXPECT_EQ(TreeSelection(tree), children[5000]);
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root));
  // The selected item lay below the deleted root, so the selection must become null rather than
  // keep a dead handle.
  EXPECT_EQ(TreeSelection(tree), nullptr);
  EXPECT_EQ(TreeCount(tree), 0);
}

TEST_F(ControlsTest, ButtonClickTellsTheParent) {
  HWND check = Make(L"button", 21, BS_AUTOCHECKBOX);
  HWND push = Make(L"button", 22, BS_PUSHBUTTON);
  Click(check);
  Click(push);
  Click(check);
  auto commands = MessageLog::Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 3u);
  // The low word holds the control id, the high word the notification code.
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(21, BN_CLICKED));
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(check));
  EXPECT_EQ(commands[1].wParam, MAKEWPARAM(22, BN_CLICKED));
  EXPECT_EQ(CheckState(check), BST_UNCHECKED);  // toggled twice
  // A click on a push button notifies the parent but leaves no check state behind.
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ControlsTest, ListShowsEachColumnsSubitem) {
  HWND list = Make(L"SysListView32", 9, LVS_REPORT);
  // A negative subItem leaves LVCF_SUBITEM out of the mask, so the list picks the subitem itself
  // and the -1 in iSubItem is not used.
  auto insertColumn = [&](WPARAM position, const wchar_t* heading, int subItem) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    column.pszText = const_cast<wchar_t*>(heading);
    column.cx = 50;
    column.iSubItem = subItem;
    return SendMessageW(list, LVM_INSERTCOLUMNW, position, reinterpret_cast<LPARAM>(&column));
  };
  EXPECT_EQ(insertColumn(0, L"Data", -1), 0);
  EXPECT_EQ(insertColumn(5, L"Value", -1), 1);   // past the end: at the end, showing subitem 1
  EXPECT_EQ(insertColumn(0, L"Extra", 2), 0);    // in front, showing subitem 2
  // From left to right the columns are now Extra (subitem 2), Data (subitem 0) and Value (subitem
  // 1).
  std::vector<ListColumnState> columns = ListColumns(list);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].heading, L"Extra");
  EXPECT_EQ(columns[0].subItem, 2);
  EXPECT_EQ(columns[2].subItem, 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 50);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 3, 0), 0);

  LVITEMW row{};
  row.mask = LVIF_TEXT;
  row.pszText = const_cast<wchar_t*>(L"Name");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)), 0);
  row.iSubItem = 1;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)), -1);  // rows start at subitem 0
  LVITEMW cell{};
  cell.iSubItem = 2;
  cell.pszText = const_cast<wchar_t*>(L"extra text");
  EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell)));
  // ListText goes by column position, not by subitem: column 0 shows subitem 2, column 1 shows
  // subitem 0, and column 2 shows subitem 1, which was never given a text.
  EXPECT_EQ(ListText(list, 0, 0), L"extra text");
  EXPECT_EQ(ListText(list, 0, 1), L"Name");
  EXPECT_EQ(ListText(list, 0, 2), L"");

  wchar_t text[6];
  cell.pszText = text;
  cell.cchTextMax = 6;
  // The result counts the copied characters without the terminator: "extra text" has ten, and a
  // buffer of six keeps five. The cell still names subitem 2.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell)), 5);
  EXPECT_STREQ(text, L"extra");
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace
