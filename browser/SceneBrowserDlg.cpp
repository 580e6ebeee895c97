// The scene browser dialog: creation, the tree that opens on demand, the
// property list, the view switch, the callbacks and the close message.
#include "browser/SceneBrowserDlg.h"

#include <algorithm>
#include <vector>

#include "browser/SceneHolds.h"
#include "browser/SceneText.h"

namespace Qel::Utilities {

namespace {

// The text of the child that marks an item not opened yet.
constexpr const wchar_t* kPlaceholder = L"Dummy";

// The item data is the plain address of a node the tree does not own, so an item must not be read
// through NodeOf once its node is freed.
LPARAM ItemData(const SceneNode* node) { return reinterpret_cast<LPARAM>(node); }

// Null both for no item and for an item whose stored node is null, such as the root item of a
// dialog built without a root.
SceneNode* NodeOf(const CTreeCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<SceneNode*>(tree.GetItemData(item)) : nullptr;
}

HTREEITEM SelectedItem(const CTreeCtrl& tree) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree.GetSafeHwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool IsChecked(HWND dialog, int buttonId) {
  return ::SendMessageW(::GetDlgItem(dialog, buttonId), BM_GETCHECK, 0, 0) == BST_CHECKED;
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
  SceneHolds::Adopt(root);
  SceneHolds::Opened(*this);
  Create(IDD_SCENE_BROWSER, parent);
}

SceneBrowserDlg::~SceneBrowserDlg() {
  for (CloseUnderway* close = gClosesUnderway; close; close = close->outer)
    if (close->dialog == this) close->destroyed = true;
  mDrawBoxCB = nullptr;
  SceneHolds::Closed(*this);
  LetGoOfTree();
  SceneHolds::LetGo({mRoot});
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
  // The base call runs DoDataExchange, which attaches mTree and mPropertyList to their controls;
  // everything below needs them attached.
  CDialog::OnInitDialog();
  RECT rect{};
  ::GetWindowRect(mPropertyList.GetSafeHwnd(), &rect);
  const int width = rect.right - rect.left;
  // Multiplying first keeps the integer division useful: a width of 475 gives 2375 / 12 = 197, and
  // the second column takes the remaining 278, so no pixel is lost to rounding.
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
  Show(item, mRoot);
  mTree.InsertItem(TVIF_TEXT, kPlaceholder, 0, 0, 0, 0, 0, item, TVI_LAST);
}

void SceneBrowserDlg::BuildTreeView(HTREEITEM parent, SceneNode* node) {
  HTREEITEM item = mTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, TextOf(node->Name()), 0, 1, 0, 0, 0,
                                    parent, TVI_LAST);
  mTree.SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, ItemData(node));
  Show(item, node);
  mTree.InsertItem(TVIF_TEXT, kPlaceholder, 0, 0, 0, 0, 0, item, TVI_LAST);
}

void SceneBrowserDlg::ExpandItem(HTREEITEM item) {
  // With no item, as when nothing is selected, there is nothing to open.
  if (!item) return;
  auto first = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(mTree.GetSafeHwnd(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
  if (!first || mTree.GetItemText(first).Compare(kPlaceholder) != 0) return;
  if (SceneNode* node = NodeOf(mTree, item)) {
    const int before = node->ChildCount();
    node->ExpandChild(node->WorldIterator(), mLogical);
    SceneHolds::MadeBy(*node, before);
    const SceneNode::NodeList& children = node->Children();
    for (int i = 0; i < children.mCount; ++i) BuildTreeView(item, children.mData[i]);
  }
  // A node of the host's that is named as the placeholder is taken for it,
  // and its item goes with those below it, the selection perhaps among them.
  TakeAway(first);
}

// Sent before a collapse as well as before an expansion; a result of 0 lets either go ahead.
void SceneBrowserDlg::OnTvnItemexpandingTree(NMHDR* header, LRESULT* result) {
  ExpandItem(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
  *result = 0;
}

void SceneBrowserDlg::OnNMDblClickBrowserTree(NMHDR*, LRESULT* result) {
  ExpandItem(SelectedItem(mTree));
  *result = 0;
}

void SceneBrowserDlg::OnTvnSelchangedBrowserTree(NMHDR*, LRESULT* result) {
  ClearList();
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
  ShowRow(row, *attribute);
  mListed.push_back(attribute);
  ++attribute->mListed;
  ++row;
  const auto& nested = attribute->mSubAttributes;
  for (int i = 0; i < nested.mCount; ++i) BuildPropertiesView(row, nested.mData[i]);
}

void SceneBrowserDlg::DrawBoundingBox(Qel::Devices::ADrawContext& context) {
  SceneNode* node = NodeOf(mTree, SelectedItem(mTree));
  // The callback stays armed when the selection moves on, so each call checks again;
  // SceneNode::DrawBoundingBox uses the spatial node without testing it.
  if (node && node->QelEntity()) node->DrawBoundingBox(context);
}

void SceneBrowserDlg::OnBnClickedLogicalSceneRadio() {
  mLogical = IsChecked(m_hWnd, IDC_LOGICAL_SCENE_RADIO);
  RebuildTreeView();
}

void SceneBrowserDlg::OnBnClickedSpatialRadio() {
  // Negated because mLogical is false for the spatial view. The automatic button has already
  // changed its state when the click arrives.
  mLogical = !IsChecked(m_hWnd, IDC_SPATIAL_RADIO);
  RebuildTreeView();
}

void SceneBrowserDlg::RebuildTreeView() {
  // What the items' openings made goes when no other dialog shows it, and
  // leaves the lists it was made in; the rest of the root's children stay.
  LetGoOfTree();
  CreateRootItem();
}

void SceneBrowserDlg::OnOK() {
  CDialog::OnOK();
  // DrawBoxCB returns null from here until a node with a spatial node is selected again.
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

void SceneBrowserDlg::Show(HTREEITEM item, SceneNode* node) {
  if (!node) return;
  mItems.emplace(node, item);
  SceneHolds::Hold(node);
}

bool SceneBrowserDlg::Unshow(SceneNode* node, HTREEITEM item) {
  auto [from, to] = mItems.equal_range(node);
  auto shown = std::find_if(from, to, [item](const auto& entry) { return entry.second == item; });
  if (shown == to) return false;
  mItems.erase(shown);
  return true;
}

void SceneBrowserDlg::TakeAway(HTREEITEM item) {
  const HTREEITEM selected = SelectedItem(mTree);
  bool selectionGoes = false;
  std::vector<SceneNode*> nodes;
  std::vector<HTREEITEM> below{item};
  while (!below.empty()) {
    const HTREEITEM each = below.back();
    below.pop_back();
    selectionGoes |= each == selected;
    if (SceneNode* node = NodeOf(mTree, each); node && Unshow(node, each)) nodes.push_back(node);
    for (HTREEITEM child = mTree.GetChildItem(each); child; child = mTree.GetNextSiblingItem(child))
      below.push_back(child);
  }
  // The tree deletes a selected item without a notification, so a selection
  // that goes with them lists nothing; one that moved elsewhere was listed
  // when it moved.
  ::SendMessageW(mTree.GetSafeHwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  if (selectionGoes && !SelectedItem(mTree)) ClearList();
  SceneHolds::LetGo(std::move(nodes));
}

void SceneBrowserDlg::LetGoOfTree() {
  ::SendMessageW(mTree.GetSafeHwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  ClearList();
  std::vector<SceneNode*> nodes;
  nodes.reserve(mItems.size());
  for (const auto& [node, item] : mItems) nodes.push_back(node);
  mItems.clear();
  SceneHolds::LetGo(std::move(nodes));
}

void SceneBrowserDlg::ClearList() {
  ::SendMessageW(mPropertyList.GetSafeHwnd(), LVM_DELETEALLITEMS, 0, 0);
  for (Attribute* row : mListed) --row->mListed;
  mListed.clear();
}

void SceneBrowserDlg::ShowRow(int row, const Attribute& attribute) {
  mPropertyList.InsertItem(row, attribute.mName.ToChars());
  mPropertyList.SetItemText(row, 1, attribute.mValue.ToChars());
}

void SceneBrowserDlg::ForgetNode(SceneNode& node) {
  // One at a time: taking an item away takes the items below it too, which
  // may show the node as well.
  for (auto shown = mItems.find(&node); shown != mItems.end(); shown = mItems.find(&node)) {
    const HTREEITEM item = shown->second;
    // Forgotten first, also when it went with the tree's window (the host
    // destroyed the dialog's window); the node's holds no longer matter.
    mItems.erase(shown);
    TakeAway(item);
  }
  if (mRoot == &node) mRoot = nullptr;
}

void SceneBrowserDlg::ForgetRow(Attribute& row) {
  const auto lines = std::erase(mListed, &row);
  if (lines == 0) return;
  row.mListed -= static_cast<std::int32_t>(lines);
  // The rows that stay, without reading the node's list, which may still
  // hold what its host is deleting.
  ::SendMessageW(mPropertyList.GetSafeHwnd(), LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < mListed.size(); ++i) ShowRow(static_cast<int>(i), *mListed[i]);
}

}  // namespace Qel::Utilities
