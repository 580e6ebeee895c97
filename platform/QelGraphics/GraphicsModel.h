// Stands in for the graphics library's object model: render nodes and their
// attribute lists, text nodes, worlds, spatial cells and their iterators,
// consolidation, draw order, object managers, occurrences, dependency
// notifiers, change packets, and the procedural fragments that the graphics
// system defines on the device library's fragments (the margin fragments among
// them, which live in Qel::Utilities).
//
// Every class here is default-constructible and none is abstract, so that a
// host or a test can build any object of the model. A class has virtual
// functions exactly when the graphics library's class has them.
//
// What a class holds in a stated field order is held by public data members
// in that order (as the foundation's lists hold mData, mCount and mCapacity);
// what the graphics library hands out through an accessor is set through a
// setter of the same name. No object owns what it points to, except where a
// class says otherwise; the objects of a graph belong to whoever built it.
#pragma once

#include <cstdint>

#include <tbb/cache_aligned_allocator.h>
#include <tbb/concurrent_vector.h>

#include "QelDevices/DeviceModel.h"
#include "QelObjects/ObjectModel.h"
#include "tbb/StrictPplQueue.h"

#pragma GCC visibility push(default)

namespace Qel::Text {
class TextLODList;
}  // namespace Qel::Text

namespace Qel::Graphics {

class AttributeCache;
class BaseBucketKey;
class BaseDrawOrderWorld;
class ConsolidationBucket;
class ConsolidationItem;
class DrawOrderNodeAttachment;
class DrawZDepthSegment;
class LODConsolidatedWorld;
class LODConsolidationNode;
class ListOfChangePacket;
class ListOfNodes;
class NodeAttachment;
class OccurrenceNode;
class StyleFragment;
class StyleGraph;
class Billboard;
class Occurrence;
class ClientTraversalState;
class SingleNodeWorld;
namespace Occurrences {
class AOccurrenceNode;
}  // namespace Occurrences

// The spatial nodes that a world iterator of this library hands out, in order.
using SpatialNodeList = Objects::_ArrayList<Objects::ISpatialNode*, Objects::NoLifetime<Objects::ISpatialNode*>>;

// ---- Render nodes (QelGraphics). --------------------------------------------

// A cell of a world's spatial structure. Its world iterator hands out its
// members (render nodes and child cells), then the nodes given to
// AddSpatialChild.
class ISpatialCell : public Objects::ISpatialNode {
 public:
  // What a cell tells of itself and of the cells below it.
  struct Statistics {
    int mMemberCount = 0;
    int mTotalMemberCount = 0;
    int mTotalInteriorCellCount = 0;
    int mTotalLeafCellCount = 0;
    float mGeometricProbability = 0.0f;
    float mTotalProbabilityCost = 0.0f;
    bool mIsLeaf = true;
    int mChildCount = 0;
  };

  ~ISpatialCell() override;

  // The interned identifier of the spatial-cell view of a spatial node.
  static Objects::UString* InterfaceID();
  void* QueryInterface(const Objects::UString* interfaceId) override;
  bool IsCell() const override;
  Objects::IWorldIterator* WorldIterator() override;

  virtual int MemberCount() const { return mStatistics.mMemberCount; }
  virtual int TotalMemberCount() const { return mStatistics.mTotalMemberCount; }
  virtual int TotalInteriorCellCount() const { return mStatistics.mTotalInteriorCellCount; }
  virtual int TotalLeafCellCount() const { return mStatistics.mTotalLeafCellCount; }
  virtual float GeometricProbability() const { return mStatistics.mGeometricProbability; }
  virtual float TotalProbabilityCost() const { return mStatistics.mTotalProbabilityCost; }
  virtual bool IsLeaf() const { return mStatistics.mIsLeaf; }
  virtual int ChildCount() const { return mStatistics.mChildCount; }
  void SetStatistics(const Statistics& statistics) { mStatistics = statistics; }

  // Appends the cell's own members to nodes, in iteration order.
  virtual void CollectSpatialNodes(SpatialNodeList& nodes) const;

 private:
  Statistics mStatistics;
};

class ARenderNode : public Objects::ISpatialNode, public Objects::ARefCounted {
 public:
  // Bits of the flag word.
  static constexpr std::uint32_t kHidden = 0x1;
  static constexpr std::uint32_t kConsolidated = 0x10;

  ~ARenderNode() override;

  // The interned identifier of the render-node view of a spatial node.
  static Objects::UString* InterfaceID();
  void* QueryInterface(const Objects::UString* interfaceId) override;
  // Over the node's children (where its class has any), then the nodes given
  // to AddSpatialChild.
  Objects::IWorldIterator* WorldIterator() override;

  // The node's type: the interned readable name of its class.
  virtual Objects::UString* TypeID() const;
  virtual Objects::SharedMatrix* WorldMatrix() const { return mWorldMatrix; }
  void SetWorldMatrix(Objects::SharedMatrix* matrix) { mWorldMatrix = matrix; }

  AttributeCache* Attributes() const { return mAttributes; }
  void SetAttributes(AttributeCache* attributes) { mAttributes = attributes; }
  Objects::XPlaneSet<float>* ClippingPlanes() const { return mClippingPlanes; }
  void SetClippingPlanes(Objects::XPlaneSet<float>* planes) { mClippingPlanes = planes; }
  std::uint32_t Flags() const { return mFlags; }
  void SetFlags(std::uint32_t flags) { mFlags = flags; }

  // Appends the node's own children to nodes, in iteration order; a node
  // whose class has no children appends nothing.
  virtual void CollectSpatialNodes(SpatialNodeList& nodes) const;

  Objects::ALocale* mLocale = nullptr;

 private:
  AttributeCache* mAttributes = nullptr;
  Objects::SharedMatrix* mWorldMatrix = nullptr;
  Objects::XPlaneSet<float>* mClippingPlanes = nullptr;
  std::uint32_t mFlags = 0;
};

class APrimitiveNode : public ARenderNode {
 public:
  ~APrimitiveNode() override;

  // The members below, as the node hands them out.
  virtual Devices::EffectInstance* EffectInstance() const { return mEffectInstance; }
  virtual Objects::APrimitive* Primitive() const { return mPrimitive; }

  Objects::APrimitive* mPrimitive = nullptr;
  Devices::EffectInstance* mEffectInstance = nullptr;
  Objects::SharedMatrix* mMatrix = nullptr;
};

template <class T>
class PointNode : public APrimitiveNode {};

template <class T>
class PointArrayNode : public APrimitiveNode {};

template <class T>
class ALineNode : public APrimitiveNode {};

template <class T>
class PolylineNode : public ALineNode<T> {};

template <class T>
class CircleArcNode : public ALineNode<T> {};

template <class T>
class CircleNode : public ALineNode<T> {};

class GeometryNode : public ARenderNode {
 public:
  ~GeometryNode() override;

  // The interned identifier of the geometry-node view of a spatial node.
  static Objects::UString* InterfaceID();
  void* QueryInterface(const Objects::UString* interfaceId) override;

  Devices::IRenderItem* RenderItem() const { return mRenderItem; }
  void SetRenderItem(Devices::IRenderItem* item) { mRenderItem = item; }
  Devices::EffectInstance* EffectInstance() const { return mEffectInstance; }
  void SetEffectInstance(Devices::EffectInstance* instance) { mEffectInstance = instance; }

 private:
  Devices::IRenderItem* mRenderItem = nullptr;
  Devices::EffectInstance* mEffectInstance = nullptr;
};

class GeometryNodeDouble : public GeometryNode {
 public:
  ~GeometryNodeDouble() override;
};

template <class T>
class ImageNode2 : public ARenderNode {
 public:
  Devices::EffectInstance* EffectInst() const { return mEffectInstance; }
  void SetEffectInst(Devices::EffectInstance* instance) { mEffectInstance = instance; }
  virtual Objects::Image<T>* Image() const { return mImage; }
  void SetImage(Objects::Image<T>* image) { mImage = image; }

 private:
  Devices::EffectInstance* mEffectInstance = nullptr;
  Objects::Image<T>* mImage = nullptr;
};

// A node whose children are the spatial nodes of its world.
class BaseGroupNode : public ARenderNode {
 public:
  ~BaseGroupNode() override;

  Objects::IWorld* World() const { return mWorld; }
  void SetWorld(Objects::IWorld* world) { mWorld = world; }

  // The spatial nodes of its world, when the world is one of this library's.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

 private:
  Objects::IWorld* mWorld = nullptr;
};

class GroupNode : public BaseGroupNode {
 public:
  ~GroupNode() override;
};

// A node whose child is its cell.
class FilterNode : public ARenderNode {
 public:
  ~FilterNode() override;

  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  ISpatialCell* mCell = nullptr;
};

class Billboard : public Objects::ARefCounted {
 public:
  ~Billboard() override;
};

class ListOfNodes : public Objects::_ArrayList<ARenderNode*, Objects::RefCountedLifetime<ARenderNode*>> {
 public:
  ~ListOfNodes() override;
};

class UnorderedListOfNodes : public Objects::_UnorderedList<ARenderNode*, Objects::RefCountedLifetime<ARenderNode*>> {
 public:
  ~UnorderedListOfNodes() override;
};

class ListOfItems : public Objects::_ArrayList<GeometryNode*, Objects::RefCountedLifetime<GeometryNode*>> {
 public:
  ~ListOfItems() override;
};

// Holds a list of render nodes. No virtual functions.
class RenderNodeList {
 public:
  ListOfNodes& RenderNodes() { return mNodes; }
  const ListOfNodes& RenderNodes() const { return mNodes; }

 private:
  ListOfNodes mNodes;
};

// ---- Attribute lists of render nodes (QelGraphics). No virtual functions. ---

// The attributes of a render node, in one of four forms that the flags tell:
// with kStyleLists set, mSlot is a buffer of AttributeStyleList*; otherwise by
// the bits of kFormMask, 0: mSlot is the one attribute itself (an
// ARefCounted*, when mCount is above 0); 2 or 4: a buffer of ARefCounted*;
// 6: a buffer of pointers to lists of ARefCounted*. A buffer holds mCapacity
// elements, of which the first mCount are in use.
class AttributeLODList {
 public:
  static constexpr std::uint16_t kFormMask = 0x6;
  static constexpr std::uint16_t kStyleLists = 0x10;

  std::uint16_t mFlags = 0;
  std::int32_t mCount = 0;
  std::int32_t mCapacity = 0;
  void* mSlot = nullptr;
};

class AttributeStyleList : public AttributeLODList {};

class AttributeCache : public AttributeLODList {};

// ---- Styles, stylized lines and procedural fragments (QelGraphics). ---------

class StyleGraph : public Devices::FragmentGraph {
 public:
  ~StyleGraph() override;
};

class StyleFragment : public Devices::AProcFragment {
 public:
  ~StyleFragment() override;

  Objects::ListOfPUStrings mNames;
};

class ScriptFragment : public Devices::AProcFragment {
 public:
  ~ScriptFragment() override;
};

class ComposeRegionFragment : public Devices::AProcFragment {
 public:
  ~ComposeRegionFragment() override;
};

class ScriptInterpreter {
 public:
  virtual ~ScriptInterpreter();
};

// One channel of a line buffer: a buffer of mByteCount bytes.
class ChannelDesc {
 public:
  virtual ~ChannelDesc();

  char* mBytes = nullptr;
  std::int32_t mByteCount = 0;
};

// One polyline of a line buffer: its segments. No virtual functions.
class PolylineDesc {
 public:
  Objects::_ListBase<Objects::SegmentIndexDesc, Objects::NoLifetime<Objects::SegmentIndexDesc>> mSegments;

 private:
  std::uint64_t mReserved[2] = {};  // the first vertex and vertex count, which no reader here takes
};
static_assert(sizeof(PolylineDesc) == 40);

class EditableLineBuffer : public Objects::IClone, public Objects::ARefCounted, public Objects::IDelete {
 public:
  ~EditableLineBuffer() override;

  Objects::_ArrayList<ChannelDesc*, Objects::NoLifetime<ChannelDesc*>> mChannels;
  Objects::_ArrayList<float, Objects::NoLifetime<float>> mValues;
  Devices::AVertexFormat* mVertexFormat = nullptr;
  Objects::_ArrayList<PolylineDesc, Objects::NoLifetime<PolylineDesc>> mPolylines;
};

// A render item of stylized lines. It owns its line buffer, a separate object
// that lives as long as the item.
template <class T>
class StylizedLineItem : public Devices::RenderItem {
 public:
  StylizedLineItem() : mLineBuffer(new EditableLineBuffer) {}
  StylizedLineItem(const StylizedLineItem&) = delete;
  StylizedLineItem& operator=(const StylizedLineItem&) = delete;
  ~StylizedLineItem() override { delete mLineBuffer; }

  EditableLineBuffer& GetEditableLineBuffer() const { return *mLineBuffer; }

 private:
  EditableLineBuffer* mLineBuffer;
};

// ---- Spatial cells and their iterators (QelGraphics). -----------------------

// A cell of a binary space partition: its render nodes and two child cells.
class BSPCell : public ISpatialCell {
 public:
  ~BSPCell() override;

  // The render nodes, then the first and the second child cell.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  ListOfNodes mNodes;
  ISpatialCell* mFirstChild = nullptr;
  ISpatialCell* mSecondChild = nullptr;
};

// A cell that also holds level-of-detail consolidation nodes, handed out by
// index below mConsolidationNodeCount.
class LODConsolidationCell : public BSPCell {
 public:
  ~LODConsolidationCell() override;

  // Node i of those added, or null for an index outside them.
  LODConsolidationNode* ConsolidationNode(int i) const { return mConsolidationNodes.GetAt(i); }
  // Appends a node and counts it.
  void AddConsolidationNode(LODConsolidationNode* node);

  // The BSPCell members, then the consolidation nodes from the first.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  std::int32_t mConsolidationNodeCount = 0;

 private:
  Objects::_ArrayList<LODConsolidationNode*, Objects::NoLifetime<LODConsolidationNode*>> mConsolidationNodes;
};

class CellIterator : public Objects::IWorldIterator {
 public:
  ~CellIterator() override;
};

class BSPCellIterator : public CellIterator {
 public:
  ~BSPCellIterator() override;
};

class TraversalStateList : public Objects::AFlags, public Objects::ARefCounted, public Objects::IClone {
 public:
  ~TraversalStateList() override;
};

class ClientTraversalState : public Objects::IClone, public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~ClientTraversalState() override;
};

// ---- Consolidation (QelGraphics). -------------------------------------------

// One source of a consolidated item. No virtual functions.
class ConsolidationSource {
 public:
  Occurrences::AOccurrenceNode* Occurrence() const { return mOccurrence; }
  void SetOccurrence(Occurrences::AOccurrenceNode* occurrence) { mOccurrence = occurrence; }

 private:
  Occurrences::AOccurrenceNode* mOccurrence = nullptr;

 public:
  ARenderNode* mRenderNode = nullptr;
  Devices::IRenderItem* mRenderItem = nullptr;

 private:
  std::uint64_t mReserved[2] = {};  // the source's index range, which no reader here takes
};
static_assert(sizeof(ConsolidationSource) == 40);

class ConsolidationSources
    : public Objects::_UnorderedList<ConsolidationSource, Objects::NoLifetime<ConsolidationSource>> {
 public:
  ~ConsolidationSources() override;
};

class ConsolidationBucket : public Objects::IDelete {
 public:
  ~ConsolidationBucket() override;

  FilterNode* mFilter = nullptr;
};

class BaseBucketKey : public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~BaseBucketKey() override;

  Devices::EffectInstance* EffectInst() const { return mEffectInstance; }
  void SetEffectInst(Devices::EffectInstance* instance) { mEffectInstance = instance; }
  Devices::GraphicScheme* LocalGraphicScheme() const { return mGraphicScheme; }
  void SetLocalGraphicScheme(Devices::GraphicScheme* scheme) { mGraphicScheme = scheme; }
  Devices::AVertexFormat* VertexFormat() const { return mVertexFormat; }
  void SetVertexFormat(Devices::AVertexFormat* format) { mVertexFormat = format; }

  Objects::ALocale* mLocale = nullptr;

 private:
  Devices::EffectInstance* mEffectInstance = nullptr;
  Devices::GraphicScheme* mGraphicScheme = nullptr;
  Devices::AVertexFormat* mVertexFormat = nullptr;
};

class ConsolidationBuckets
    : public Objects::_HashMap<ConsolidationBucket*, BaseBucketKey*, Objects::_Hasher<BaseBucketKey*>> {
 public:
  using _HashMap::_HashMap;
  ~ConsolidationBuckets() override;
};
static_assert(sizeof(ConsolidationBuckets::Entry) == 16);
static_assert(sizeof(ConsolidationBuckets::ValueList) == 24);

class ConsolidationLodBuckets : public ConsolidationBuckets {
 public:
  using ConsolidationBuckets::ConsolidationBuckets;
  ~ConsolidationLodBuckets() override;
};

// A bin of occurrence items; a consolidation bin is one that also holds
// render nodes of its own.
class AOccurrenceItemBin : public Objects::ARefCounted {
 public:
  ~AOccurrenceItemBin() override;

  virtual BaseBucketKey* BucketKey() const { return mBucketKey; }
  void SetBucketKey(BaseBucketKey* key) { mBucketKey = key; }
  // The bin's render nodes, or null.
  virtual ListOfNodes* RenderNodes() const { return mRenderNodes; }
  void SetRenderNodes(ListOfNodes* nodes) { mRenderNodes = nodes; }

 private:
  BaseBucketKey* mBucketKey = nullptr;
  ListOfNodes* mRenderNodes = nullptr;
};

class ConsolidationBin : public AOccurrenceItemBin {
 public:
  ~ConsolidationBin() override;

  ListOfNodes mNodes;
};

class ConsolidationBins : public Objects::_UnorderedList<ConsolidationBin*, Objects::RefCountedLifetime<ConsolidationBin*>> {
 public:
  ~ConsolidationBins() override;
};

// One bin of a level-of-detail consolidation node: a list of item bins.
class OccurrenceItemBins
    : public Objects::_UnorderedList<AOccurrenceItemBin*, Objects::RefCountedLifetime<AOccurrenceItemBin*>> {
 public:
  ~OccurrenceItemBins() override;

 private:
  std::uint64_t mReserved = 0;  // the bin's level bounds, which no reader here takes
};
static_assert(sizeof(OccurrenceItemBins) == 32);

class ListOfConsolidationBins
    : public Objects::_ArrayList<AOccurrenceItemBin*, Objects::NoLifetime<AOccurrenceItemBin*>> {
 public:
  ~ListOfConsolidationBins() override;
};

class CandidateItemNode : public ARenderNode {
 public:
  ~CandidateItemNode() override;

  Devices::IRenderItem* RenderItem() const { return mRenderItem; }
  void SetRenderItem(Devices::IRenderItem* item) { mRenderItem = item; }
  ARenderNode* RenderNode() const { return mRenderNode; }
  void SetRenderNode(ARenderNode* node) { mRenderNode = node; }

 private:
  Devices::IRenderItem* mRenderItem = nullptr;
  ARenderNode* mRenderNode = nullptr;
};

class ConsolidationNode : public ARenderNode {
 public:
  ~ConsolidationNode() override;

  Graphics::ConsolidationItem* RenderItem() const { return mRenderItem; }
  void SetRenderItem(Graphics::ConsolidationItem* item) { mRenderItem = item; }

  BaseBucketKey* mBucketKey = nullptr;

 private:
  Graphics::ConsolidationItem* mRenderItem = nullptr;
};

class LODConsolidationNode : public ARenderNode {
 public:
  static constexpr int kBinCount = 16;

  ~LODConsolidationNode() override;

  // Bin k lies 32 × k bytes after bin 0.
  OccurrenceItemBins mBins[kBinCount];
  ListOfNodes mNodes;
};
static_assert(sizeof(LODConsolidationNode::mBins) == 512);

class ConsolidationItem : public Devices::RenderItem {
 public:
  ~ConsolidationItem() override;

  ConsolidationSources mSources;
  ConsolidationBucket* mBucket = nullptr;
};

// ---- Worlds (QelGraphics). --------------------------------------------------

// A world of render nodes. Its world iterator hands out the spatial nodes
// that it holds (cells, filter nodes, render nodes), in member order.
class AWorld : public Objects::IWorld, public Objects::AAttachable {
 public:
  ~AWorld() override;

  // A new iterator over CollectSpatialNodes' nodes; the caller releases it.
  Objects::IWorldIterator* WorldIterator() const;
  // Appends the spatial nodes that the world holds to nodes, skipping nulls;
  // a world of no known content appends nothing.
  virtual void CollectSpatialNodes(SpatialNodeList& nodes) const;
};

class SingleNodeWorld : public AWorld {
 public:
  ~SingleNodeWorld() override;

  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  ARenderNode* mNode = nullptr;
};

class ConsolidatedWorld : public AWorld {
 public:
  ~ConsolidatedWorld() override;

  // The cells, the filter nodes, then the render nodes of the node list.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  BSPCell* mCells[3] = {};
  FilterNode* mFilters[3] = {};
  BaseBucketKey* mBucketKey = nullptr;
  RenderNodeList mRenderNodes;
  ConsolidationBuckets mBuckets[2];
  SingleNodeWorld* mSingleNodeWorld = nullptr;
};

class LODConsolidatedWorld : public AWorld {
 public:
  ~LODConsolidatedWorld() override;

  // The members that are spatial nodes, in member order.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  BSPCell* mCell = nullptr;
  FilterNode* mFirstFilter = nullptr;
  RenderNodeList mRenderNodes;
  LODConsolidationCell* mLODCell = nullptr;
  FilterNode* mSecondFilter = nullptr;
  SingleNodeWorld* mSingleNodeWorld = nullptr;
};

class ARenderList : public Objects::IClone, public AWorld {
 public:
  ~ARenderList() override;

  ListOfNodes& Items() { return mItems; }
  const ListOfNodes& Items() const { return mItems; }
  ListOfNodes& NoCullingItems() { return mNoCullingItems; }
  const ListOfNodes& NoCullingItems() const { return mNoCullingItems; }

  // The items, the items drawn without culling, then the cell.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  ISpatialCell* mCell = nullptr;

 private:
  ListOfNodes mItems;
  ListOfNodes mNoCullingItems;
};

// The skip list and skip set of render nodes, by the pointers that own them.
using RenderNodePtr = Objects::AutoPtr<ARenderNode, Objects::Atomic<ARenderNode*>>;
using RenderNodeSkipList = Objects::SkipList<RenderNodePtr, RenderNodePtr, ARenderNode*, const ARenderNode*,
                                             Objects::StandardSkipListCompare<const ARenderNode*>>;
using RenderNodeSkipSet =
    Objects::SkipSet<RenderNodePtr, ARenderNode*, const ARenderNode*, Objects::StandardSkipListCompare<const ARenderNode*>>;

class RenderSkipList : public AWorld {
 public:
  ~RenderSkipList() override;

  // The cell; the skip lists' nodes are reached only through the lists.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  RenderNodeSkipList mFirstList;
  RenderNodeSkipList mSecondList;
  ISpatialCell* mCell = nullptr;
};

// ---- Draw order (QelGraphics). ----------------------------------------------

class BaseDrawOrderWorld : public AWorld {
 public:
  ~BaseDrawOrderWorld() override;

  // The segments, in list order.
  void CollectSpatialNodes(SpatialNodeList& nodes) const override;

  Objects::_ArrayList<DrawZDepthSegment*, Objects::NoLifetime<DrawZDepthSegment*>> mSegments;
  BaseBucketKey* mBucketKey = nullptr;
};

class DrawZDepthWorld : public BaseDrawOrderWorld {
 public:
  ~DrawZDepthWorld() override;
};

class DrawOrderWorld : public BaseDrawOrderWorld {
 public:
  ~DrawOrderWorld() override;
};

class DrawOrderLODConsolidation : public LODConsolidatedWorld {
 public:
  ~DrawOrderLODConsolidation() override;
};

// Attaches a render node to a draw-order segment.
class NodeAttachment : public Objects::IDelete {
 public:
  ~NodeAttachment() override;

  ARenderNode* mNode = nullptr;
};

// A node attachment in a segment's chain, linked to the next one (null ends
// the chain).
class DrawOrderNodeAttachment : public NodeAttachment {
 public:
  ~DrawOrderNodeAttachment() override;

  DrawOrderNodeAttachment* mNext = nullptr;
};

using NodeAttachmentVector = tbb::concurrent_vector<NodeAttachment*, tbb::cache_aligned_allocator<NodeAttachment*>>;

class DrawZDepthSegment : public GroupNode {
 public:
  ~DrawZDepthSegment() override;

  BaseDrawOrderWorld* mOrderWorld = nullptr;
  NodeAttachmentVector mNodeAttachments;
};

class DrawOrderedSegment : public DrawZDepthSegment {
 public:
  ~DrawOrderedSegment() override;

  // The first attachment of a chain linked through mNext.
  DrawOrderNodeAttachment* mChain = nullptr;
  Objects::_ArrayList<DrawOrderNodeAttachment*, Objects::NoLifetime<DrawOrderNodeAttachment*>> mFirstAttachments;
  Objects::_ArrayList<DrawOrderNodeAttachment*, Objects::NoLifetime<DrawOrderNodeAttachment*>> mSecondAttachments;
};

// ---- Object managers (QelGraphics). -----------------------------------------

class IObjectManager {
 public:
  virtual ~IObjectManager();
};

class StandardObjectManager : public IObjectManager {
 public:
  ~StandardObjectManager() override;

  virtual Objects::IWorld* World() const { return mWorld; }
  void SetWorld(Objects::IWorld* world) { mWorld = world; }

  ListOfChangePacket* mChangePackets = nullptr;

 private:
  Objects::IWorld* mWorld = nullptr;
};

class PersistentObjectManager : public StandardObjectManager {
 public:
  ~PersistentObjectManager() override;
};

class PersistentDrawOrderObjectManager : public PersistentObjectManager {
 public:
  ~PersistentDrawOrderObjectManager() override;
};

// ---- Occurrences (QelGraphics). ---------------------------------------------

// One step of an occurrence path, linked to the step above it (null at the
// root).
class Occurrence : public Objects::ARefCounted {
 public:
  ~Occurrence() override;

  Occurrence* Parent() const { return mParent; }
  void SetParent(Occurrence* parent) { mParent = parent; }

  Objects::ARefCounted* mObject = nullptr;

 private:
  Occurrence* mParent = nullptr;
};

namespace Occurrences {

class AOccurrenceNode : public ARenderNode {
 public:
  ~AOccurrenceNode() override;

  Objects::SharedMatrix* ParentMatrix() const { return mParentMatrix; }
  void SetParentMatrix(Objects::SharedMatrix* matrix) { mParentMatrix = matrix; }
  ARenderNode* RenderNode() const { return mRenderNode; }
  void SetRenderNode(ARenderNode* node) { mRenderNode = node; }
  ClientTraversalState* ClientState() const { return mClientState; }
  void SetClientState(ClientTraversalState* state) { mClientState = state; }
  Occurrence* Path() const { return mPath; }
  void SetPath(Occurrence* path) { mPath = path; }

  // The occurrence's own locale, beside the render node's mLocale.
  Objects::ALocale* mOccurrenceLocale = nullptr;

 private:
  Objects::SharedMatrix* mParentMatrix = nullptr;
  ARenderNode* mRenderNode = nullptr;
  ClientTraversalState* mClientState = nullptr;
  Occurrence* mPath = nullptr;
};

}  // namespace Occurrences

class OccurrenceNode : public Occurrences::AOccurrenceNode {
 public:
  ~OccurrenceNode() override;
};

// ---- Dependency notifiers (QelGraphics). ------------------------------------

class DependencyNotifier : public Objects::IBaseInterface {
 public:
  ~DependencyNotifier() override;

  Objects::ARefCounted* Source() const { return mSource; }
  void SetSource(Objects::ARefCounted* source) { mSource = source; }

 private:
  Objects::ARefCounted* mSource = nullptr;
};

class ConsolidationNotifier : public DependencyNotifier {
 public:
  ~ConsolidationNotifier() override;

  virtual Graphics::OccurrenceNode* OccurrenceNode() const { return mOccurrenceNode; }
  void SetOccurrenceNode(Graphics::OccurrenceNode* node) { mOccurrenceNode = node; }

  LODConsolidatedWorld* mWorld = nullptr;

 private:
  Graphics::OccurrenceNode* mOccurrenceNode = nullptr;
};

class ListOfNotifiers : public Objects::_ArrayList<DependencyNotifier*, Objects::NoLifetime<DependencyNotifier*>> {
 public:
  ~ListOfNotifiers() override;
};

class NotifierList : public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~NotifierList() override;

  ListOfNotifiers mNotifiers;
};

// ---- Change packets (QelGraphics). ------------------------------------------

class IChangePacket : public Objects::ARefCounted {
 public:
  ~IChangePacket() override;
};

// One change to a render node, waiting to be applied: what the change brings
// (each null where the change does not bring it).
class ChangePacket : public IChangePacket {
 public:
  ~ChangePacket() override;

  virtual ARenderNode* Node() const { return mNode; }
  void SetNode(ARenderNode* node) { mNode = node; }
  Objects::SharedMatrix* NewMatrix() const { return mNewMatrix; }
  void SetNewMatrix(Objects::SharedMatrix* matrix) { mNewMatrix = matrix; }
  Qel::mat4<double>* NewDoubleMatrix() const { return mNewDoubleMatrix; }
  void SetNewDoubleMatrix(Qel::mat4<double>* matrix) { mNewDoubleMatrix = matrix; }
  StyleGraph* NewStyleGraph() const { return mNewStyleGraph; }
  void SetNewStyleGraph(StyleGraph* graph) { mNewStyleGraph = graph; }
  StyleFragment* ChangedFragment() const { return mChangedFragment; }
  void SetChangedFragment(StyleFragment* fragment) { mChangedFragment = fragment; }
  Objects::XPlaneSet<float>* NewClipPlanes() const { return mNewClipPlanes; }
  void SetNewClipPlanes(Objects::XPlaneSet<float>* planes) { mNewClipPlanes = planes; }
  Devices::GraphicScheme* NewLocalGraphicScheme() const { return mNewGraphicScheme; }
  void SetNewLocalGraphicScheme(Devices::GraphicScheme* scheme) { mNewGraphicScheme = scheme; }
  Billboard* NewBillboard() const { return mNewBillboard; }
  void SetNewBillboard(Billboard* billboard) { mNewBillboard = billboard; }
  ARenderNode* DrawOrderNode() const { return mDrawOrderNode; }
  void SetDrawOrderNode(ARenderNode* node) { mDrawOrderNode = node; }

  Objects::ALocaleStrategy* mLocaleStrategy = nullptr;

 private:
  ARenderNode* mNode = nullptr;
  Objects::SharedMatrix* mNewMatrix = nullptr;
  Qel::mat4<double>* mNewDoubleMatrix = nullptr;
  StyleGraph* mNewStyleGraph = nullptr;
  StyleFragment* mChangedFragment = nullptr;
  Objects::XPlaneSet<float>* mNewClipPlanes = nullptr;
  Devices::GraphicScheme* mNewGraphicScheme = nullptr;
  Billboard* mNewBillboard = nullptr;
  ARenderNode* mDrawOrderNode = nullptr;
};

using ChangePacketPtr = Objects::AutoPtr<IChangePacket, Objects::Atomic<IChangePacket*>>;

// The queue of change packets that an object manager has not applied yet.
class ListOfChangePacket
    : public tbb::strict_ppl::concurrent_queue<ChangePacketPtr, tbb::cache_aligned_allocator<ChangePacketPtr>> {
 public:
  ~ListOfChangePacket() override;
};

}  // namespace Qel::Graphics

namespace Qel::Text {

// ---- Text runs (QelGraphics). No virtual functions. -------------------------

// The render items of one run of text.
class RenderableTextRun {
 public:
  Devices::ListOfRenderables mItems;

 private:
  std::uint64_t mReserved = 0;  // the run's glyph range, which no reader here takes
};
static_assert(sizeof(RenderableTextRun) == 32);

using RenderableTextRunList = Objects::_ArrayList<RenderableTextRun, Objects::NoLifetime<RenderableTextRun>>;

// The runs of one level of detail: a list that the level points to, or null.
class LodRenderableTextRun {
 public:
  RenderableTextRunList* mRuns = nullptr;

 private:
  std::uint64_t mReserved = 0;  // the level's size threshold, which no reader here takes
};
static_assert(sizeof(LodRenderableTextRun) == 16);

// The levels of detail of a text node, and two single levels beside them.
class TextLODList {
 public:
  Objects::_ArrayList<LodRenderableTextRun, Objects::NoLifetime<LodRenderableTextRun>> mLevels;
  LodRenderableTextRun mFirst;
  LodRenderableTextRun mSecond;
};

// ---- Text nodes (QelGraphics). ----------------------------------------------

class ATextNode : public Graphics::ARenderNode {
 public:
  ~ATextNode() override;

  TextLODList* mLODList = nullptr;
};

class SingleTextNode : public ATextNode {
 public:
  ~SingleTextNode() override;
};

}  // namespace Qel::Text

namespace Qel::Utilities {

// ---- Margin fragments (QelGraphics). ----------------------------------------

class NPR_ObjectHaloPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_ObjectHaloPassMarginFragment() override;
};

class NPR_DepthIdPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_DepthIdPassMarginFragment() override;
};

class NPR_DilationIdPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_DilationIdPassMarginFragment() override;
};

class NPR_SelectionCompositePassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_SelectionCompositePassMarginFragment() override;
};

class NPR_BicolorDilationPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_BicolorDilationPassMarginFragment() override;
};

class NPR_FaceMaskPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_FaceMaskPassMarginFragment() override;
};

class NPR_LineMaskPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_LineMaskPassMarginFragment() override;
};

class NPR_FastBlurPostProcessPassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_FastBlurPostProcessPassMarginFragment() override;
};

class NPR_DownSampleToBlackWhitePassMarginFragment : public Devices::AProcFragment {
 public:
  ~NPR_DownSampleToBlackWhitePassMarginFragment() override;
};

class VE_Draw3DFragmentMarginFragment : public Devices::AProcFragment {
 public:
  ~VE_Draw3DFragmentMarginFragment() override;
};

class VE_ClearFragmentMarginFragment : public Devices::AProcFragment {
 public:
  ~VE_ClearFragmentMarginFragment() override;
};

}  // namespace Qel::Utilities

#pragma GCC visibility pop
