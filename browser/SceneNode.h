// The tree that the scene browser shows: one SceneNode per spatial node of
// the graphics system, with the node's label, kind, property rows and the
// world iterator over the spatial nodes below it.
//
// The host builds the root (name, spatial node, world iterator) and every
// node below it is made on demand by ExpandChild, which fills each new node's
// property rows once.
//
// Who deletes what:
//   - A node that a browser dialog's opening made (SceneBrowserDlg.h), and a
//     root given to a dialog, are the dialogs'. Such a node lives while some
//     dialog shows it in an item or holds it as its root, however many do;
//     the last one to let go deletes it, with the rows it lists if an opening
//     made it (not the rows of a host's root), and takes it out of the child
//     list of the node it was made under. A count on the node says how many
//     hold it; a node that no dialog has met costs nothing more. A root of
//     the host's need not leave the host's lists when it goes: the host takes
//     it out of them before it destroys the last dialog whose root it is.
//   - Everything else is the host's to delete: what it makes, what
//     ExpandChild makes at the host's own call, the rows it adds, but for
//     those it lists among the rows of a node that a dialog's opening made
//     (AddAttribute, or an assignment to the node): the dialogs delete such a
//     node with every row it lists then, and the rows that an assignment took
//     out of its list are the host's. A node's destructor deletes no child
//     and no row. What the host lists in a node or row that a dialog made (a
//     child it adds there or that its ExpandChild makes there, a nested row)
//     does not go with it, and the dialogs may delete that node at any view
//     switch: the host deletes such children and rows once every dialog is
//     destroyed, without taking them out of a list.
//   - A node holds its world iterator and releases it when it is replaced or
//     the node is destroyed; copies hold the same iterator, which the last of
//     them to let go releases.
//   - A copy shares its source's children and rows (the lists hold the same
//     pointers): they stay the source's, and the host reads them through a
//     copy only while they live.
// What a host that deletes a node or a row does: it takes it out of every
// list that holds it first, a copy's too (a child with RemoveChild). The
// dialogs then take away the items that show the node, with the items below
// them, and the lines that list the row. A node or row that a dialog made it
// may delete so. The dialogs delete such a node, with its rows, when the last
// of them lets go of it (a view switch, a dialog's destruction, the host's
// deletion of a node that an item above its item shows), and take the node
// out of the list it was made in alone, so no other list may hold the node or
// its rows then: a host that lists one elsewhere (AddChild, AddAttribute, or
// a copy or an assignment of a node that lists it) takes it out again before
// the user or the host can make the dialogs let go of it.
// Everything runs on the thread of the browser dialog; nothing is locked,
// and a node or row that no dialog holds, and in whose list no node lives
// that a dialog's opening made, touches nothing shared.
#pragma once

#include <cstdint>

#include "Export.h"
#include "QelDevices/Services.h"
#include "QelObjects/ObjectModel.h"
#include "QelObjects/Strings.h"
#include "containers/List.h"

namespace Qel::Graphics {
class GeometryNode;
}  // namespace Qel::Graphics

namespace Qel::Utilities {

// What a node shows.
enum class SceneNodeType : std::int32_t {
  RenderNodeType = 0,   // a render node
  SpatialCellType = 1,  // a spatial cell
};

struct SceneHolds;
class SceneBrowserDlg;

// One property row: a name, a value text and nested rows (every row that
// this library makes has none).
class Attribute {
 public:
  Attribute(const wchar_t* name, const wchar_t* value);
  // Memberwise. Exported, so that a host can copy a row and list the copy.
  QDU_EXPORT Attribute(const Attribute& source);
  QDU_EXPORT Attribute& operator=(const Attribute& source);
  // Exported, so that a host can delete a row; a dialog that lists it takes
  // its line away.
  QDU_EXPORT ~Attribute();

  Qel::Objects::KString mName;
  Qel::Objects::KString mValue;
  Qel::Objects::_ArrayList<Attribute*, Qel::Objects::NoLifetime<Attribute*>> mSubAttributes;

 private:
  friend struct SceneHolds;
  friend class SceneBrowserDlg;
  // The lines of the dialogs' property lists that show the row; each row's
  // own, never copied.
  std::int32_t mListed = 0;
};

class QDU_EXPORT SceneNode {
 public:
  using NodeList = Qel::Objects::_ArrayList<SceneNode*, Qel::Objects::NoLifetime<SceneNode*>>;
  using AttributeList = Qel::Objects::_ArrayList<Attribute*, Qel::Objects::NoLifetime<Attribute*>>;

  explicit SceneNode(SceneNode* parent);
  // Empties both lists and lets go of the iterator; deletes no child and no
  // row. A node that dialogs show leaves them first.
  ~SceneNode();
  // Memberwise: the lists share the source's children and rows; the copy
  // holds the source's iterator as well. What the dialogs hold of a node is
  // its own: a copy starts as the host's, and an assignment keeps it, with
  // the node that a dialog's opening made it under. The children that a
  // dialog's opening made in the list that an assignment replaces are no
  // longer taken out of it when the dialogs delete them.
  SceneNode(const SceneNode& source);
  SceneNode& operator=(const SceneNode& source);

  // Appends; a failed growth drops the child unreported.
  void AddChild(SceneNode* child);
  // Removes the first entry equal to child, keeping the others in order;
  // deletes nothing. A child that a dialog's opening made here is then no
  // longer taken out of this list when the dialogs delete it.
  void RemoveChild(SceneNode* child);
  int ChildCount() const;
  NodeList& Children();
  AttributeList& Attributes();
  void AddAttribute(Attribute* attribute);

  Qel::Objects::ISpatialNode* QelEntity() const;
  void QelEntity(Qel::Objects::ISpatialNode* entity);
  Qel::Objects::IWorldIterator* WorldIterator() const;
  // Holds `iterator` and lets go of a different one held before (setting the
  // one already held changes nothing).
  void WorldIterator(Qel::Objects::IWorldIterator* iterator);
  void NodeType(SceneNodeType type);
  Qel::Objects::UString* Name() const;
  void Name(Qel::Objects::UString* name);

  // Appends a child per render node that `iterator` yields and, in the
  // spatial view (logical false), per spatial cell; in the logical view the
  // members of cells, at any depth, become children of this node instead.
  // Restarts the iterator; the caller keeps it. A null iterator adds nothing.
  void ExpandChild(Qel::Objects::IWorldIterator* iterator, bool logical);
  // Draws the world box of the spatial node, opaque red. The spatial node
  // must be set.
  void DrawBoundingBox(Qel::Devices::ADrawContext& context);

 protected:
  void FillCommonAttributes();
  void FillRenderNodeAttributes();
  void FillSpatialCellAttributes();
  void FillGeometryNodeSpecificAttributes(Qel::Graphics::GeometryNode* geometry);

  NodeList mChildren;                             // display order
  // Set by ExpandChild or NodeType and read only after; it starts at the
  // first kind so that copying a node whose kind was never set is defined.
  SceneNodeType mType = SceneNodeType::RenderNodeType;
  AttributeList mAttributes;                      // display order
  Qel::Objects::ISpatialNode* mEntity = nullptr;  // the spatial node shown
  SceneNode* mParent;                             // null for a root
  Qel::Objects::UString* mName = nullptr;         // interned label, never freed here
  Qel::Objects::IWorldIterator* mWorldIterator = nullptr;

 private:
  friend struct SceneHolds;
  // Who deletes the node.
  enum class Keeper : std::uint8_t {
    kHost,        // the host; no dialog does
    kDialogRoot,  // a host's node given to a dialog as its root: the last holder, not its rows
    kDialogMade,  // made by a dialog's opening: the last holder, with its rows
  };

  // Lets go of the iterator, releasing it when no copy holds it any more.
  void LetGoOfIterator();
  // One more node holds the iterator; the count that copies share.
  int* ShareIterator() const;

  // Items of any dialog that show the node, and dialogs whose root it is.
  std::int32_t mHolds = 0;
  Keeper mKeeper = Keeper::kHost;
  bool mMadeHere = false;  // a dialog's opening made children in mChildren
  // How many nodes hold mWorldIterator, shared by copies; null while this one
  // alone does.
  mutable int* mIteratorShares = nullptr;
};

}  // namespace Qel::Utilities
