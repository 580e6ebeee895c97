// SceneBrowserDlg: the modeless "Scene Graph Browser" dialog in which a host
// inspects a scene. A tree of SceneNode objects that grows as items are
// opened, a two-column list of the selected node's rows, and two radio
// buttons that switch between the logical scene graph and the spatial
// structure.
//
// The host constructs the dialog with the root node, which the dialog owns
// from then on, and shows it. The nodes and rows that opening items makes
// are the dialog's too. A rebuild of the tree (a view switch) lets go of
// them, and the destructor of them and the root: what another dialog still
// shows goes to that dialog, the rest is freed and leaves the child and row
// lists of every node that stays (SceneNode.h). A node that the host
// destroys takes the items that show it away, in every dialog, with the
// items below them; if the selection goes with them, the list empties and
// the draw-box callback, armed or not, has nothing to draw.
//
// While a node with a spatial node is selected the host can draw that node's
// world box by calling, from its render loop, the member that DrawBoxCB()
// hands out; the dialog calls the host's render callback whenever the
// selection changes. Closing the dialog sends WM_USER + 5 (wParam 5,
// lParam 0) to the parent window.
//
// Everything, the callbacks and the destructor included, runs on the thread
// that owns the dialog window.
#pragma once

#include "Export.h"
#include "MFC/AfxCmn.h"
#include "QelDevices/Services.h"
#include "browser/Resource.h"
#include "browser/SceneNode.h"

namespace Qel::Utilities {

namespace SceneOwnership {
struct DialogItems;
}  // namespace SceneOwnership

class QDU_EXPORT SceneBrowserDlg : public CDialog {
  DECLARE_DYNAMIC(SceneBrowserDlg)
  // Takes away the items of a node destroyed elsewhere.
  friend struct SceneOwnership::DialogItems;

 public:
  using DrawBoxCallback = void (SceneBrowserDlg::*)(Qel::Devices::ADrawContext&);
  using RenderCallback = void (*)(CWnd*);

  // The message the parent gets when the dialog is closed.
  static constexpr UINT kClosedMessage = WM_USER + 5;
  static constexpr WPARAM kClosedWParam = 5;

  // Creates the dialog window at once, hidden.
  SceneBrowserDlg(SceneNode* root, CWnd* parent);
  // Lets go of the root and of every node and row that opening items made:
  // hands what another dialog shows to it, frees the rest.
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
  SceneNode* mRoot;         // owned; null once destroyed elsewhere
  bool mLogical = true;     // false: the spatial structure
  DrawBoxCallback mDrawBoxCB = nullptr;
  RenderCallback mRenderCB = nullptr;

  DECLARE_MESSAGE_MAP()

};

}  // namespace Qel::Utilities
