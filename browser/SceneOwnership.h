// Who frees what the scene tree makes, kept beside the nodes so that the
// exported SceneNode and SceneBrowserDlg keep the layouts their hosts were
// built against:
//   - how many nodes hold each world iterator, so that an iterator shared by
//     copies of a node is released once, by the last to let go of it;
//   - every node alive, so that nothing the browser frees stays in the list
//     of a node that outlives it;
//   - which items of which dialog show each node, so that a node destroyed
//     by anyone else takes its items with it, and so that nothing a dialog
//     still shows is freed;
//   - which dialog owns each node and row that ExpandChild made while a
//     dialog opened an item. A dialog owns its root, what its openings made
//     and what other dialogs handed it. When its items go (a rebuild keeps
//     the root; the destructor does not), it hands each node it owns that
//     another dialog still shows to that dialog, with the node's rows, and
//     frees the rest, taking them out of the lists of every node that stays.
//     What ExpandChild makes at a host's own call is recorded nowhere: it is
//     the host's to delete. A node or row destroyed by someone else is
//     forgotten, so that it is never freed twice; the rows of such a node
//     stay with the dialog that owned it.
// Used only by the browser's own code, on the dialog's thread; nothing is
// locked.
#pragma once

#include "Windows/CommCtrl.h"

namespace Qel::Objects {
class IWorldIterator;
}  // namespace Qel::Objects

namespace Qel::Utilities {

class Attribute;
class SceneBrowserDlg;
class SceneNode;

namespace SceneOwnership {

// One more holder of `iterator` (null: nothing).
void Hold(Qel::Objects::IWorldIterator* iterator);
// One holder fewer; the last one releases the iterator (null: nothing).
void LetGo(Qel::Objects::IWorldIterator* iterator);

// A node or row constructed.
void Born(SceneNode* node);
void Born(Attribute* row);
// Whether a node or row is alive: a list may still hold one that its host
// destroyed (a copy of a node shares its children and rows), and what is
// not alive is never read.
bool Alive(const SceneNode* node);
bool Alive(const Attribute* row);
// A node or row being destroyed: no dialog frees it again, no item shows
// it any more.
void Forget(SceneNode* node);
void Forget(Attribute* row);

// While one lives, what ExpandChild makes is `dialog`'s; the dialog it stood
// in for comes back when it goes.
class MadeFor {
 public:
  explicit MadeFor(SceneBrowserDlg* dialog);
  ~MadeFor();
  MadeFor(const MadeFor&) = delete;
  MadeFor& operator=(const MadeFor&) = delete;

 private:
  SceneBrowserDlg* mOuter;
};

// A node that ExpandChild has just made, and a row just made for `node`:
// the dialog they are made for, if any, owns them.
void Made(SceneNode* node);
void Made(Attribute* row, SceneNode* node);

// `dialog` owns `root` from now on, with the rows that were made for it,
// whoever owned them before (null: nothing).
void TakeRoot(SceneBrowserDlg* dialog, SceneNode* root);

// `item` of `dialog` shows `node` now, or no longer (null node: nothing).
void Shows(SceneBrowserDlg* dialog, HTREEITEM item, SceneNode* node);
void Unshows(SceneBrowserDlg* dialog, HTREEITEM item, SceneNode* node);

// No item of `dialog` shows anything any more. Every node it owns but
// `keep` goes, with its rows, to another dialog that shows it, or is freed,
// and so are the rows whose node is gone, but for those that `keep` or a
// node that another dialog shows still lists (a copy shares the rows of the
// node it was made from): those stay, the dialog's or the other's.
void HandOverOrFree(SceneBrowserDlg* dialog, SceneNode* keep);

// What a dialog does when a node that one of its items shows is destroyed
// by someone else; defined with the dialog, whose parts it reaches.
struct DialogItems {
  // Takes `item` away, with the items below it, which tell `Unshows`.
  static void NodeGone(SceneBrowserDlg& dialog, HTREEITEM item, const SceneNode* node);
};

}  // namespace SceneOwnership

}  // namespace Qel::Utilities
