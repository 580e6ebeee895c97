// The scene browser dialog: creation, the tree that opens on demand, the
// property list, the view switch, the callbacks and the close message.
#include "browser/SceneBrowserDlg.h"

#include <vector>

#include "browser/SceneOwnership.h"
#include "browser/SceneText.h"

namespace Qel::Utilities {

namespace {

// The text of the child that marks an item not opened yet.
constexpr const wchar_t* kPlaceholder = L"Dummy";

LPARAM ItemData(const SceneNode* node) { return reinterpret_cast<LPARAM>(node); }

SceneNode* NodeOf(const CTreeCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<SceneNode*>(tree.GetItemData(item)) : nullptr;
}

HTREEITEM SelectedItem(const CTreeCtrl& tree) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree.GetSafeHwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool IsChecked(HWND dialog, int buttonId) {
  return ::SendMessageW(::GetDlgItem(dialog, buttonId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Tells that `item` and the items below it show their nodes no more;
// whether the selected item is among them.
bool UnshowItems(SceneBrowserDlg* dialog, const CTreeCtrl& tree, HTREEITEM item) {
  const HTREEITEM selected = SelectedItem(tree);
  bool selectionGoes = false;
  std::vector<HTREEITEM> below{item};
  while (!below.empty()) {
    HTREEITEM each = below.back();
    below.pop_back();
    selectionGoes |= each == selected;
    SceneOwnership::Unshows(dialog, each, NodeOf(tree, each));
    for (HTREEITEM child = tree.GetChildItem(each); child; child = tree.GetNextSiblingItem(child))
      below.push_back(child);
  }
  return selectionGoes;
}

// Takes `item` away with the items below it. The tree deletes a selected
// item without a notification, so a selection that goes with them lists
// nothing; one that moved elsewhere was listed when it moved.
void TakeAway(SceneBrowserDlg* dialog, const CTreeCtrl& tree, const CListCtrl& list, HTREEITEM item) {
  const bool selectionGoes = UnshowItems(dialog, tree, item);
  ::SendMessageW(tree.GetSafeHwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  if (selectionGoes && !SelectedItem(tree)) ::SendMessageW(list.GetSafeHwnd(), LVM_DELETEALLITEMS, 0, 0);
}

// A close whose message the parent is handling. The parent may destroy the
// dialog there, as soon as it learns that the user closed it; the
// destructor then marks every close of that dialog under way, which ends at
// once. One frame per close on the stack, newest first: closes may nest.
struct CloseUnderway {
  const SceneBrowserDlg* dialog;
  bool destroyed;
  CloseUnderway* outer;
};
CloseUnderway* gClosesUnderway = nullptr;

}  // namespace

IMPLEMENT_DYNAMIC(SceneBrowserDlg, CDialog)

BEGIN_MESSAGE_MAP(SceneBrowserDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_NOTIFY(NM_DBLCLK, IDC_BROWSER_TREE, &SceneBrowserDlg::OnNMDblClickBrowserTree)
  ON_NOTIFY(TVN_SELCHANGEDW, IDC_BROWSER_TREE, &SceneBrowserDlg::OnTvnSelchangedBrowserTree)
  ON_NOTIFY(TVN_ITEMEXPANDINGW, IDC_BROWSER_TREE, &SceneBrowserDlg::OnTvnItemexpandingTree)
  ON_BN_CLICKED(IDC_LOGICAL_SCENE_RADIO, &SceneBrowserDlg::OnBnClickedLogicalSceneRadio)
  ON_BN_CLICKED(IDC_SPATIAL_RADIO, &SceneBrowserDlg::OnBnClickedSpatialRadio)
END_MESSAGE_MAP()

SceneBrowserDlg::SceneBrowserDlg(SceneNode* root, CWnd* parent)
    : CDialog(IDD_SCENE_BROWSER, parent), mParent(parent), mRoot(root) {
  // Ours from now on, with its rows, even if another dialog made them.
  SceneOwnership::TakeRoot(this, root);
  Create(IDD_SCENE_BROWSER, parent);
}

SceneBrowserDlg::~SceneBrowserDlg() {
  for (CloseUnderway* close = gClosesUnderway; close; close = close->outer)
    if (close->dialog == this) close->destroyed = true;
  mDrawBoxCB = nullptr;
  // The root goes as well, unless another dialog shows it still.
  SceneOwnership::HandOverOrFree(this, nullptr);
  mRoot = nullptr;
}

SceneBrowserDlg::DrawBoxCallback SceneBrowserDlg::DrawBoxCB() { return mDrawBoxCB; }

void SceneBrowserDlg::RenderCB(RenderCallback callback) { mRenderCB = callback; }

void SceneBrowserDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_BROWSER_TREE, mTree);
  DDX_Control(exchange, IDC_PROPERTY_LIST, mPropertyList);
}

BOOL SceneBrowserDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT rect{};
  ::GetWindowRect(mPropertyList.GetSafeHwnd(), &rect);
  const int width = rect.right - rect.left;
  const int dataWidth = width * 5 / 12;
  mPropertyList.InsertColumn(0, L"Data", LVCFMT_LEFT, dataWidth, 0);
  mPropertyList.InsertColumn(1, L"Value", LVCFMT_LEFT, width - dataWidth, 1);
  CreateRootItem();
  ::SendMessageW(::GetDlgItem(m_hWnd, IDC_LOGICAL_SCENE_RADIO), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(::GetDlgItem(m_hWnd, IDC_SPATIAL_RADIO), BM_SETCHECK, BST_UNCHECKED, 0);
  return TRUE;
}

void SceneBrowserDlg::CreateRootItem() {
  HTREEITEM item = mTree.InsertItem(TVIF_TEXT, TextOf(mRoot ? mRoot->Name() : nullptr), 0, 0, 0, 0, 0, TVI_ROOT,
                                    TVI_LAST);
  mTree.SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, ItemData(mRoot));
  SceneOwnership::Shows(this, item, mRoot);
  mTree.InsertItem(TVIF_TEXT, kPlaceholder, 0, 0, 0, 0, 0, item, TVI_LAST);
}

void SceneBrowserDlg::BuildTreeView(HTREEITEM parent, SceneNode* node) {
  HTREEITEM item = mTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, TextOf(node->Name()), 0, 1, 0, 0, 0,
                                    parent, TVI_LAST);
  mTree.SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, ItemData(node));
  SceneOwnership::Shows(this, item, node);
  mTree.InsertItem(TVIF_TEXT, kPlaceholder, 0, 0, 0, 0, 0, item, TVI_LAST);
}

void SceneBrowserDlg::ExpandItem(HTREEITEM item) {
  auto first = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(mTree.GetSafeHwnd(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
  if (!first || mTree.GetItemText(first).Compare(kPlaceholder) != 0) return;
  if (SceneNode* node = NodeOf(mTree, item)) {
    SceneOwnership::MadeFor madeForThis(this);
    node->ExpandChild(node->WorldIterator(), mLogical);
    // A child that its host destroyed while a copy still lists it is passed over.
    const SceneNode::NodeList& children = node->Children();
    for (int i = 0; i < children.mCount; ++i) {
      if (SceneOwnership::Alive(children.mData[i])) BuildTreeView(item, children.mData[i]);
    }
  }
  // A node of the host's that is named as the placeholder is taken for it,
  // and its item goes with those below it, the selection perhaps among them.
  TakeAway(this, mTree, mPropertyList, first);
}

void SceneBrowserDlg::OnTvnItemexpandingTree(NMHDR* header, LRESULT* result) {
  ExpandItem(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
  *result = 0;
}

void SceneBrowserDlg::OnNMDblClickBrowserTree(NMHDR*, LRESULT* result) {
  ExpandItem(SelectedItem(mTree));
  *result = 0;
}

void SceneBrowserDlg::OnTvnSelchangedBrowserTree(NMHDR*, LRESULT* result) {
  ::SendMessageW(mPropertyList.GetSafeHwnd(), LVM_DELETEALLITEMS, 0, 0);
  if (SceneNode* node = NodeOf(mTree, SelectedItem(mTree))) {
    // Armed by the first selection of a node with a spatial node; it stays
    // armed until OK, close or the destructor.
    if (!mDrawBoxCB && node->QelEntity()) mDrawBoxCB = &SceneBrowserDlg::DrawBoundingBox;
    int row = 0;
    const SceneNode::AttributeList& rows = node->Attributes();
    for (int i = 0; i < rows.mCount; ++i) BuildPropertiesView(row, rows.mData[i]);
  }
  if (mRenderCB) mRenderCB(mParent);
  *result = 0;
}

void SceneBrowserDlg::BuildPropertiesView(int& row, Attribute* attribute) {
  // A row that its host destroyed while a copy still lists it is passed over.
  if (!SceneOwnership::Alive(attribute)) return;
  mPropertyList.InsertItem(row, attribute->mName.ToChars());
  mPropertyList.SetItemText(row, 1, attribute->mValue.ToChars());
  ++row;
  const auto& nested = attribute->mSubAttributes;
  for (int i = 0; i < nested.mCount; ++i) BuildPropertiesView(row, nested.mData[i]);
}

void SceneBrowserDlg::DrawBoundingBox(Qel::Devices::ADrawContext& context) {
  SceneNode* node = NodeOf(mTree, SelectedItem(mTree));
  if (node && node->QelEntity()) node->DrawBoundingBox(context);
}

void SceneBrowserDlg::OnBnClickedLogicalSceneRadio() {
  mLogical = IsChecked(m_hWnd, IDC_LOGICAL_SCENE_RADIO);
  RebuildTreeView();
}

void SceneBrowserDlg::OnBnClickedSpatialRadio() {
  mLogical = !IsChecked(m_hWnd, IDC_SPATIAL_RADIO);
  RebuildTreeView();
}

void SceneBrowserDlg::RebuildTreeView() {
  ::SendMessageW(mTree.GetSafeHwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  // The items that showed them are gone: the root's list forgets its
  // children, and what the items' openings made goes to another dialog that
  // shows it, or is freed.
  if (mRoot) mRoot->Children().mCount = 0;
  SceneOwnership::HandOverOrFree(this, mRoot);
  ::SendMessageW(mPropertyList.GetSafeHwnd(), LVM_DELETEALLITEMS, 0, 0);
  CreateRootItem();
}

void SceneBrowserDlg::OnOK() {
  CDialog::OnOK();
  mDrawBoxCB = nullptr;
}

void SceneBrowserDlg::OnClose() {
  if (mParent && mParent->GetSafeHwnd()) {
    CloseUnderway close{this, false, gClosesUnderway};
    gClosesUnderway = &close;
    ::SendMessageW(mParent->GetSafeHwnd(), kClosedMessage, kClosedWParam, 0);
    gClosesUnderway = close.outer;
    if (close.destroyed) return;  // by the parent: nothing is left to close
  }
  Default();
  mDrawBoxCB = nullptr;
}

void SceneBrowserDlg::OnPaint() { CDialog::OnPaint(); }

void SceneOwnership::DialogItems::NodeGone(SceneBrowserDlg& dialog, HTREEITEM item, const SceneNode* node) {
  // The draw-box callback keeps its state and draws the selection, if any.
  TakeAway(&dialog, dialog.mTree, dialog.mPropertyList, item);
  if (node == dialog.mRoot) dialog.mRoot = nullptr;
}

}  // namespace Qel::Utilities
