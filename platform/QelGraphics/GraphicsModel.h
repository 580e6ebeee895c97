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
#pragma once

#include "QelDevices/DeviceModel.h"
#include "QelObjects/ObjectModel.h"
#include "tbb/StrictPplQueue.h"

#pragma GCC visibility push(default)

namespace Qel::Graphics {

// ---- Render nodes (QelGraphics). --------------------------------------------

class ISpatialCell : public Objects::ISpatialNode {
 public:
  ~ISpatialCell() override;
};

class ARenderNode : public Objects::ISpatialNode, public Objects::ARefCounted {
 public:
  ~ARenderNode() override;
};

class APrimitiveNode : public ARenderNode {
 public:
  ~APrimitiveNode() override;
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
};

class GeometryNodeDouble : public GeometryNode {
 public:
  ~GeometryNodeDouble() override;
};

template <class T>
class ImageNode2 : public ARenderNode {};

class BaseGroupNode : public ARenderNode {
 public:
  ~BaseGroupNode() override;
};

class GroupNode : public BaseGroupNode {
 public:
  ~GroupNode() override;
};

class FilterNode : public ARenderNode {
 public:
  ~FilterNode() override;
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
class RenderNodeList {};

// ---- Attribute lists of render nodes (QelGraphics). No virtual functions. ---

class AttributeLODList {};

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

template <class T>
class StylizedLineItem : public Devices::RenderItem {};

class ChannelDesc {
 public:
  virtual ~ChannelDesc();
};

// One polyline of a line buffer. No virtual functions.
class PolylineDesc {};

class EditableLineBuffer : public Objects::IClone, public Objects::ARefCounted, public Objects::IDelete {
 public:
  ~EditableLineBuffer() override;
};

// ---- Worlds (QelGraphics). --------------------------------------------------

class AWorld : public Objects::IWorld, public Objects::AAttachable {
 public:
  ~AWorld() override;
};

class SingleNodeWorld : public AWorld {
 public:
  ~SingleNodeWorld() override;
};

class ConsolidatedWorld : public AWorld {
 public:
  ~ConsolidatedWorld() override;
};

class LODConsolidatedWorld : public AWorld {
 public:
  ~LODConsolidatedWorld() override;
};

class ARenderList : public Objects::IClone, public AWorld {
 public:
  ~ARenderList() override;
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
};

// ---- Spatial cells and their iterators (QelGraphics). -----------------------

class BSPCell : public ISpatialCell {
 public:
  ~BSPCell() override;
};

class LODConsolidationCell : public BSPCell {
 public:
  ~LODConsolidationCell() override;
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

class CandidateItemNode : public ARenderNode {
 public:
  ~CandidateItemNode() override;
};

class ConsolidationNode : public ARenderNode {
 public:
  ~ConsolidationNode() override;
};

class LODConsolidationNode : public ARenderNode {
 public:
  ~LODConsolidationNode() override;
};

class ConsolidationItem : public Devices::RenderItem {
 public:
  ~ConsolidationItem() override;
};

// One source of a consolidated item. No virtual functions.
class ConsolidationSource {};

class ConsolidationSources
    : public Objects::_UnorderedList<ConsolidationSource, Objects::NoLifetime<ConsolidationSource>> {
 public:
  ~ConsolidationSources() override;
};

class ConsolidationBucket : public Objects::IDelete {
 public:
  ~ConsolidationBucket() override;
};

class BaseBucketKey : public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~BaseBucketKey() override;
};

class ConsolidationBuckets
    : public Objects::_HashMap<ConsolidationBucket*, BaseBucketKey*, Objects::_Hasher<BaseBucketKey*>> {
 public:
  ~ConsolidationBuckets() override;
};

class ConsolidationLodBuckets : public ConsolidationBuckets {
 public:
  ~ConsolidationLodBuckets() override;
};

// A bin of occurrence items; a consolidation bin is one that also holds
// render nodes of its own.
class AOccurrenceItemBin : public Objects::ARefCounted {
 public:
  ~AOccurrenceItemBin() override;
};

class ConsolidationBin : public AOccurrenceItemBin {
 public:
  ~ConsolidationBin() override;
};

class ConsolidationBins : public Objects::_UnorderedList<ConsolidationBin*, Objects::RefCountedLifetime<ConsolidationBin*>> {
 public:
  ~ConsolidationBins() override;
};

class OccurrenceItemBins
    : public Objects::_UnorderedList<AOccurrenceItemBin*, Objects::RefCountedLifetime<AOccurrenceItemBin*>> {
 public:
  ~OccurrenceItemBins() override;
};

class ListOfConsolidationBins
    : public Objects::_ArrayList<AOccurrenceItemBin*, Objects::NoLifetime<AOccurrenceItemBin*>> {
 public:
  ~ListOfConsolidationBins() override;
};

// ---- Draw order (QelGraphics). ----------------------------------------------

class BaseDrawOrderWorld : public AWorld {
 public:
  ~BaseDrawOrderWorld() override;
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

class DrawZDepthSegment : public GroupNode {
 public:
  ~DrawZDepthSegment() override;
};

class DrawOrderedSegment : public DrawZDepthSegment {
 public:
  ~DrawOrderedSegment() override;
};

class NodeAttachment : public Objects::IDelete {
 public:
  ~NodeAttachment() override;
};

class DrawOrderNodeAttachment : public NodeAttachment {
 public:
  ~DrawOrderNodeAttachment() override;
};

// ---- Object managers (QelGraphics). -----------------------------------------

class IObjectManager {
 public:
  virtual ~IObjectManager();
};

class StandardObjectManager : public IObjectManager {
 public:
  ~StandardObjectManager() override;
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

class Occurrence : public Objects::ARefCounted {
 public:
  ~Occurrence() override;
};

namespace Occurrences {

class AOccurrenceNode : public ARenderNode {
 public:
  ~AOccurrenceNode() override;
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
};

class ConsolidationNotifier : public DependencyNotifier {
 public:
  ~ConsolidationNotifier() override;
};

class NotifierList : public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~NotifierList() override;
};

class ListOfNotifiers : public Objects::_ArrayList<DependencyNotifier*, Objects::NoLifetime<DependencyNotifier*>> {
 public:
  ~ListOfNotifiers() override;
};

// ---- Change packets (QelGraphics). ------------------------------------------

class IChangePacket : public Objects::ARefCounted {
 public:
  ~IChangePacket() override;
};

class ChangePacket : public IChangePacket {
 public:
  ~ChangePacket() override;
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

// ---- Text nodes (QelGraphics). ----------------------------------------------

class ATextNode : public Graphics::ARenderNode {
 public:
  ~ATextNode() override;
};

class SingleTextNode : public ATextNode {
 public:
  ~SingleTextNode() override;
};

// The level-of-detail runs of a text node. No virtual functions.
class TextLODList {};
class LodRenderableTextRun {};
class RenderableTextRun {};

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
