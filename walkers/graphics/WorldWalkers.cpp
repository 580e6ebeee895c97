// Member tables of the graphics library's worlds, spatial cells and
// consolidation objects, in the order of walkers/graphics/Worlds.def.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Worlds. ----------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::AWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::SingleNodeWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidatedWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidatedWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::ARenderList) {}

// ---- Spatial cells and iterators. -------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ISpatialCell) {}
QDU_MEMBER_TABLE(Qel::Graphics::BSPCell) {}
QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidationCell) {}
QDU_MEMBER_TABLE(Qel::Graphics::CellIterator) {}
QDU_MEMBER_TABLE(Qel::Graphics::BSPCellIterator) {}

// ---- Consolidation. ---------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::CandidateItemNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::LODConsolidationNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationItem) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationSource) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBucket) {}
QDU_MEMBER_TABLE(Qel::Graphics::BaseBucketKey) {}
QDU_MEMBER_TABLE(Qel::Graphics::AOccurrenceItemBin) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBin) {}
QDU_MEMBER_TABLE(Qel::Graphics::TraversalStateList) {}

}  // namespace Qel::Utilities
