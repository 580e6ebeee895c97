// Member tables of the graphics library's worlds, spatial cells and
// consolidation objects, in the order of walkers/graphics/Worlds.def. None of
// them adds to the size of its object. The lists, node lists and hash tables
// that these objects hold by value are bytes of their holder: only their
// buffers are recorded.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"
#include "walkers/containers/BucketArray.h"

namespace Qel::Utilities {

using namespace Qel::Graphics;
using Qel::Devices::IRenderItem;
using Qel::Objects::AAttachable;

// ---- Worlds. ----------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::AWorld) { WalkBasePart<AAttachable>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Graphics::SingleNodeWorld) {
  WalkBasePart<AWorld>(object, recorder, size);
  WalkByDynamicType<ARenderNode>(object->mNode, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidatedWorld) {
  WalkBasePart<AWorld>(object, recorder, size);
  for (BSPCell* cell : object->mCells) WalkByDynamicType<BSPCell>(cell, recorder);
  for (FilterNode* filter : object->mFilters) WalkByDynamicType<FilterNode>(filter, recorder);
  WalkByDynamicType<BaseBucketKey>(object->mBucketKey, recorder);
  WalkListBuffer(object->mRenderNodes.RenderNodes(), recorder);
  for (const ConsolidationBuckets& table : object->mBuckets) WalkBucketArray(table, recorder);
  WalkByDynamicType<SingleNodeWorld>(object->mSingleNodeWorld, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidatedWorld) {
  WalkBasePart<AWorld>(object, recorder, size);
  WalkByDynamicType<BSPCell>(object->mCell, recorder);
  WalkByDynamicType<FilterNode>(object->mFirstFilter, recorder);
  WalkListBuffer(object->mRenderNodes.RenderNodes(), recorder);
  WalkByDynamicType<LODConsolidationCell>(object->mLODCell, recorder);
  WalkByDynamicType<FilterNode>(object->mSecondFilter, recorder);
  WalkByDynamicType<SingleNodeWorld>(object->mSingleNodeWorld, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::ARenderList) {
  WalkBasePart<AWorld>(object, recorder, size);
  WalkListBuffer(object->Items(), recorder);
  WalkListBuffer(object->NoCullingItems(), recorder);
  WalkByDynamicType<ISpatialCell>(object->mCell, recorder);
}

// ---- Spatial cells and iterators. -------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ISpatialCell) { WalkBasePart<AAttachable>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Graphics::BSPCell) {
  WalkBasePart<ISpatialCell>(object, recorder, size);
  WalkListBuffer(object->mNodes, recorder);
  WalkByDynamicType<ISpatialCell>(object->mFirstChild, recorder);
  WalkByDynamicType<ISpatialCell>(object->mSecondChild, recorder);
}

// The consolidation nodes by index, from the first; the count is read again
// before every step, and an index the cell has no node for is skipped.
QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidationCell) {
  WalkBasePart<BSPCell>(object, recorder, size);
  for (int i = 0; i < object->mConsolidationNodeCount; ++i) {
    WalkByDynamicType<LODConsolidationNode>(object->ConsolidationNode(i), recorder);
  }
}

QDU_MEMBER_TABLE(Qel::Graphics::CellIterator) {}
QDU_MEMBER_TABLE(Qel::Graphics::BSPCellIterator) {}

// ---- Consolidation. ---------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<ConsolidationItem>(object->RenderItem(), recorder);
  WalkByDynamicType<BaseBucketKey>(object->mBucketKey, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::CandidateItemNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<IRenderItem>(object->RenderItem(), recorder);
  WalkByDynamicType<ARenderNode>(object->RenderNode(), recorder);
}

// The 16 bins lie inside the node. Each bin's items are walked from its own
// buffer, bins from the last to the first, while the name of the bin array is
// on the stack; then the array is recorded once more as one object of its
// own, keyed by the first bin, on every walk of the node's parts. Its bytes
// are thus counted both in the node and in that record.
QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidationNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  const char* bins = rtti::ReadableNameOf<OccurrenceItemBins*>();
  recorder->Push(bins);
  for (int k = LODConsolidationNode::kBinCount - 1; k >= 0; --k) WalkListBuffer(object->mBins[k], recorder);
  recorder->Pop();
  recorder->RecordObject(bins, bins, sizeof(object->mBins), sizeof(OccurrenceItemBins),
                         recorder->AddVisited(&object->mBins[0]));
  WalkListBuffer(object->mNodes, recorder);
}

// The sources are parts of their buffer: walked in place, from the last, with
// the buffer's name pushed, before the buffer itself is recorded.
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationItem) {
  WalkBasePart<Qel::Devices::RenderItem>(object, recorder, size);
  WalkListBuffer(object->mSources, recorder);
  WalkByDynamicType<ConsolidationBucket>(object->mBucket, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationSource) {
  WalkByDynamicType<Occurrences::AOccurrenceNode>(object->Occurrence(), recorder);
  WalkByDynamicType<ARenderNode>(object->mRenderNode, recorder);
  WalkByDynamicType<IRenderItem>(object->mRenderItem, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBucket) { WalkByDynamicType<FilterNode>(object->mFilter, recorder); }

QDU_MEMBER_TABLE(Qel::Graphics::BaseBucketKey) {
  WalkByDynamicType<Qel::Devices::EffectInstance>(object->EffectInst(), recorder);
  WalkByDynamicType<Qel::Devices::GraphicScheme>(object->LocalGraphicScheme(), recorder);
  WalkByDynamicType<Qel::Devices::AVertexFormat>(object->VertexFormat(), recorder);
  WalkByDynamicType<Qel::Objects::ALocale>(object->mLocale, recorder);
}

// What the bin's virtual operations hand out: its bucket key, then the list of
// render nodes, when it has one.
QDU_MEMBER_TABLE(Qel::Graphics::AOccurrenceItemBin) {
  WalkByDynamicType<BaseBucketKey>(object->BucketKey(), recorder);
  if (ListOfNodes* nodes = object->RenderNodes()) WalkListBuffer(*nodes, recorder);
}

// Its own nodes before what the operations hand out.
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBin) {
  WalkListBuffer(object->mNodes, recorder);
  WalkBasePart<AOccurrenceItemBin>(object, recorder, size);
}

QDU_MEMBER_TABLE(Qel::Graphics::TraversalStateList) {}

}  // namespace Qel::Utilities
