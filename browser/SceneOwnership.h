// Who frees what the scene tree makes, kept beside the nodes so that the
// exported SceneNode keeps the layout its hosts were built against:
//   - how many nodes hold each world iterator, so that an iterator shared by
//     copies of a node is released once, by the last to let go of it;
//   - per node, the child nodes that its ExpandChild made and the rows that
//     were filled in for it, freed with it (or, for the children, when the
//     browser drops them) whatever its lists hold by then.
// Used only by the browser's own code, on the dialog's thread; nothing is
// locked.
#pragma once

namespace Qel::Objects {
class IWorldIterator;
}  // namespace Qel::Objects

namespace Qel::Utilities {

class Attribute;
class SceneNode;

namespace SceneOwnership {

// One more holder of `iterator` (null: nothing).
void Hold(Qel::Objects::IWorldIterator* iterator);
// One holder fewer; the last one releases the iterator (null: nothing).
void LetGo(Qel::Objects::IWorldIterator* iterator);

// `owner` takes `child`, which its ExpandChild made.
void Adopt(const SceneNode* owner, SceneNode* child);
// `owner` takes `row`, filled in for it.
void Adopt(const SceneNode* owner, Attribute* row);

// Deletes the children that `owner` made; its child list is left as it is,
// so the caller empties it first.
void FreeChildren(const SceneNode* owner);
// Deletes everything that `owner` owns: its children and its rows.
void FreeAll(const SceneNode* owner);

}  // namespace SceneOwnership

}  // namespace Qel::Utilities
