// A small dialog on the MFC stand-in, with its own template and message map,
// driven by the messages that a user's actions produce.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MFC/AfxCmn.h"
#include "Windows/DialogTemplate.h"
#include "Windows/Presentation.h"
#include "Windows/User.h"
#include "support/HostWindow.h"

namespace {

using namespace Win32StandIn;
using QduTest::HostWindow;

// The two template ids are the keys the templates are registered and created under. The control
// ids tie a template item to its member and its message map entry, so a control without a matching
// number is neither bound nor heard.
constexpr UINT kTestDialog = 9001;
constexpr UINT kVisibleDialog = 9002;
constexpr int kTree = 2001;
constexpr int kList = 2002;
constexpr int kAlpha = 2003;
constexpr int kBeta = 2004;
constexpr int kGamma = 2005;
constexpr int kDelta = 2006;
constexpr int kEpsilon = 2007;
// OnClose sends this to the parent, and the tests read it back from host.closedMessages, so the
// number has to be the one the host window listens for.
constexpr UINT kClosedMessage = WM_USER + 5;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Runs as the initialiser of a namespace-scope constant, so both templates are registered before
// gtest starts a test. The bool serves only to give the lambda something to initialise.
const bool gTemplatesRegistered = [] {
  DialogTemplate dialog;
  dialog.id = kTestDialog;
  dialog.caption = L"Test Dialog";
  // The font sets the size of a dialog unit, so changing face or size moves every rectangle that
  // RectanglesArePixelsFromDialogUnits expects, and the list's column widths with them.
  dialog.font = {L"MS Shell Dlg", 8, 400, false, 1};
  dialog.x = 10;
  dialog.y = 20;
  dialog.cx = 380;
  dialog.cy = 200;
  // WS_VISIBLE is left out on purpose of the tests: the dialog has to come up hidden, and those
  // that need it on screen call ShowWindow themselves.
  dialog.style = DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The order matters for the buttons. A WS_GROUP item starts a group that runs until the next
  // WS_GROUP item, so Alpha and Beta form one radio group, Gamma stands alone, and Delta and
  // Epsilon form the second. Moving an item or its flag changes which buttons a click clears.
  dialog.items = {
      {IDOK, L"button", L"OK", 323, 179, 50, 14, BS_DEFPUSHBUTTON | kChild | WS_TABSTOP},
      {kTree, L"SysTreeView32", L"", 7, 7, 140, 160,
       TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | kChild | WS_BORDER | WS_HSCROLL | WS_TABSTOP},
      {kList, L"SysListView32", L"", 155, 7, 200, 120, LVS_REPORT | LVS_ALIGNLEFT | kChild | WS_BORDER | WS_TABSTOP},
      {kAlpha, L"button", L"Alpha", 160, 140, 60, 10, BS_AUTORADIOBUTTON | kChild | WS_GROUP},
      {kBeta, L"button", L"Beta", 160, 152, 60, 10, BS_AUTORADIOBUTTON | kChild},
      {kGamma, L"button", L"Gamma", 230, 140, 60, 10, BS_AUTOCHECKBOX | kChild | WS_GROUP | WS_TABSTOP},
      {kDelta, L"button", L"Delta", 230, 152, 60, 10, BS_AUTORADIOBUTTON | kChild | WS_GROUP},
      {kEpsilon, L"button", L"Epsilon", 230, 164, 60, 10, BS_AUTORADIOBUTTON | kChild},
  };
  RegisterDialogTemplate(dialog);

  DialogTemplate visible;
  visible.id = kVisibleDialog;
  visible.caption = L"Visible";
  visible.cx = 100;
  visible.cy = 50;
  // WS_VISIBLE makes Create show this dialog without a ShowWindow call, the opposite of the
  // template above.
  visible.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  visible.items = {{IDOK, L"button", L"OK", 10, 10, 40, 14, BS_DEFPUSHBUTTON | kChild}};
  RegisterDialogTemplate(visible);
  return true;
}();

// What a handler saw when a notification reached it.
struct Seen {
  // A TVE_ code when recorded by OnItemExpanding, a TVC_ cause when recorded by
  // OnSelectionChanged.
  UINT action;
  // Null for an expanding record, and for the first selection, when nothing was selected before.
  HTREEITEM itemOld;
  HTREEITEM itemNew;
  // The item's own data as the notification carried it: 1 for the root, 42 for the items OpenOnce
  // adds.
  LPARAM dataNew;
  bool wasExpanded;     // expanding: the item's state at the notification
  std::wstring firstChild;  // expanding: the text of its first child then
  HTREEITEM selectedNow;    // selection: the tree's selection then
  UINT_PTR idFrom;
};

// A dialog in the manner of the scene browser: a tree that opens on demand
// through a "Dummy" placeholder, a two-column list, two radio groups, OK.
class TestDialog : public CDialog {
  DECLARE_DYNAMIC(TestDialog)
 public:
  // Creates the window at once, so OnInitDialog has already run when the constructor returns. The
  // call sits in the body because by then the members hold their initial values and virtual calls
  // reach this class's overrides; made from a base constructor, it would miss both.
  explicit TestDialog(CWnd* parent, UINT templateId = kTestDialog) : CDialog(templateId, parent), mParent(parent) {
    Create(templateId, parent);
  }

  // Opens _GetBaseClass to RuntimeClassTest, which compares its answer with CDialog's class
  // information.
  static CRuntimeClass* _GetBaseClassForTest() { return _GetBaseClass(); }

  // Both controls have no window until DoDataExchange binds them to the template's items, and lose
  // it again when the dialog's window is destroyed.
  CTreeCtrl mTree;
  CListCtrl mList;
  CWnd* mParent;
  int initCount = 0;
  int paintCount = 0;
  int closeCount = 0;
  int okCount = 0;
  int doubleClickCount = 0;
  int alphaClicks = 0;
  int betaClicks = 0;
  // Overwritten at each click, so it tells of the last one only.
  bool alphaCheckedInHandler = false;
  bool betaCheckedInHandler = false;
  std::vector<Seen> expanding;
  std::vector<Seen> selections;
  // Set in OnInitDialog. The handle is good only while the tree's window exists and the item is
  // not deleted.
  HTREEITEM root = nullptr;

  // Children an item gets when it opens, by its text; none for the others.
  std::vector<std::wstring> ChildrenOf(const CString& text) const {
    if (text.Compare(L"Root") == 0) return {L"A", L"B"};
    if (text.Compare(L"A") == 0) return {L"A1"};
    return {};
  }

  // Replaces the placeholder with the real children. The text of the first child is the only
  // record of whether the item was opened before, so a second call finds something other than
  // "Dummy" and returns. For the root the children go from Dummy, through Dummy, A, B, to A, B.
  void OpenOnce(HTREEITEM item) {
    HTREEITEM first = mTree.GetChildItem(item);
    if (mTree.GetItemText(first).Compare(L"Dummy") != 0) return;
    for (const std::wstring& text : ChildrenOf(mTree.GetItemText(item))) {
      // Image 0 and selected image 1 differ so that a test can tell whether the two were swapped.
      HTREEITEM child = mTree.InsertItem(text.c_str(), 0, 1, item, TVI_LAST);
      mTree.SetItemData(child, 42);
      // Each new child gets a placeholder too, even B and A1, for which ChildrenOf has nothing.
      // Without a child an item could not be asked to open, and its emptiness shows only on the
      // first attempt.
      mTree.InsertItem(L"Dummy", child, TVI_LAST);
    }
    // Comes after the insertions, an order that ObserversSeeEachChangeAfterItIsMade expects. When
    // ChildrenOf gave nothing, this leaves the item without children, and so it cannot open.
    mTree.DeleteItem(first);
  }

 protected:
  // Ties the two members to the template's controls by id. From then on the tree and list can be
  // used through mTree and mList, and GetDlgItem answers with these members.
  void DoDataExchange(CDataExchange* exchange) override {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kTree, mTree);
    DDX_Control(exchange, kList, mList);
  }

  BOOL OnInitDialog() override {
    // Has to come first: the base runs the data exchange that binds mTree and mList, and the lines
    // below use both.
    CDialog::OnInitDialog();
    ++initCount;
    RECT rect;
    mList.GetWindowRect(&rect);
    // The columns share the list's full width. The product is taken before the division, since 5 /
    // 12 alone is 0 in integers: 300 * 5 / 12 gives 125. The second column takes what is left, 300
    // - 125 = 175, so rounding never leaves a gap.
    int width = rect.right - rect.left;
    mList.InsertColumn(0, L"Data", LVCFMT_LEFT, width * 5 / 12, 0);
    mList.InsertColumn(1, L"Value", LVCFMT_LEFT, width - mList.GetColumnWidth(0), 1);
    root = mTree.InsertItem(L"Root");
    // The mask names only TVIF_PARAM, so the null text and the zeros for images and state are
    // ignored and only the item data becomes 1.
    mTree.SetItem(root, TVIF_PARAM, nullptr, 0, 0, 0, 0, 1);
    // Gives the root a child, without which the tree would have nothing to open and would send no
    // expanding notification.
    mTree.InsertItem(L"Dummy", root, TVI_LAST);
    ::SendMessageW(GetDlgItem(kAlpha)->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
    return TRUE;
  }

  // Reached from the OK button through CDialog's message map, as this class has no entry for IDOK.
  // It counts after the base has ended the dialog.
  void OnOK() override {
    CDialog::OnOK();
    ++okCount;
  }

  afx_msg void OnPaint() {
    ++paintCount;
    CDialog::OnPaint();
  }

  // Tells the parent first and closes second. SendMessageW returns only when the parent has
  // handled the message, so the parent hears of it while the dialog is still visible. Default then
  // passes the WM_CLOSE being handled on to the default procedure, which hides the dialog.
  afx_msg void OnClose() {
    ++closeCount;
    // A dialog made without a parent has nobody to tell and just closes.
    if (mParent) ::SendMessageW(mParent->GetSafeHwnd(), kClosedMessage, 5, 0);
    Default();
  }

  // Called for closing as well as opening, before the item's state changes. The record is taken
  // before OpenOnce runs, or firstChild would show the new children instead of the placeholder. A
  // result of 0 lets the tree go on; a nonzero one would forbid the change.
  afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result) {
    auto tree = reinterpret_cast<NMTREEVIEWW*>(header);
    HTREEITEM item = tree->itemNew.hItem;
    TreeItemState state;
    TreeItem(mTree.GetSafeHwnd(), item, state);
    expanding.push_back({tree->action, nullptr, item, tree->itemNew.lParam, state.expanded,
                         mTree.GetItemText(mTree.GetChildItem(item)).GetString(), nullptr, header->idFrom});
    // Harmless when the item is closing or was opened before, because its first child is then no
    // placeholder.
    OpenOnce(item);
    *result = 0;
  }

  // TVN_SELCHANGED arrives after the move, so GetSelectedItem already answers the new item.
  // selectedNow records this beside the notification's own itemNew.
  afx_msg void OnSelectionChanged(NMHDR* header, LRESULT* result) {
    auto tree = reinterpret_cast<NMTREEVIEWW*>(header);
    selections.push_back({tree->action, tree->itemOld.hItem, tree->itemNew.hItem, tree->itemNew.lParam, false, L"",
                          mTree.GetSelectedItem(), header->idFrom});
    *result = 0;
  }

  // NM_DBLCLK carries no item, so the handler relies on the click having selected the item
  // already. The result 0 leaves the tree its own handling, which then opens or closes the item.
  afx_msg void OnDoubleClick(NMHDR*, LRESULT* result) {
    ++doubleClickCount;
    OpenOnce(mTree.GetSelectedItem());
    *result = 0;
  }

  // Reads the check from inside the handler to show that an automatic button has changed its state
  // before it sends BN_CLICKED.
  afx_msg void OnAlpha() {
    ++alphaClicks;
    alphaCheckedInHandler = ::SendMessageW(GetDlgItem(kAlpha)->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  afx_msg void OnBeta() {
    ++betaClicks;
    betaCheckedInHandler = ::SendMessageW(GetDlgItem(kBeta)->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  DECLARE_MESSAGE_MAP()
};

// Defines the class information that DECLARE_DYNAMIC declares and links it to CDialog's. This form
// offers type checks but no creation by class, hence the null from CreateObject in
// RuntimeClassTest.
IMPLEMENT_DYNAMIC(TestDialog, CDialog)

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_NOTIFY(NM_DBLCLK, kTree, &TestDialog::OnDoubleClick)
  ON_NOTIFY(TVN_SELCHANGEDW, kTree, &TestDialog::OnSelectionChanged)
  ON_NOTIFY(TVN_ITEMEXPANDINGW, kTree, &TestDialog::OnItemExpanding)
  ON_BN_CLICKED(kAlpha, &TestDialog::OnAlpha)
  ON_BN_CLICKED(kBeta, &TestDialog::OnBeta)
END_MESSAGE_MAP()

std::vector<std::wstring> Texts(HWND tree, HTREEITEM parent) {
  // Collects direct children only, in tree order; TVI_ROOT as the parent gives the top-level
  // items.
  std::vector<std::wstring> texts;
  for (HTREEITEM item : TreeChildren(tree, parent)) {
    TreeItemState state;
    TreeItem(tree, item, state);
    texts.push_back(state.text);
  }
  return texts;
}

// Looks at direct children only and returns the first match, or null. The parent must have been
// opened before, or the search finds just its placeholder.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::wstring& text) {
  for (HTREEITEM item : TreeChildren(tree, parent)) {
    TreeItemState state;
    if (TreeItem(tree, item, state) && state.text == text) return item;
  }
  return nullptr;
}

// False for a closed item and also for a handle that names no item.
bool IsOpen(HWND tree, HTREEITEM item) {
  TreeItemState state;
  return TreeItem(tree, item, state) && state.expanded;
}

class DialogTest : public ::testing::Test {
 protected:
  // The order of the members matters. The dialog needs the host as its parent, and the two handles
  // are read from the finished dialog. Destruction runs backwards, so the dialog goes while its
  // parent still exists.
  HostWindow host;
  std::unique_ptr<TestDialog> dialog = std::make_unique<TestDialog>(&host);
  // Copied once, before the test body; it goes stale if the test destroys the window.
  HWND tree = dialog->mTree.GetSafeHwnd();
  HWND list = dialog->mList.GetSafeHwnd();
};

TEST_F(DialogTest, CreationLeavesTheDialogHiddenWithItsControlsBound) {
  ASSERT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->initCount, 1);
  EXPECT_EQ(Text(dialog->GetSafeHwnd()), L"Test Dialog");
  EXPECT_EQ(DialogTemplateId(dialog->GetSafeHwnd()), kTestDialog);
  EXPECT_EQ(::GetParent(dialog->GetSafeHwnd()), host.GetSafeHwnd());

  // The members took over the template's controls: the dialog's lookup
  // answers the members, and the controls' messages pass through them.
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree, ::GetDlgItem(dialog->GetSafeHwnd(), kTree));
  EXPECT_EQ(list, ::GetDlgItem(dialog->GetSafeHwnd(), kList));
  EXPECT_EQ(dialog->GetDlgItem(kTree), &dialog->mTree);
  EXPECT_EQ(dialog->GetDlgItem(kList), &dialog->mList);
  // Binding replaced the tree's window procedure with the one that routes messages to CWnd
  // objects, while the window class, checked next, stays the common control's.
  EXPECT_EQ(::GetWindowLongPtrW(tree, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc));
  EXPECT_EQ(ClassName(tree), L"SysTreeView32");
  // An unbound control is answered by an object that stands for it.
  CWnd* alpha = dialog->GetDlgItem(kAlpha);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetSafeHwnd(), ::GetDlgItem(dialog->GetSafeHwnd(), kAlpha));
  // A second lookup gives the same object, yet the permanent map does not know it: only members
  // bound through DDX_Control, or objects that made their own window, are listed there.
  EXPECT_EQ(dialog->GetDlgItem(kAlpha), alpha);
  EXPECT_EQ(CWnd::FromHandlePermanent(alpha->GetSafeHwnd()), nullptr);
  EXPECT_EQ(dialog->GetDlgItem(9999), nullptr);

  // What OnInitDialog made: one collapsed root with its placeholder, two
  // columns, the first radio button checked.
  std::vector<HTREEITEM> top = TreeChildren(tree, TVI_ROOT);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(Texts(tree, TVI_ROOT), std::vector<std::wstring>{L"Root"});
  EXPECT_EQ(Texts(tree, top[0]), std::vector<std::wstring>{L"Dummy"});
  EXPECT_FALSE(IsOpen(tree, top[0]));
  EXPECT_EQ(dialog->mTree.GetItemData(top[0]), 1u);
  EXPECT_EQ(TreeSelection(tree), nullptr);
  EXPECT_EQ(CheckState(::GetDlgItem(dialog->GetSafeHwnd(), kAlpha)), BST_CHECKED);
  EXPECT_EQ(CheckState(::GetDlgItem(dialog->GetSafeHwnd(), kBeta)), BST_UNCHECKED);
  EXPECT_EQ(ListRowCount(list), 0);
}

TEST(DialogCreationTest, TemplateWithVisibleStyleShowsAtOnceAndUnknownTemplateFails) {
  CDialog visible(kVisibleDialog);
  ASSERT_TRUE(visible.Create(kVisibleDialog));
  EXPECT_TRUE(visible.IsWindowVisible());
  // Refused because the object already owns a window; the first one stays.
  EXPECT_FALSE(visible.Create(kVisibleDialog));  // a second window for the same object

  // No template has this id, so Create fails and the object is left without a window.
  CDialog missing(1234);
  EXPECT_FALSE(missing.Create(1234));
  EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
}

// Expected pixels by the documented rule for an 8-point "MS Shell Dlg"
// template: x = MulDiv(x, 6, 4), y = MulDiv(y, 13, 8) per edge, worked by hand
// and placed from the host's corner at (100, 50).
TEST_F(DialogTest, RectanglesArePixelsFromDialogUnits) {
  // The dialog adds the host's corner: 15 + 100 = 115 and 33 + 50 = 83. The controls add the
  // dialog's corner (115, 83): the tree's left edge is 11 + 115 = 126 and its bottom 271 + 83 =
  // 354. Each edge is rounded by itself, so a width has to be taken from the two rounded edges,
  // not by rounding the width.
  const struct {
    const char* name;
    int id;  // 0: the dialog
    RECT screen;
  } cases[] = {
      // (10, 20) to (390, 220): 15, 32.5 -> 33, 585, 357.5 -> 358
      {"dialog", 0, {115, 83, 685, 408}},
      // (7, 7) to (147, 167): 10.5 -> 11, 11.375 -> 11, 220.5 -> 221, 271.375 -> 271
      {"tree", kTree, {126, 94, 336, 354}},
      // (155, 7) to (355, 127): 232.5 -> 233, 11, 532.5 -> 533, 206.375 -> 206
      {"list", kList, {348, 94, 648, 289}},
      // (323, 179) to (373, 193): 484.5 -> 485, 290.875 -> 291, 559.5 -> 560, 313.625 -> 314
      {"OK", IDOK, {600, 374, 675, 397}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = c.id ? ::GetDlgItem(dialog->GetSafeHwnd(), c.id) : dialog->GetSafeHwnd();
    RECT rect{};
    ASSERT_TRUE(::GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, c.screen.left);
    EXPECT_EQ(rect.top, c.screen.top);
    EXPECT_EQ(rect.right, c.screen.right);
    EXPECT_EQ(rect.bottom, c.screen.bottom);
  }
  // The list is 300 pixels wide, so its columns are 125 and 175.
  std::vector<ListColumnState> columns = ListColumns(list);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].heading, L"Data");
  EXPECT_EQ(columns[0].format, LVCFMT_LEFT);
  EXPECT_EQ(columns[0].width, 125);
  EXPECT_EQ(columns[0].subItem, 0);
  EXPECT_EQ(columns[1].heading, L"Value");
  EXPECT_EQ(columns[1].width, 175);
  EXPECT_EQ(columns[1].subItem, 1);
}

TEST_F(DialogTest, ExpandingNotifiesBeforeTheItemOpensOncePerRequest) {
  HTREEITEM root = dialog->root;
  EXPECT_TRUE(Expand(tree, root));
  ASSERT_EQ(dialog->expanding.size(), 1u);
  EXPECT_EQ(dialog->expanding[0].action, TVE_EXPAND);
  EXPECT_EQ(dialog->expanding[0].itemNew, root);
  EXPECT_EQ(dialog->expanding[0].dataNew, 1);
  EXPECT_EQ(dialog->expanding[0].idFrom, static_cast<UINT_PTR>(kTree));
  // These two values hold only because the notification comes before the opening and the handler
  // records before it fills.
  EXPECT_FALSE(dialog->expanding[0].wasExpanded);  // still closed, placeholder in place
  EXPECT_EQ(dialog->expanding[0].firstChild, L"Dummy");
  EXPECT_TRUE(IsOpen(tree, root));
  EXPECT_EQ(Texts(tree, root), (std::vector<std::wstring>{L"A", L"B"}));
  HTREEITEM a = ChildNamed(tree, root, L"A");
  EXPECT_EQ(Texts(tree, a), std::vector<std::wstring>{L"Dummy"});
  TreeItemState state;
  ASSERT_TRUE(TreeItem(tree, a, state));
  EXPECT_EQ(state.image, 0);
  EXPECT_EQ(state.selectedImage, 1);
  EXPECT_EQ(state.data, 42);
  EXPECT_EQ(state.parent, root);

  // An open item asked to open again hears nothing.
  EXPECT_TRUE(Expand(tree, root));
  EXPECT_EQ(dialog->expanding.size(), 1u);

  // Closing notifies once; reopening notifies once and adds nothing.
  EXPECT_TRUE(Collapse(tree, root));
  ASSERT_EQ(dialog->expanding.size(), 2u);
  EXPECT_EQ(dialog->expanding[1].action, TVE_COLLAPSE);
  EXPECT_TRUE(dialog->expanding[1].wasExpanded);
  EXPECT_FALSE(IsOpen(tree, root));
  EXPECT_TRUE(Expand(tree, root));
  ASSERT_EQ(dialog->expanding.size(), 3u);
  // The first child is now A, so reopening found no placeholder and OpenOnce added nothing.
  EXPECT_EQ(dialog->expanding[2].firstChild, L"A");
  EXPECT_EQ(Texts(tree, root), (std::vector<std::wstring>{L"A", L"B"}));

  // An item whose opening yields nothing loses its placeholder and stays closed.
  HTREEITEM b = ChildNamed(tree, root, L"B");
  // The request does notify, but the handler removes the placeholder and adds nothing, so no child
  // is left to show and the call reports failure. The same request below fails without a
  // notification.
  EXPECT_FALSE(Expand(tree, b));
  EXPECT_EQ(dialog->expanding.size(), 4u);
  EXPECT_TRUE(TreeChildren(tree, b).empty());
  EXPECT_FALSE(IsOpen(tree, b));
  EXPECT_FALSE(Expand(tree, b));  // nothing left to open: no notification
  EXPECT_EQ(dialog->expanding.size(), 4u);

  // The control's own message takes the same path.
  EXPECT_TRUE(dialog->mTree.Expand(a, TVE_EXPAND));
  EXPECT_EQ(dialog->expanding.size(), 5u);
  EXPECT_EQ(Texts(tree, a), std::vector<std::wstring>{L"A1"});
  EXPECT_EQ(TreeCount(tree), 5);  // Root, A, A1 with its Dummy, B
}

TEST_F(DialogTest, SelectionNotifiesAfterTheSelectionMoved) {
  // A and B do not exist until the root has been opened.
  Expand(tree, dialog->root);
  HTREEITEM a = ChildNamed(tree, dialog->root, L"A");
  HTREEITEM b = ChildNamed(tree, dialog->root, L"B");

  EXPECT_TRUE(Select(tree, a));
  ASSERT_EQ(dialog->selections.size(), 1u);
  // Select stands for a user's click and so reports the mouse as the cause; SelectItem further
  // down is a call from code and reports TVC_UNKNOWN.
  EXPECT_EQ(dialog->selections[0].action, TVC_BYMOUSE);
  EXPECT_EQ(dialog->selections[0].itemOld, nullptr);
  EXPECT_EQ(dialog->selections[0].itemNew, a);
  EXPECT_EQ(dialog->selections[0].dataNew, 42);
  EXPECT_EQ(dialog->selections[0].selectedNow, a);
  EXPECT_EQ(dialog->selections[0].idFrom, static_cast<UINT_PTR>(kTree));

  EXPECT_TRUE(Select(tree, a));  // no move, no notification
  EXPECT_EQ(dialog->selections.size(), 1u);

  EXPECT_TRUE(dialog->mTree.SelectItem(b));
  ASSERT_EQ(dialog->selections.size(), 2u);
  EXPECT_EQ(dialog->selections[1].action, TVC_UNKNOWN);
  EXPECT_EQ(dialog->selections[1].itemOld, a);
  EXPECT_EQ(dialog->selections[1].selectedNow, b);
  EXPECT_EQ(dialog->mTree.GetSelectedItem(), b);
  TreeItemState state;
  TreeItem(tree, b, state);
  EXPECT_TRUE(state.selected);

  // Deleting the selection leaves none, and the parent hears nothing of it.
  EXPECT_TRUE(dialog->mTree.DeleteItem(b));
  EXPECT_EQ(dialog->mTree.GetSelectedItem(), nullptr);
  EXPECT_EQ(dialog->selections.size(), 2u);
  EXPECT_FALSE(Select(tree, b));  // a deleted item is no item
  EXPECT_EQ(dialog->selections.size(), 2u);
}

TEST_F(DialogTest, DoubleClickSelectsNotifiesThenOpensTheItem) {
  DoubleClick(tree, dialog->root);
  EXPECT_EQ(dialog->selections.size(), 1u);
  EXPECT_EQ(dialog->doubleClickCount, 1);
  // The handler opened the item's children; the tree's own handling then
  // opened the item, announcing it once.
  ASSERT_EQ(dialog->expanding.size(), 1u);
  // "A" instead of "Dummy" shows the order: OnDoubleClick had replaced the placeholder before the
  // tree announced the expansion.
  EXPECT_EQ(dialog->expanding[0].firstChild, L"A");
  EXPECT_TRUE(IsOpen(tree, dialog->root));
  EXPECT_EQ(Texts(tree, dialog->root), (std::vector<std::wstring>{L"A", L"B"}));

  // The root is selected already, so no selection notification follows, and the tree's own
  // handling toggles the open item shut.
  DoubleClick(tree, dialog->root);  // closes it again
  EXPECT_EQ(dialog->doubleClickCount, 2);
  EXPECT_EQ(dialog->selections.size(), 1u);
  EXPECT_FALSE(IsOpen(tree, dialog->root));
  EXPECT_EQ(Texts(tree, dialog->root), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(DialogTest, ClicksCheckAutomaticRadioButtonsWithinTheirGroup) {
  HWND window = dialog->GetSafeHwnd();
  ::SendMessageW(::GetDlgItem(window, kDelta), BM_SETCHECK, BST_CHECKED, 0);
  // In the same order as the checks column below, since both are read with one index.
  const int ids[] = {kAlpha, kBeta, kGamma, kDelta, kEpsilon};
  // The steps build on each other, so their order counts. The start is Alpha, set by OnInitDialog,
  // and Delta, set just above: {1, 0, 0, 1, 0}. The first click on Beta clears Alpha and leaves
  // Delta, giving {0, 1, 0, 1, 0}.
  const struct {
    int click;
    int checks[5];  // Alpha, Beta, Gamma, Delta, Epsilon afterwards
  } steps[] = {
      {kBeta, {0, 1, 0, 1, 0}},     // Gamma's WS_GROUP ends the first group
      {kBeta, {0, 1, 0, 1, 0}},     // clicking a checked radio keeps it checked
      {kEpsilon, {0, 1, 0, 0, 1}},  // the second group leaves the first alone
      {kGamma, {0, 1, 1, 0, 1}},    // a check box toggles on its own
      {kGamma, {0, 1, 0, 0, 1}},
      {kAlpha, {1, 0, 0, 0, 1}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.click);
    Click(::GetDlgItem(window, step.click));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CheckState(::GetDlgItem(window, ids[i])), step.checks[i]) << ids[i];
  }
  // The handlers ran once per click, after the check had moved.
  EXPECT_EQ(dialog->betaClicks, 2);
  EXPECT_TRUE(dialog->betaCheckedInHandler);
  EXPECT_EQ(dialog->alphaClicks, 1);
  EXPECT_TRUE(dialog->alphaCheckedInHandler);

  // Setting a check from code touches no other button.
  ::SendMessageW(::GetDlgItem(window, kBeta), BM_SETCHECK, BST_CHECKED, 0);
  // Alpha and Beta are both checked now. Only a click keeps a group to one button; BM_SETCHECK
  // neither clears the others nor sends BN_CLICKED.
  EXPECT_EQ(CheckState(::GetDlgItem(window, kAlpha)), BST_CHECKED);
  EXPECT_EQ(dialog->betaClicks, 2);
}

TEST_F(DialogTest, ListKeepsRowsPerColumn) {
  CListCtrl& rows = dialog->mList;
  EXPECT_EQ(rows.InsertItem(0, L"Name"), 0);
  EXPECT_TRUE(rows.SetItemText(0, 1, L"Root"));
  EXPECT_EQ(rows.InsertItem(1, L"Memory Address"), 1);
  EXPECT_TRUE(rows.SetItemText(1, 1, L"<0x0000abcd>"));
  EXPECT_EQ(rows.InsertItem(10, L"Past the end"), 2);  // a row past the end joins the end
  // Inserting at 0 moves the earlier rows down by one, so "Past the end" goes from row 2 to row 3,
  // the row that gets the long text below.
  EXPECT_EQ(rows.InsertItem(0, L"First"), 0);
  EXPECT_FALSE(rows.SetItemText(9, 1, L"no such row"));
  const std::wstring longText(300, L'x');
  EXPECT_TRUE(rows.SetItemText(3, 1, longText.c_str()));

  EXPECT_EQ(rows.GetItemCount(), 4);
  const struct {
    int row;
    const wchar_t* data;
    std::wstring value;
  } expected[] = {
      {0, L"First", L""}, {1, L"Name", L"Root"}, {2, L"Memory Address", L"<0x0000abcd>"}, {3, L"Past the end", longText}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.row);
    // Each cell is read twice, through the MFC object and straight from the control, so a fault in
    // either path shows.
    EXPECT_EQ(rows.GetItemText(e.row, 0).Compare(e.data), 0);
    EXPECT_EQ(std::wstring(rows.GetItemText(e.row, 1)), e.value);
    EXPECT_EQ(ListText(list, e.row, 0), e.data);
    EXPECT_EQ(ListText(list, e.row, 1), e.value);
  }
  EXPECT_TRUE(rows.DeleteAllItems());
  EXPECT_EQ(rows.GetItemCount(), 0);
  EXPECT_EQ(ListColumns(list).size(), 2u);  // the columns stay

  // Long enough to show that a label comes back whole and is not cut to a short buffer.
  const std::wstring longLabel(500, L'y');
  HTREEITEM item = dialog->mTree.InsertItem(longLabel.c_str());
  EXPECT_EQ(std::wstring(dialog->mTree.GetItemText(item)), longLabel);
}

TEST_F(DialogTest, CloseReachesOnCloseOncePerRequestAndHidesTheDialog) {
  // The dialog was created hidden; without this the check that closing hides it would prove
  // nothing.
  dialog->ShowWindow(SW_SHOW);
  ASSERT_TRUE(dialog->IsWindowVisible());
  Close(dialog->GetSafeHwnd());
  EXPECT_EQ(dialog->closeCount, 1);
  ASSERT_EQ(host.closedMessages.size(), 1u);
  EXPECT_EQ(host.closedMessages[0].wParam, 5u);
  EXPECT_EQ(host.closedMessages[0].lParam, 0);
  // The default close of a dialog is its cancel command: hidden, not destroyed.
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
  EXPECT_EQ(dialog->okCount, 0);

  // The dialog still has its window after the first close, so a second request runs OnClose and
  // tells the parent again, even while hidden.
  Close(dialog->GetSafeHwnd());
  EXPECT_EQ(dialog->closeCount, 2);
  EXPECT_EQ(host.closedMessages.size(), 2u);
}

TEST_F(DialogTest, OkEndsTheDialogThroughTheBaseMap) {
  dialog->ShowWindow(SW_SHOW);
  Click(::GetDlgItem(dialog->GetSafeHwnd(), IDOK));
  EXPECT_EQ(dialog->okCount, 1);
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd()));
  // The OK path sends no WM_CLOSE, so OnClose does not run and the parent gets no message.
  EXPECT_TRUE(host.closedMessages.empty());
}

TEST_F(DialogTest, PaintAndParentMessagesGoThroughTheMaps) {
  ::SendMessageW(dialog->GetSafeHwnd(), WM_PAINT, 0, 0);
  EXPECT_EQ(dialog->paintCount, 1);
  // 7 is the host's answer to this message. It comes back both from the global function and from
  // the member function, so both end in the host's message map.
  EXPECT_EQ(::SendMessageW(host.GetSafeHwnd(), kClosedMessage, 5, 0), 7);
  EXPECT_EQ(host.SendMessage(kClosedMessage, 6, 1), 7);
  ASSERT_EQ(host.closedMessages.size(), 2u);
  EXPECT_EQ(host.closedMessages[1].wParam, 6u);
  EXPECT_EQ(host.closedMessages[1].lParam, 1);
}

TEST(DialogCloseTest, DefaultCloseHidesADialogAndDestroysAPlainWindow) {
  HostWindow host;
  CDialog plain(kVisibleDialog, &host);
  ASSERT_TRUE(plain.Create(kVisibleDialog, &host));
  ASSERT_TRUE(plain.IsWindowVisible());
  Close(plain.GetSafeHwnd());
  EXPECT_FALSE(plain.IsWindowVisible());
  EXPECT_TRUE(::IsWindow(plain.GetSafeHwnd()));
  // A plain CDialog sends the parent nothing; that message is TestDialog::OnClose's doing.
  EXPECT_TRUE(host.closedMessages.empty());

  // Kept apart because the host object forgets its handle once the window is destroyed.
  HWND hostWindow = host.GetSafeHwnd();
  Close(hostWindow);
  EXPECT_FALSE(::IsWindow(hostWindow));
  EXPECT_EQ(host.GetSafeHwnd(), nullptr);  // its last message unbound the object
}

// Keeps the calls in one list, so a test can check their order as well as their number.
class RecordingPresenter : public IPresenter {
 public:
  std::vector<std::pair<std::string, HWND>> calls;
  void WindowShown(HWND window) override { calls.emplace_back("shown", window); }
  void WindowHidden(HWND window) override { calls.emplace_back("hidden", window); }
  void WindowDestroyed(HWND window) override { calls.emplace_back("destroyed", window); }
};

TEST(PresenterTest, HearsOfTopLevelWindowsShownHiddenAndDestroyed) {
  RecordingPresenter presenter;
  SetPresenter(&presenter);
  auto host = std::make_unique<HostWindow>();
  auto dialog = std::make_unique<TestDialog>(host.get());
  // Both handles are saved here because the dialog object is gone when they are checked.
  HWND window = dialog->GetSafeHwnd();
  HWND tree = dialog->mTree.GetSafeHwnd();
  EXPECT_TRUE(presenter.calls.empty());  // made hidden, controls are no top-level windows

  dialog->ShowWindow(SW_SHOW);
  Click(::GetDlgItem(window, IDOK));
  dialog.reset();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(tree));
  std::vector<std::pair<std::string, HWND>> expected = {{"shown", window}, {"hidden", window}, {"destroyed", window}};
  EXPECT_EQ(presenter.calls, expected);
  // The presenter is a local object, so it has to be taken out before it dies; windows of later
  // tests would otherwise report to a dangling pointer.
  SetPresenter(nullptr);
  EXPECT_EQ(Presenter(), nullptr);
}

TEST_F(DialogTest, ObserversSeeEachChangeAfterItIsMade) {
  std::vector<std::string> seen;
  HTREEITEM root = dialog->root;
  // The lambda holds references to locals of this test, which is why the observers are removed at
  // its end.
  SetObserver(tree, [&](HWND window, const ChangeEvent& event) {
    EXPECT_EQ(window, tree);
    TreeItemState state;
    switch (event.change) {
      case Change::ItemInserted:
        TreeItem(tree, event.item, state);
        seen.push_back("inserted " + std::string(state.text.begin(), state.text.end()));
        break;
      case Change::ItemDeleted:
        // The event still carries the handle of the deleted item, good for comparing but no longer
        // for reading.
        EXPECT_FALSE(TreeItem(tree, event.item, state));  // gone already
        seen.push_back("deleted");
        break;
      case Change::ItemExpanded:
        EXPECT_EQ(event.item, root);
        EXPECT_TRUE(IsOpen(tree, root));
        seen.push_back("expanded");
        break;
      // Comes from SetItemData in OpenOnce, once for each child added.
      case Change::ItemChanged: seen.push_back("changed"); break;
      case Change::SelectionChanged: seen.push_back("selected"); break;
      default: seen.push_back("other"); break;
    }
  });
  Expand(tree, root);
  Select(tree, root);
  // The handler adds the children, then deletes the placeholder; the item
  // opens after that.
  std::vector<std::string> expected = {"inserted A", "changed", "inserted Dummy", "inserted B", "changed",
                                       "inserted Dummy", "deleted", "expanded", "selected"};
  EXPECT_EQ(seen, expected);

  std::vector<std::pair<int, Change>> buttons;
  HWND window = dialog->GetSafeHwnd();
  for (int id : {kAlpha, kBeta})
    SetObserver(::GetDlgItem(window, id), [&, id](HWND, const ChangeEvent& event) { buttons.emplace_back(id, event.change); });
  Click(::GetDlgItem(window, kBeta));
  // The button that loses its check reports first, then the clicked one. Buttons whose state stays
  // the same would report nothing.
  std::vector<std::pair<int, Change>> expectedButtons = {{kAlpha, Change::CheckChanged}, {kBeta, Change::CheckChanged}};
  EXPECT_EQ(buttons, expectedButtons);

  std::vector<std::pair<Change, std::pair<int, int>>> rows;
  SetObserver(list, [&](HWND, const ChangeEvent& event) { rows.push_back({event.change, {event.row, event.column}}); });
  dialog->mList.InsertItem(0, L"Name");
  dialog->mList.SetItemText(0, 1, L"Root");
  dialog->mList.DeleteAllItems();
  // -1 stands where a row or column does not apply: an inserted row has no column, and clearing
  // the list has neither.
  std::vector<std::pair<Change, std::pair<int, int>>> expectedRows = {
      {Change::RowInserted, {0, -1}}, {Change::CellChanged, {0, 1}}, {Change::RowsDeleted, {-1, -1}}};
  EXPECT_EQ(rows, expectedRows);

  std::vector<Change> dialogChanges;
  SetObserver(window, [&](HWND, const ChangeEvent& event) { dialogChanges.push_back(event.change); });
  dialog->ShowWindow(SW_SHOW);
  Close(window);
  EXPECT_EQ(dialogChanges, (std::vector<Change>{Change::Shown, Change::Hidden}));

  // The records above go with this test; the windows outlive it.
  for (HWND observed : {tree, list, window, ::GetDlgItem(window, kAlpha), ::GetDlgItem(window, kBeta)})
    EXPECT_TRUE(SetObserver(observed, {}));
}

TEST(RuntimeClassTest, DynamicInformationNamesTheClassAndItsBases) {
  const CRuntimeClass* type = RUNTIME_CLASS(TestDialog);
  EXPECT_STREQ(type->m_lpszClassName, "TestDialog");
  EXPECT_EQ(type->m_nObjectSize, static_cast<int>(sizeof(TestDialog)));
  EXPECT_EQ(type->CreateObject(), nullptr);  // no dynamic creation
  std::vector<std::string> chain;
  // Follows the base links up until CObject, whose base is null.
  for (const CRuntimeClass* c = type; c; c = c->BaseClass()) chain.push_back(c->m_lpszClassName);
  EXPECT_EQ(chain, (std::vector<std::string>{"TestDialog", "CDialog", "CWnd", "CCmdTarget", "CObject"}));
  EXPECT_EQ(TestDialog::_GetBaseClassForTest(), RUNTIME_CLASS(CDialog));

  HostWindow host;
  TestDialog dialog(&host);
  // Seen through a CObject reference, so the checks pass only if GetRuntimeClass is virtual and
  // overridden by the class's own information.
  const CObject& object = dialog;
  EXPECT_EQ(object.GetRuntimeClass(), type);
  EXPECT_EQ(object.GetRuntimeClass(), &TestDialog::classTestDialog);
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CTreeCtrl)));
  EXPECT_TRUE(dialog.mTree.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(host.IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_EQ(host.GetRuntimeClass(), RUNTIME_CLASS(CWnd));  // no information of its own
}

TEST(DialogLifetimeTest, DestroyingTheWindowFirstUnbindsTheMembers) {
  HostWindow host;
  auto dialog = std::make_unique<TestDialog>(&host);
  // The handles are saved first because DestroyWindow clears them in the objects. The tree goes as
  // a child of the dialog's window.
  HWND window = dialog->GetSafeHwnd();
  HWND tree = dialog->mTree.GetSafeHwnd();
  EXPECT_TRUE(dialog->DestroyWindow());
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(tree));
  EXPECT_EQ(dialog->GetSafeHwnd(), nullptr);
  EXPECT_EQ(dialog->mTree.GetSafeHwnd(), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(tree), nullptr);
  // A stale handle names nothing.
  EXPECT_EQ(::SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(window, WM_CLOSE, 0, 0), 0);
  // WM_CLOSE sent to the old handle did not reach OnClose of the object, which still exists here.
  EXPECT_EQ(dialog->closeCount, 0);
  // Runs the destructor on an object whose window is already gone, while the host is still alive.
  dialog.reset();
}

}  // namespace
