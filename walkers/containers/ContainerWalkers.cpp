// Member tables of the hash containers, skip lists, concurrent containers and
// strings, in the order of walkers/containers/Containers.def: the walks of the
// containers that graphics objects hold and of the foundation's strings.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- The consolidation bucket maps and their entry. -------------------------

QDU_MEMBER_TABLE(Qel::Objects::_HashTable<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Graphics::BaseBucketKey*, Qel::Objects::_KeyValueHasher<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_HashMap<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBuckets) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationLodBuckets) {}
QDU_MEMBER_TABLE(Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>) {}

// ---- Skip lists of render nodes, and the world that holds two. --------------

QDU_MEMBER_TABLE(Qel::Objects::SkipList<Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Graphics::ARenderNode*, Qel::Graphics::ARenderNode const*, Qel::Objects::StandardSkipListCompare<Qel::Graphics::ARenderNode const*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::SkipSet<Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Graphics::ARenderNode*, Qel::Graphics::ARenderNode const*, Qel::Objects::StandardSkipListCompare<Qel::Graphics::ARenderNode const*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::RenderSkipList) {}

// ---- The concurrent containers that graphics objects hold. ------------------

QDU_MEMBER_TABLE(tbb::concurrent_vector<Qel::Graphics::NodeAttachment*, tbb::cache_aligned_allocator<Qel::Graphics::NodeAttachment*>>) {}
QDU_MEMBER_TABLE(tbb::strict_ppl::concurrent_queue<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>, tbb::cache_aligned_allocator<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfChangePacket) {}

// ---- Strings. ---------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Objects::KString) {}
QDU_MEMBER_TABLE(Qel::Objects::KString const) {}
QDU_MEMBER_TABLE(Qel::Objects::KStringA) {}
QDU_MEMBER_TABLE(Qel::Objects::UString) {}
QDU_MEMBER_TABLE(Qel::Objects::UStringA) {}

}  // namespace Qel::Utilities
