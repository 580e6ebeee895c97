// How the browser's dialogs hold the scene nodes they show, by the rule in
// SceneNode.h: each node counts the items and dialogs that hold it, and the
// last of them to let go of a node that the dialogs keep deletes it. Each
// row counts the property lists that show it. The only state shared between
// dialogs is the list of the open ones, which a node or row reaches only when
// it is destroyed while a dialog holds or lists it.
// Used by the browser's own code, on the dialogs' thread; nothing is locked.
#pragma once

#include <vector>

#include "browser/SceneNode.h"

namespace Qel::Utilities {

struct SceneHolds {
  // One more holder of `node` (null: nothing).
  static void Hold(SceneNode* node) {
    if (node) ++node->mHolds;
  }
  // One holder fewer of each node (nulls are passed over). A node that the
  // dialogs keep and that nothing holds any more is deleted, with its rows if
  // an opening made it, after it has left the list of the node it was made
  // under; the lists of all that go are gone through once.
  static void LetGo(std::vector<SceneNode*> nodes);
  // A dialog's root from now on: one more holder, and a host's node becomes
  // the dialogs' to delete (null: nothing).
  static void Adopt(SceneNode* root);
  // The children that `maker` lists from position `first` on were made by a
  // dialog's opening.
  static void MadeBy(SceneNode& maker, int first);
  // `child` leaves the list of `maker`: if it was made there, no later
  // deletion looks for it in that list.
  static void Unlisted(SceneNode& maker, SceneNode& child);
  // The children that an opening made in `maker`'s list and that live on
  // look for that list no longer when they go: `maker` goes, or its list is
  // replaced by an assignment.
  static void Orphan(SceneNode& maker);

  // The open dialogs, which hear of what is destroyed.
  static void Opened(SceneBrowserDlg& dialog);
  static void Closed(SceneBrowserDlg& dialog);
  // From the destructors of a node that the dialogs hold or that a dialog
  // made children in, and of a row that a dialog lists: it is the host's
  // deletion, and every dialog lets go of it.
  static void Destroyed(SceneNode& node);
  static void Destroyed(Attribute& row);

 private:
  using Keeper = SceneNode::Keeper;

  // Whether an opening made `child` in `maker`'s list.
  static bool MadeIn(const SceneNode& child, const SceneNode& maker);
};

}  // namespace Qel::Utilities
