// One browser dialog as the tests drive it on the Windows and MFC stand-ins:
// made on a root for a parent window, its controls, its items by position,
// the rows it lists and the boxes that its draw-box callback draws. Several
// can live side by side, as a host's several dialogs do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MFC/AfxCmn.h"
#include "Scene.h"
#include "Windows/User.h"
#include "browser/SceneBrowserDlg.h"

namespace BrowserTest {

using Qel::Utilities::SceneBrowserDlg;
using Qel::Utilities::SceneNode;
using Win32StandIn::TreeChildren;
using Win32StandIn::TreeItemState;

constexpr int kTree = 1001;
constexpr int kList = 1002;
constexpr int kLogical = 1003;
constexpr int kSpatial = 1004;

// Reaches what the dialog keeps to itself.
struct Peek : SceneBrowserDlg {
  static DrawBoxCallback DrawBoundingBoxMember() { return &Peek::DrawBoundingBox; }
  static bool Logical(const SceneBrowserDlg& dialog) { return dialog.*(&Peek::mLogical); }
};

// A tree item: its text, its data and the texts of its children.
struct Item {
  std::wstring text;
  LPARAM data;
  std::vector<std::wstring> children;
};

inline std::vector<Item> ItemsUnder(HWND tree, HTREEITEM parent) {
  std::vector<Item> items;
  for (HTREEITEM handle : TreeChildren(tree, parent)) {
    TreeItemState state;
    Win32StandIn::TreeItem(tree, handle, state);
    Item item{state.text, state.data, {}};
    for (HTREEITEM child : TreeChildren(tree, handle)) {
      TreeItemState childState;
      Win32StandIn::TreeItem(tree, child, childState);
      item.children.push_back(childState.text);
    }
    items.push_back(item);
  }
  return items;
}

inline std::vector<std::wstring> Texts(const std::vector<Item>& items) {
  std::vector<std::wstring> texts;
  for (const Item& item : items) texts.push_back(item.text);
  return texts;
}

// The label of the item that shows `node`, written out by hand.
inline std::wstring Label(ISpatialNode& node) {
  if (auto* render = dynamic_cast<Qel::Graphics::ARenderNode*>(&node))
    return AddressText(&node) + render->TypeID()->Text();
  return AddressText(&node) + L"ISpatialCell";
}

inline std::vector<std::wstring> Labels(std::initializer_list<ISpatialNode*> nodes) {
  std::vector<std::wstring> labels;
  for (ISpatialNode* node : nodes) labels.push_back(Label(*node));
  return labels;
}

struct DialogDriver {
  // The dialog on `root` (its own from then on) for `parent`.
  void Open(SceneNode* root, CWnd* parent) {
    dialog = std::make_unique<SceneBrowserDlg>(root, parent);
    window = dialog->GetSafeHwnd();
    tree = ::GetDlgItem(window, kTree);
    list = ::GetDlgItem(window, kList);
  }

  HTREEITEM RootItem() const {
    std::vector<HTREEITEM> top = TreeChildren(tree, TVI_ROOT);
    return top.size() == 1 ? top[0] : nullptr;
  }
  HTREEITEM ChildItem(HTREEITEM parent, std::size_t i) const {
    std::vector<HTREEITEM> children = TreeChildren(tree, parent);
    return i < children.size() ? children[i] : nullptr;
  }
  std::vector<std::wstring> TextsUnder(HTREEITEM parent) const { return Texts(ItemsUnder(tree, parent)); }
  Rows ListRows() const {
    Rows rows;
    for (int i = 0; i < Win32StandIn::ListRowCount(list); ++i)
      rows.emplace_back(Win32StandIn::ListText(list, i, 0), Win32StandIn::ListText(list, i, 1));
    return rows;
  }
  SceneNode& NodeOf(HTREEITEM item) const {
    TreeItemState state;
    Win32StandIn::TreeItem(tree, item, state);
    return *reinterpret_cast<SceneNode*>(state.data);
  }
  // What the host's frame does: calls the draw-box callback when it is armed.
  void Draw() {
    if (SceneBrowserDlg::DrawBoxCallback callback = dialog->DrawBoxCB()) (dialog.get()->*callback)(context);
  }
  std::vector<std::vector<double>> DrawnBoxes() const {
    std::vector<std::vector<double>> boxes;
    for (const auto& drawn : Qel::Devices::Sys::mDrawManager->DrawnBoxes()) {
      EXPECT_EQ(drawn.context, &context);
      EXPECT_EQ(std::vector<float>(drawn.colour, drawn.colour + 4), (std::vector<float>{1, 0, 0, 1}));
      boxes.emplace_back(drawn.box, drawn.box + 6);
    }
    return boxes;
  }
  // The boxes that one frame draws.
  std::vector<std::vector<double>> DrawFrame() {
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
    Draw();
    return DrawnBoxes();
  }
  bool Armed() { return dialog->DrawBoxCB() == Peek::DrawBoundingBoxMember(); }
  void ClickRadio(int id) { Win32StandIn::Click(::GetDlgItem(window, id)); }

  std::unique_ptr<SceneBrowserDlg> dialog;
  HWND window = nullptr;
  HWND tree = nullptr;
  HWND list = nullptr;
  Qel::Devices::ADrawContext context;
};

// What a host does to delete a node that it took out of its parent: its
// rows, then the node.
inline void DeleteWithRows(SceneNode* node) {
  SceneNode::AttributeList& rows = node->Attributes();
  for (int i = 0; i < rows.mCount; ++i) delete rows.mData[i];
  rows.mCount = 0;
  delete node;
}

}  // namespace BrowserTest
