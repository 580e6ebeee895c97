// Who frees what the scene tree makes, kept beside the nodes so that the
// exported SceneNode and SceneBrowserDlg keep the layouts their hosts were
// built against:
//   - how many nodes hold each world iterator, so that an iterator shared by
//     copies of a node is released once, by the last to let go of it;
//   - which dialog made each node and row. What ExpandChild makes while a
//     dialog opens an item is that dialog's: it frees it when it rebuilds its
//     tree and when it is destroyed, wherever the host has moved it since. A
//     node or row destroyed before then is forgotten, so that it is never
//     freed twice. What ExpandChild makes at a host's own call is recorded
//     nowhere: it is the host's to delete.
// Used only by the browser's own code, on the dialog's thread; nothing is
// locked.
#pragma once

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

// While one lives, what ExpandChild makes is `dialog`'s; the dialog it stood
// in for comes back when it goes.
class MadeFor {
 public:
  explicit MadeFor(const SceneBrowserDlg* dialog);
  ~MadeFor();
  MadeFor(const MadeFor&) = delete;
  MadeFor& operator=(const MadeFor&) = delete;

 private:
  const SceneBrowserDlg* mOuter;
};

// A node or row that ExpandChild has just made: the dialog it is made for,
// if any, takes it.
void Made(SceneNode* node);
void Made(Attribute* row);
// A node or row being destroyed: no dialog frees it again.
void Forget(SceneNode* node);
void Forget(Attribute* row);
// Deletes every node and row that `dialog` made and that is still alive.
void FreeAll(const SceneBrowserDlg* dialog);

}  // namespace SceneOwnership

}  // namespace Qel::Utilities
