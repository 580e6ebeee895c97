// The tree that the scene browser shows: one SceneNode per spatial node of
// the graphics system, with the node's label, kind, property rows and the
// world iterator over the spatial nodes below it.
//
// The host builds the root (name, spatial node, world iterator) and every
// node below it is made on demand by ExpandChild, which fills each new node's
// property rows once. Ownership:
//   - a node holds its world iterator and releases it when it is replaced or
//     the node is destroyed; copies of a node hold the same iterator, which
//     is released once, when the last node holding it lets go;
//   - a node deletes none of its children and none of its rows, so that
//     copies (which share them), children moved to another node and nodes
//     outliving their parent stay sound;
//   - what ExpandChild makes while a browser dialog opens an item, nodes
//     and rows, is that dialog's, as its root is. When it rebuilds its tree
//     (keeping the root) or is destroyed, it hands what another dialog still
//     shows to that dialog, with the node's rows, and frees the rest, which
//     leaves the lists of every node that stays, the host's own included;
//   - what ExpandChild makes at a host's own call is the host's to delete,
//     nodes and rows alike, and so is whatever a host adds itself;
//   - a node or row that a host deletes itself is forgotten by every
//     dialog, so it is never freed twice, and the items that showed the node
//     go with it (SceneBrowserDlg.h); a list that still holds it (a copy's,
//     which shares the lists of the node it was made from) is read past it.
// Everything runs on the thread of the browser dialog; nothing is locked.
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

// One property row: a name, a value text and nested rows (every row that
// this library makes has none).
class Attribute {
 public:
  Attribute(const wchar_t* name, const wchar_t* value);
  // Memberwise. Exported, so that a host can copy a row and list the copy.
  QDU_EXPORT Attribute(const Attribute& source);
  Attribute& operator=(const Attribute& source) = default;
  // Exported, so that a host can delete a row; no dialog frees it again.
  QDU_EXPORT ~Attribute();

  Qel::Objects::KString mName;
  Qel::Objects::KString mValue;
  Qel::Objects::_ArrayList<Attribute*, Qel::Objects::NoLifetime<Attribute*>> mSubAttributes;
};

class QDU_EXPORT SceneNode {
 public:
  using NodeList = Qel::Objects::_ArrayList<SceneNode*, Qel::Objects::NoLifetime<SceneNode*>>;
  using AttributeList = Qel::Objects::_ArrayList<Attribute*, Qel::Objects::NoLifetime<Attribute*>>;

  explicit SceneNode(SceneNode* parent);
  // Empties both lists and lets go of the iterator; deletes no child and no
  // row.
  ~SceneNode();
  // Memberwise: the lists share the source's children and rows; the copy
  // holds the source's iterator as well.
  SceneNode(const SceneNode& source);
  SceneNode& operator=(const SceneNode& source);

  // Appends; a failed growth drops the child unreported.
  void AddChild(SceneNode* child);
  // Removes the first entry equal to child, keeping the others in order;
  // deletes nothing.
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

};

}  // namespace Qel::Utilities
