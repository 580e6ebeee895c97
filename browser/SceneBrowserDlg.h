// SceneBrowserDlg: the modeless "Scene Graph Browser" dialog in which a host
// inspects a scene. A tree of SceneNode objects that grows as items are
// opened, a two-column list of the selected node's rows, and two radio
// buttons that switch between the logical scene graph and the spatial
// structure.
//
// The host constructs the dialog with the root node, which the dialogs keep
// from then on, and shows it. The nodes and rows that opening items makes
// are theirs too. Each item holds the node it shows and the dialog holds its
// root; a rebuild of the tree (a view switch) lets go of the items, the
// destructor of them and the root, and what no dialog holds any more is
// deleted and leaves the list of the node it was made under (SceneNode.h).
// A node that the host destroys takes the items that show it away, in every
// dialog, with the items below them; if the selection goes with them, the
// list empties and the draw-box callback, armed or not, has nothing to draw.
// A row that the host destroys leaves every property list that shows it.
//
// While a node with a spatial node is selected the host can draw that node's
// world box by calling, from its render loop, the member that DrawBoxCB()
// hands out; the dialog calls the host's render callback whenever the tree
// reports a change of selection (not when the selection goes with items
// that a deletion or a view switch takes away: the list then empties, and
// the host's next frame draws no box). Closing the dialog sends WM_USER + 5
// (wParam 5, lParam 0) to the parent window.
//
// Everything, the callbacks and the destructor included, runs on the thread
// that owns the dialog window.
#pragma once

#include <unordered_map>
#include <vector>

#include "Export.h"
#include "MFC/AfxCmn.h"
#include "QelDevices/Services.h"
#include "browser/Resource.h"
#include "browser/SceneNode.h"

namespace Qel::Utilities {

class QDU_EXPORT SceneBrowserDlg : public CDialog {
  DECLARE_DYNAMIC(SceneBrowserDlg)
  // Tells the dialog of nodes and rows destroyed elsewhere.
  friend struct SceneHolds;

 public:
  using DrawBoxCallback = void (SceneBrowserDlg::*)(Qel::Devices::ADrawContext&);
  using RenderCallback = void (*)(CWnd*);

  // The message the parent gets when the dialog is closed.
  static constexpr UINT kClosedMessage = WM_USER + 5;
  static constexpr WPARAM kClosedWParam = 5;

  // Creates the dialog window at once, hidden.
  SceneBrowserDlg(SceneNode* root, CWnd* parent);
  // Lets go of the root and of every item's node: what no other dialog
  // holds is deleted.
  ~SceneBrowserDlg() override;

  // DrawBoundingBox while armed (after a node with a spatial node was
  // selected), else null.
  DrawBoxCallback DrawBoxCB();
  // Null removes the callback.
  void RenderCB(RenderCallback callback);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPaint();
  afx_msg void OnClose();
  afx_msg void OnNMDblClickBrowserTree(NMHDR* header, LRESULT* result);
  afx_msg void OnTvnSelchangedBrowserTree(NMHDR* header, LRESULT* result);
  afx_msg void OnTvnItemexpandingTree(NMHDR* header, LRESULT* result);
  afx_msg void OnBnClickedLogicalSceneRadio();
  afx_msg void OnBnClickedSpatialRadio();

  // The draw-box callback: the selected node's world box, if it has one.
  void DrawBoundingBox(Qel::Devices::ADrawContext& context);
  // Lists `attribute` at `row` and its nested rows after it, advancing `row`
  // past them.
  void BuildPropertiesView(int& row, Attribute* attribute);
  // Back to a collapsed root in the current view.
  void RebuildTreeView();
  // An item for `node` under `parent`, with a placeholder child.
  void BuildTreeView(HTREEITEM parent, SceneNode* node);
  // Opens an item once: replaces its placeholder by the node's children.
  void ExpandItem(HTREEITEM item);
  void CreateRootItem();

  CWnd* mParent;
  CListCtrl mPropertyList;  // IDC_PROPERTY_LIST
  CTreeCtrl mTree;          // IDC_BROWSER_TREE
  SceneNode* mRoot;         // held; null once destroyed elsewhere
  bool mLogical = true;     // false: the spatial structure
  DrawBoxCallback mDrawBoxCB = nullptr;
  RenderCallback mRenderCB = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  // `item` shows `node` (null: nothing), which it holds until it goes.
  void Show(HTREEITEM item, SceneNode* node);
  // `item` shows `node` no more; false when it did not. The caller lets go.
  bool Unshow(SceneNode* node, HTREEITEM item);
  // Takes `item` away with the items below it and lets go of their nodes.
  void TakeAway(HTREEITEM item);
  // Takes every item away and empties the property list.
  void LetGoOfTree();
  // Empties the property list.
  void ClearList();
  // Line `row` of the property list shows `attribute`.
  void ShowRow(int row, const Attribute& attribute);
  // What the host destroyed: a node that the dialog shows or holds as its
  // root, a row that its list shows.
  void ForgetNode(SceneNode& node);
  void ForgetRow(Attribute& row);

  std::unordered_multimap<SceneNode*, HTREEITEM> mItems;  // the items that show each node
  std::vector<Attribute*> mListed;                        // the rows the list shows, in its order
};

}  // namespace Qel::Utilities
