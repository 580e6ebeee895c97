// The spatial-node operations of the graphics library's cells, render nodes
// and worlds: the interface views that QueryInterface answers, the type
// identifiers of render nodes, and the world iterators over what each class
// holds. Every iterator is a fresh object that its caller releases; it holds
// a copy of the node sequence taken when it was made.
#include <string>

#include "QelGraphics/GraphicsModel.h"
#include "rtti/TypeNames.h"

namespace Qel::Graphics {

namespace {

void AddNode(SpatialNodeList& nodes, Objects::ISpatialNode* node) {
  if (node) nodes.Add(node);
}

template <class E, class L>
void AddNodes(SpatialNodeList& nodes, const Objects::_ListBase<E, L>& list) {
  for (int i = 0; i < list.mCount; ++i) AddNode(nodes, list.mData[i]);
}

// A cell's or a render node's iterator: the nodes that its class holds, then
// those given to AddSpatialChild.
template <class N>
Objects::IWorldIterator* IterateOverMembers(const N& owner) {
  SpatialNodeList nodes;
  owner.CollectSpatialNodes(nodes);
  AddNodes(nodes, owner.SpatialChildren());
  return new Objects::NodeListIterator(nodes);
}

// QueryInterface of a class that adds the view V to those of its base B: V
// itself for V's identifier, else what B answers.
template <class V, class B>
void* ViewOf(V* self, const Objects::UString* interfaceId) {
  if (interfaceId == V::InterfaceID()) return self;
  return self->B::QueryInterface(interfaceId);
}

}  // namespace

// ---- Spatial cells. ---------------------------------------------------------

Objects::UString* ISpatialCell::InterfaceID() {
  static Objects::UString* const id = Objects::Intern(L"ISpatialCell");
  return id;
}

void* ISpatialCell::QueryInterface(const Objects::UString* interfaceId) {
  return ViewOf<ISpatialCell, ISpatialNode>(this, interfaceId);
}

bool ISpatialCell::IsCell() const { return true; }

Objects::IWorldIterator* ISpatialCell::WorldIterator() { return IterateOverMembers(*this); }

void ISpatialCell::CollectSpatialNodes(SpatialNodeList&) const {}

void BSPCell::CollectSpatialNodes(SpatialNodeList& nodes) const {
  AddNodes(nodes, mNodes);
  AddNode(nodes, mFirstChild);
  AddNode(nodes, mSecondChild);
}

void LODConsolidationCell::CollectSpatialNodes(SpatialNodeList& nodes) const {
  BSPCell::CollectSpatialNodes(nodes);
  for (int i = 0; i < mConsolidationNodeCount; ++i) AddNode(nodes, ConsolidationNode(i));
}

// ---- Render nodes. ----------------------------------------------------------

Objects::UString* ARenderNode::InterfaceID() {
  static Objects::UString* const id = Objects::Intern(L"ARenderNode");
  return id;
}

void* ARenderNode::QueryInterface(const Objects::UString* interfaceId) {
  return ViewOf<ARenderNode, ISpatialNode>(this, interfaceId);
}

Objects::IWorldIterator* ARenderNode::WorldIterator() { return IterateOverMembers(*this); }

Objects::UString* ARenderNode::TypeID() const {
  return Objects::Intern(Objects::FromUtf8(rtti::ReadableName(typeid(*this))).c_str());
}

void ARenderNode::CollectSpatialNodes(SpatialNodeList&) const {}

Objects::UString* GeometryNode::InterfaceID() {
  static Objects::UString* const id = Objects::Intern(L"GeometryNode");
  return id;
}

void* GeometryNode::QueryInterface(const Objects::UString* interfaceId) {
  return ViewOf<GeometryNode, ARenderNode>(this, interfaceId);
}

void BaseGroupNode::CollectSpatialNodes(SpatialNodeList& nodes) const {
  if (const auto* world = dynamic_cast<const AWorld*>(mWorld)) world->CollectSpatialNodes(nodes);
}

void FilterNode::CollectSpatialNodes(SpatialNodeList& nodes) const { AddNode(nodes, mCell); }

// ---- Worlds. ----------------------------------------------------------------

Objects::IWorldIterator* AWorld::WorldIterator() const {
  SpatialNodeList nodes;
  CollectSpatialNodes(nodes);
  return new Objects::NodeListIterator(nodes);
}

void AWorld::CollectSpatialNodes(SpatialNodeList&) const {}

void SingleNodeWorld::CollectSpatialNodes(SpatialNodeList& nodes) const { AddNode(nodes, mNode); }

void ConsolidatedWorld::CollectSpatialNodes(SpatialNodeList& nodes) const {
  for (BSPCell* cell : mCells) AddNode(nodes, cell);
  for (FilterNode* filter : mFilters) AddNode(nodes, filter);
  AddNodes(nodes, mRenderNodes.RenderNodes());
}

void LODConsolidatedWorld::CollectSpatialNodes(SpatialNodeList& nodes) const {
  AddNode(nodes, mCell);
  AddNode(nodes, mFirstFilter);
  AddNodes(nodes, mRenderNodes.RenderNodes());
  AddNode(nodes, mLODCell);
  AddNode(nodes, mSecondFilter);
}

void ARenderList::CollectSpatialNodes(SpatialNodeList& nodes) const {
  AddNodes(nodes, mItems);
  AddNodes(nodes, mNoCullingItems);
  AddNode(nodes, mCell);
}

void RenderSkipList::CollectSpatialNodes(SpatialNodeList& nodes) const { AddNode(nodes, mCell); }

void BaseDrawOrderWorld::CollectSpatialNodes(SpatialNodeList& nodes) const { AddNodes(nodes, mSegments); }

}  // namespace Qel::Graphics
