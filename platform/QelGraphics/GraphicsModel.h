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

class ISpatialCell : public Objects::ISpatialNode {};

class ARenderNode : public Objects::ISpatialNode, public Objects::ARefCounted {};

class APrimitiveNode : public ARenderNode {};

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

class GeometryNode : public ARenderNode {};

class GeometryNodeDouble : public GeometryNode {};

template <class T>
class ImageNode2 : public ARenderNode {};

class BaseGroupNode : public ARenderNode {};

class GroupNode : public BaseGroupNode {};

class FilterNode : public ARenderNode {};

class Billboard : public Objects::ARefCounted {};

class ListOfNodes : public Objects::_ArrayList<ARenderNode*, Objects::RefCountedLifetime<ARenderNode*>> {};

class UnorderedListOfNodes : public Objects::_UnorderedList<ARenderNode*, Objects::RefCountedLifetime<ARenderNode*>> {};

class ListOfItems : public Objects::_ArrayList<GeometryNode*, Objects::RefCountedLifetime<GeometryNode*>> {};

// Holds a list of render nodes. No virtual functions.
class RenderNodeList {};

// ---- Attribute lists of render nodes (QelGraphics). No virtual functions. ---

class AttributeLODList {};

class AttributeStyleList : public AttributeLODList {};

class AttributeCache : public AttributeLODList {};

// ---- Styles, stylized lines and procedural fragments (QelGraphics). ---------

class StyleGraph : public Devices::FragmentGraph {};

class StyleFragment : public Devices::AProcFragment {};

class ScriptFragment : public Devices::AProcFragment {};

class ComposeRegionFragment : public Devices::AProcFragment {};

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

class EditableLineBuffer : public Objects::IClone, public Objects::ARefCounted, public Objects::IDelete {};

// ---- Worlds (QelGraphics). --------------------------------------------------

class AWorld : public Objects::IWorld, public Objects::AAttachable {};

class SingleNodeWorld : public AWorld {};

class ConsolidatedWorld : public AWorld {};

class LODConsolidatedWorld : public AWorld {};

class ARenderList : public Objects::IClone, public AWorld {};

// The skip list and skip set of render nodes, by the pointers that own them.
using RenderNodePtr = Objects::AutoPtr<ARenderNode, Objects::Atomic<ARenderNode*>>;
using RenderNodeSkipList = Objects::SkipList<RenderNodePtr, RenderNodePtr, ARenderNode*, const ARenderNode*,
                                             Objects::StandardSkipListCompare<const ARenderNode*>>;
using RenderNodeSkipSet =
    Objects::SkipSet<RenderNodePtr, ARenderNode*, const ARenderNode*, Objects::StandardSkipListCompare<const ARenderNode*>>;

class RenderSkipList : public AWorld {};

// ---- Spatial cells and their iterators (QelGraphics). -----------------------

class BSPCell : public ISpatialCell {};

class LODConsolidationCell : public BSPCell {};

class CellIterator : public Objects::IWorldIterator {};

class BSPCellIterator : public CellIterator {};

class TraversalStateList : public Objects::AFlags, public Objects::ARefCounted, public Objects::IClone {};

class ClientTraversalState : public Objects::IClone, public Objects::IBaseInterface, public Objects::IDelete {};

// ---- Consolidation (QelGraphics). -------------------------------------------

class CandidateItemNode : public ARenderNode {};

class ConsolidationNode : public ARenderNode {};

class LODConsolidationNode : public ARenderNode {};

class ConsolidationItem : public Devices::RenderItem {};

// One source of a consolidated item. No virtual functions.
class ConsolidationSource {};

class ConsolidationSources
    : public Objects::_UnorderedList<ConsolidationSource, Objects::NoLifetime<ConsolidationSource>> {};

class ConsolidationBucket : public Objects::IDelete {};

class BaseBucketKey : public Objects::IBaseInterface, public Objects::IDelete {};

class ConsolidationBuckets
    : public Objects::_HashMap<ConsolidationBucket*, BaseBucketKey*, Objects::_Hasher<BaseBucketKey*>> {};

class ConsolidationLodBuckets : public ConsolidationBuckets {};

// A bin of occurrence items; a consolidation bin is one that also holds
// render nodes of its own.
class AOccurrenceItemBin : public Objects::ARefCounted {};

class ConsolidationBin : public AOccurrenceItemBin {};

class ConsolidationBins : public Objects::_UnorderedList<ConsolidationBin*, Objects::RefCountedLifetime<ConsolidationBin*>> {};

class OccurrenceItemBins
    : public Objects::_UnorderedList<AOccurrenceItemBin*, Objects::RefCountedLifetime<AOccurrenceItemBin*>> {};

class ListOfConsolidationBins
    : public Objects::_ArrayList<AOccurrenceItemBin*, Objects::NoLifetime<AOccurrenceItemBin*>> {};

// ---- Draw order (QelGraphics). ----------------------------------------------

class BaseDrawOrderWorld : public AWorld {};

class DrawZDepthWorld : public BaseDrawOrderWorld {};

class DrawOrderWorld : public BaseDrawOrderWorld {};

class DrawOrderLODConsolidation : public LODConsolidatedWorld {};

class DrawZDepthSegment : public GroupNode {};

class DrawOrderedSegment : public DrawZDepthSegment {};

class NodeAttachment : public Objects::IDelete {};

class DrawOrderNodeAttachment : public NodeAttachment {};

// ---- Object managers (QelGraphics). -----------------------------------------

class IObjectManager {
 public:
  virtual ~IObjectManager();
};

class StandardObjectManager : public IObjectManager {};

class PersistentObjectManager : public StandardObjectManager {};

class PersistentDrawOrderObjectManager : public PersistentObjectManager {};

// ---- Occurrences (QelGraphics). ---------------------------------------------

class Occurrence : public Objects::ARefCounted {};

namespace Occurrences {

class AOccurrenceNode : public ARenderNode {};

}  // namespace Occurrences

class OccurrenceNode : public Occurrences::AOccurrenceNode {};

// ---- Dependency notifiers (QelGraphics). ------------------------------------

class DependencyNotifier : public Objects::IBaseInterface {};

class ConsolidationNotifier : public DependencyNotifier {};

class NotifierList : public Objects::IBaseInterface, public Objects::IDelete {};

class ListOfNotifiers : public Objects::_ArrayList<DependencyNotifier*, Objects::NoLifetime<DependencyNotifier*>> {};

// ---- Change packets (QelGraphics). ------------------------------------------

class IChangePacket : public Objects::ARefCounted {};

class ChangePacket : public IChangePacket {};

using ChangePacketPtr = Objects::AutoPtr<IChangePacket, Objects::Atomic<IChangePacket*>>;

// The queue of change packets that an object manager has not applied yet.
class ListOfChangePacket
    : public tbb::strict_ppl::concurrent_queue<ChangePacketPtr, tbb::cache_aligned_allocator<ChangePacketPtr>> {};

}  // namespace Qel::Graphics

namespace Qel::Text {

// ---- Text nodes (QelGraphics). ----------------------------------------------

class ATextNode : public Graphics::ARenderNode {};

class SingleTextNode : public ATextNode {};

// The level-of-detail runs of a text node. No virtual functions.
class TextLODList {};
class LodRenderableTextRun {};
class RenderableTextRun {};

}  // namespace Qel::Text

namespace Qel::Utilities {

// ---- Margin fragments (QelGraphics). ----------------------------------------

class NPR_ObjectHaloPassMarginFragment : public Devices::AProcFragment {};
class NPR_DepthIdPassMarginFragment : public Devices::AProcFragment {};
class NPR_DilationIdPassMarginFragment : public Devices::AProcFragment {};
class NPR_SelectionCompositePassMarginFragment : public Devices::AProcFragment {};
class NPR_BicolorDilationPassMarginFragment : public Devices::AProcFragment {};
class NPR_FaceMaskPassMarginFragment : public Devices::AProcFragment {};
class NPR_LineMaskPassMarginFragment : public Devices::AProcFragment {};
class NPR_FastBlurPostProcessPassMarginFragment : public Devices::AProcFragment {};
class NPR_DownSampleToBlackWhitePassMarginFragment : public Devices::AProcFragment {};
class VE_Draw3DFragmentMarginFragment : public Devices::AProcFragment {};
class VE_ClearFragmentMarginFragment : public Devices::AProcFragment {};

}  // namespace Qel::Utilities

#pragma GCC visibility pop
