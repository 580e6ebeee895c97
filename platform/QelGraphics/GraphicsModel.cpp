// The graphics library owns the destructors of its classes (their key
// functions), and with them their vtables and type information; those of its
// class templates are emitted where the templates are used.
#include "QelGraphics/GraphicsModel.h"

namespace Qel::Graphics {

// Gives the graphics, text and utility classes their out-of-line destructors, and adds nodes to a
// consolidation cell while keeping its node count in step. The destructors have no statements of
// their own: each destroys the members of its class and then its bases, in reverse order of
// construction. Cleanup therefore depends on the member types declared in the classes, and
// changing a member's type can change what is released. The order of the definitions has no effect
// on the order in which objects are destroyed at run time.
ScriptInterpreter::~ScriptInterpreter() = default;
ChannelDesc::~ChannelDesc() = default;
// A base class needs a destructor body even if its other methods are pure virtual, because the
// destructor of a derived class calls it after its own members are gone.
IObjectManager::~IObjectManager() = default;

// Defaulting a destructor here instead of in the class means that the members' full types are
// needed where this source is compiled, not in each source that deletes such an object. A class
// whose header declares its destructor without a body needs a matching line; leaving it out shows
// up as an undefined symbol when linking.
ISpatialCell::~ISpatialCell() = default;
ARenderNode::~ARenderNode() = default;
APrimitiveNode::~APrimitiveNode() = default;
GeometryNode::~GeometryNode() = default;
GeometryNodeDouble::~GeometryNodeDouble() = default;
BaseGroupNode::~BaseGroupNode() = default;
GroupNode::~GroupNode() = default;
FilterNode::~FilterNode() = default;
Billboard::~Billboard() = default;
ListOfNodes::~ListOfNodes() = default;
UnorderedListOfNodes::~UnorderedListOfNodes() = default;
ListOfItems::~ListOfItems() = default;
StyleGraph::~StyleGraph() = default;
StyleFragment::~StyleFragment() = default;
ScriptFragment::~ScriptFragment() = default;
ComposeRegionFragment::~ComposeRegionFragment() = default;
EditableLineBuffer::~EditableLineBuffer() = default;
AWorld::~AWorld() = default;
SingleNodeWorld::~SingleNodeWorld() = default;
ConsolidatedWorld::~ConsolidatedWorld() = default;
LODConsolidatedWorld::~LODConsolidatedWorld() = default;
ARenderList::~ARenderList() = default;
RenderSkipList::~RenderSkipList() = default;
BSPCell::~BSPCell() = default;
LODConsolidationCell::~LODConsolidationCell() = default;
CellIterator::~CellIterator() = default;
BSPCellIterator::~BSPCellIterator() = default;
TraversalStateList::~TraversalStateList() = default;
ClientTraversalState::~ClientTraversalState() = default;
CandidateItemNode::~CandidateItemNode() = default;
ConsolidationNode::~ConsolidationNode() = default;
LODConsolidationNode::~LODConsolidationNode() = default;
ConsolidationItem::~ConsolidationItem() = default;
ConsolidationSources::~ConsolidationSources() = default;
ConsolidationBucket::~ConsolidationBucket() = default;
BaseBucketKey::~BaseBucketKey() = default;
ConsolidationBuckets::~ConsolidationBuckets() = default;
ConsolidationLodBuckets::~ConsolidationLodBuckets() = default;
AOccurrenceItemBin::~AOccurrenceItemBin() = default;
ConsolidationBin::~ConsolidationBin() = default;
ConsolidationBins::~ConsolidationBins() = default;
OccurrenceItemBins::~OccurrenceItemBins() = default;
ListOfConsolidationBins::~ListOfConsolidationBins() = default;
BaseDrawOrderWorld::~BaseDrawOrderWorld() = default;
DrawZDepthWorld::~DrawZDepthWorld() = default;
DrawOrderWorld::~DrawOrderWorld() = default;
DrawOrderLODConsolidation::~DrawOrderLODConsolidation() = default;
DrawZDepthSegment::~DrawZDepthSegment() = default;
DrawOrderedSegment::~DrawOrderedSegment() = default;
NodeAttachment::~NodeAttachment() = default;
DrawOrderNodeAttachment::~DrawOrderNodeAttachment() = default;
StandardObjectManager::~StandardObjectManager() = default;
PersistentObjectManager::~PersistentObjectManager() = default;
PersistentDrawOrderObjectManager::~PersistentDrawOrderObjectManager() = default;
Occurrence::~Occurrence() = default;
// The qualifier is required because this class is declared inside Occurrences, while its
// neighbours belong directly to Qel::Graphics.
Occurrences::AOccurrenceNode::~AOccurrenceNode() = default;
OccurrenceNode::~OccurrenceNode() = default;
DependencyNotifier::~DependencyNotifier() = default;
ConsolidationNotifier::~ConsolidationNotifier() = default;
NotifierList::~NotifierList() = default;
ListOfNotifiers::~ListOfNotifiers() = default;
IChangePacket::~IChangePacket() = default;
ChangePacket::~ChangePacket() = default;
ListOfChangePacket::~ListOfChangePacket() = default;

// Appends through the list and then copies the list's own count instead of incrementing the field,
// so the two agree after each call whatever the field held before. Code that changes
// mConsolidationNodes by another route has to refresh the field itself, or it stays stale until
// the next call here.
void LODConsolidationCell::AddConsolidationNode(LODConsolidationNode* node) {
  mConsolidationNodes.Add(node);
  // Must follow Add: if the list grows from 2 entries to 3, reading the count first would leave
  // the field at 2.
  mConsolidationNodeCount = mConsolidationNodes.mCount;
}

}  // namespace Qel::Graphics

namespace Qel::Text {

// A member can only be defined in a namespace that encloses its class, so these two destructors
// cannot sit in the Qel::Graphics block above.
ATextNode::~ATextNode() = default;
SingleTextNode::~SingleTextNode() = default;

}  // namespace Qel::Text

namespace Qel::Utilities {

// These definitions add no release steps of their own for the passes; anything a fragment holds is
// let go by its members' and bases' destructors. A fragment that keeps a raw pointer it owns would
// need a written body here in place of the default.
NPR_ObjectHaloPassMarginFragment::~NPR_ObjectHaloPassMarginFragment() = default;
NPR_DepthIdPassMarginFragment::~NPR_DepthIdPassMarginFragment() = default;
NPR_DilationIdPassMarginFragment::~NPR_DilationIdPassMarginFragment() = default;
NPR_SelectionCompositePassMarginFragment::~NPR_SelectionCompositePassMarginFragment() = default;
NPR_BicolorDilationPassMarginFragment::~NPR_BicolorDilationPassMarginFragment() = default;
NPR_FaceMaskPassMarginFragment::~NPR_FaceMaskPassMarginFragment() = default;
NPR_LineMaskPassMarginFragment::~NPR_LineMaskPassMarginFragment() = default;
NPR_FastBlurPostProcessPassMarginFragment::~NPR_FastBlurPostProcessPassMarginFragment() = default;
NPR_DownSampleToBlackWhitePassMarginFragment::~NPR_DownSampleToBlackWhitePassMarginFragment() = default;
VE_Draw3DFragmentMarginFragment::~VE_Draw3DFragmentMarginFragment() = default;
VE_ClearFragmentMarginFragment::~VE_ClearFragmentMarginFragment() = default;

}  // namespace Qel::Utilities
