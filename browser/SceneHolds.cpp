// The holds of the browser's dialogs on scene nodes and rows, the deletion of
// what the dialogs keep once nothing holds it, and the list of open dialogs.
#include "browser/SceneHolds.h"

#include <algorithm>

#include "browser/SceneBrowserDlg.h"

namespace Qel::Utilities {

namespace {

// The holds of a node that is being deleted, so that the lists it leaves can
// tell it from the nodes that stay.
constexpr std::int32_t kGoing = -1;

// Made on first use and never destroyed, so that a node destroyed while the
// process ends still finds it.
std::vector<SceneBrowserDlg*>& OpenDialogs() {
  static auto* const dialogs = new std::vector<SceneBrowserDlg*>;
  return *dialogs;
}

}  // namespace

bool SceneHolds::MadeIn(const SceneNode& child, const SceneNode& maker) {
  return child.mKeeper == Keeper::kDialogMade && child.mParent == &maker;
}

void SceneHolds::Orphan(SceneNode& maker) {
  const SceneNode::NodeList& children = maker.mChildren;
  for (int i = 0; i < children.mCount; ++i) Unlisted(maker, *children.mData[i]);
  maker.mMadeHere = false;
}

void SceneHolds::LetGo(std::vector<SceneNode*> nodes) {
  std::vector<SceneNode*> going;
  for (SceneNode* node : nodes) {
    if (node && --node->mHolds == 0 && node->mKeeper != Keeper::kHost) going.push_back(node);
  }
  if (going.empty()) return;

  std::vector<SceneNode*> makers;
  for (SceneNode* node : going) {
    node->mHolds = kGoing;
    if (node->mKeeper == Keeper::kDialogMade && node->mParent) makers.push_back(node->mParent);
  }
  std::sort(makers.begin(), makers.end());
  makers.erase(std::unique(makers.begin(), makers.end()), makers.end());
  // A maker left with nothing that an opening made there is as one that no
  // dialog has met.
  for (SceneNode* maker : makers) {
    SceneNode::NodeList& children = maker->mChildren;
    int kept = 0;
    bool madeHere = false;
    for (int i = 0; i < children.mCount; ++i) {
      SceneNode* child = children.mData[i];
      if (child->mHolds == kGoing) continue;
      children.mData[kept++] = child;
      madeHere |= MadeIn(*child, *maker);
    }
    children.mCount = kept;
    maker->mMadeHere = madeHere;
  }
  // Every list is whole before anything goes: what an opening made in a
  // node that goes and that lives on forgets it.
  for (SceneNode* node : going)
    if (node->mMadeHere) Orphan(*node);
  // In the order of their addresses, which the allocator takes back faster
  // than the order of a table (a fifth less time at 10^5 nodes).
  std::sort(going.begin(), going.end());
  for (SceneNode* node : going) {
    if (node->mKeeper == Keeper::kDialogMade) {
      SceneNode::AttributeList& rows = node->mAttributes;
      for (int i = 0; i < rows.mCount; ++i) delete rows.mData[i];
      rows.mCount = 0;
    }
    node->mHolds = 0;
    node->mKeeper = Keeper::kHost;
    delete node;
  }
}

void SceneHolds::Adopt(SceneNode* root) {
  if (!root) return;
  if (root->mKeeper == Keeper::kHost) root->mKeeper = Keeper::kDialogRoot;
  ++root->mHolds;
}

void SceneHolds::MadeBy(SceneNode& maker, int first) {
  const SceneNode::NodeList& children = maker.mChildren;
  for (int i = first; i < children.mCount; ++i) {
    children.mData[i]->mKeeper = Keeper::kDialogMade;
    maker.mMadeHere = true;
  }
}

void SceneHolds::Unlisted(SceneNode& maker, SceneNode& child) {
  if (MadeIn(child, maker)) child.mParent = nullptr;
}

void SceneHolds::Opened(SceneBrowserDlg& dialog) { OpenDialogs().push_back(&dialog); }

void SceneHolds::Closed(SceneBrowserDlg& dialog) { std::erase(OpenDialogs(), &dialog); }

void SceneHolds::Destroyed(SceneNode& node) {
  // The host's to delete from now on, so that no dialog deletes it again
  // while it lets go.
  node.mKeeper = Keeper::kHost;
  for (SceneBrowserDlg* dialog : OpenDialogs()) dialog->ForgetNode(node);
  if (node.mMadeHere) Orphan(node);
}

void SceneHolds::Destroyed(Attribute& row) {
  for (SceneBrowserDlg* dialog : OpenDialogs()) dialog->ForgetRow(row);
}

}  // namespace Qel::Utilities
