// Member tables of the hash containers, skip lists, concurrent containers and
// strings, in the order of walkers/containers/Containers.def: the walks of the
// containers that graphics objects hold and of the foundation's strings.
#include <cstdint>

#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"
#include "walkers/containers/BucketArray.h"

namespace Qel::Utilities {

namespace G = Qel::Graphics;
namespace O = Qel::Objects;

namespace {

using BucketMap = O::_HashMap<G::ConsolidationBucket*, G::BaseBucketKey*, O::_Hasher<G::BaseBucketKey*>>;
using BucketTable = O::_HashTable<BucketMap::Entry, G::BaseBucketKey*,
                                  O::_KeyValueHasher<G::ConsolidationBucket*, G::BaseBucketKey*,
                                                     O::_Hasher<G::BaseBucketKey*>>>;
using SkipNode = G::RenderNodeSkipList::SkipNode;
using ChangePacketQueue =
    tbb::strict_ppl::concurrent_queue<G::ChangePacketPtr, tbb::cache_aligned_allocator<G::ChangePacketPtr>>;

// The reports count 24 bytes per skip node and 8 per slot or queued item.
static_assert(sizeof(SkipNode) == 24);
static_assert(sizeof(G::NodeAttachment*) == 8 && sizeof(G::ChangePacketPtr) == 8);

// The foundation's wide text is of 16-bit units, and the reports count it so
// whatever the width of wchar_t where the walk runs.
constexpr std::uint64_t kWideUnitBytes = 2;

// A string's text, when it lies outside the string object, is an object of
// its own keyed by its address: (length + 1) units under the name of N. A
// text inside the object is part of it, and a string without text has none.
template <class N, class S, class C>
void WalkHeapText(const S* string, const C* text, int length, std::uint64_t unitBytes, RecordMemory* recorder) {
  const auto at = reinterpret_cast<std::uintptr_t>(text);
  const auto inside = reinterpret_cast<std::uintptr_t>(string);
  if (!text || (at >= inside && at < inside + sizeof(S))) return;
  const char* name = rtti::ReadableNameOf<N>();
  const std::uint64_t units = static_cast<std::uint64_t>(static_cast<std::int64_t>(length) + 1);
  recorder->RecordObject(name, name, units * unitBytes, unitBytes, recorder->AddVisited(text));
}

void WalkKStringText(const O::KString* string, RecordMemory* recorder) {
  WalkHeapText<const wchar_t*>(string, string->ToChars(), string->GetLen(), kWideUnitBytes, recorder);
}

}  // namespace

// ---- The consolidation bucket maps and their entry. -------------------------

// Its bucket array, bucket by bucket from the last; the map itself adds
// nothing. A null table walks nothing.
QDU_MEMBER_TABLE(Qel::Objects::_HashTable<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Graphics::BaseBucketKey*, Qel::Objects::_KeyValueHasher<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>>) {
  if (object) WalkBucketArray(*object, recorder);
}
// The map and the two named maps: their hash table part.
QDU_MEMBER_TABLE(Qel::Objects::_HashMap<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>) { WalkBasePart<BucketTable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBuckets) { WalkBasePart<BucketMap>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationLodBuckets) {
  WalkBasePart<G::ConsolidationBuckets>(object, recorder, size);
}
// The key, then the value, each an object of its own.
QDU_MEMBER_TABLE(Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>) {
  WalkByDynamicType<G::BaseBucketKey>(object->mKey, recorder);
  WalkByDynamicType<G::ConsolidationBucket>(object->mValue, recorder);
}

// ---- Skip lists of render nodes, and the world that holds two. --------------

// The chain of level 0 from the first node to its end. Every node is
// recorded, first visit or not, and its render node walked; nothing is
// pushed, so both count as referenced from the type below them. The link is
// read after the render node's walk.
QDU_MEMBER_TABLE(Qel::Objects::SkipList<Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Graphics::ARenderNode*, Qel::Graphics::ARenderNode const*, Qel::Objects::StandardSkipListCompare<Qel::Graphics::ARenderNode const*>>) {
  const char* name = rtti::ReadableNameOf<SkipNode>();
  for (SkipNode* node = object->First(); node; node = node->mNext) {
    recorder->RecordObject(name, name, sizeof(SkipNode), sizeof(SkipNode), recorder->AddVisited(node));
    WalkByDynamicType<G::ARenderNode>(node->mElement.Get(), recorder);
  }
}
QDU_MEMBER_TABLE(Qel::Objects::SkipSet<Qel::Objects::AutoPtr<Qel::Graphics::ARenderNode, Qel::Objects::Atomic<Qel::Graphics::ARenderNode*>>, Qel::Graphics::ARenderNode*, Qel::Graphics::ARenderNode const*, Qel::Objects::StandardSkipListCompare<Qel::Graphics::ARenderNode const*>>) { WalkBasePart<G::RenderNodeSkipList>(object, recorder, size); }
// Its attachable part, its two skip lists as parts, then its cell. A null
// world walks nothing.
QDU_MEMBER_TABLE(Qel::Graphics::RenderSkipList) {
  if (!object) return;
  WalkBasePart<O::AAttachable>(object, recorder, size);
  WalkObjectImpl<G::RenderNodeSkipList>::WalkObject(&object->mFirstList, recorder, size);
  WalkObjectImpl<G::RenderNodeSkipList>::WalkObject(&object->mSecondList, recorder, size);
  WalkByDynamicType<G::ISpatialCell>(object->mCell, recorder);
}

// ---- The concurrent containers that graphics objects hold. ------------------

// Their storage (vector segments, queue pages) is counted in the size of the
// container, or of the object that holds it by value, never recorded of its
// own; nothing is pushed. The end is taken afresh at every step, so a walk
// ends where the container ends at that step. Neither may change while it is
// walked.

// A slot per unit of capacity, then the elements from index 0.
QDU_MEMBER_TABLE(tbb::concurrent_vector<Qel::Graphics::NodeAttachment*, tbb::cache_aligned_allocator<Qel::Graphics::NodeAttachment*>>) {
  size += sizeof(G::NodeAttachment*) * object->capacity();
  for (auto element = object->begin(); element != object->end(); ++element) {
    WalkByDynamicType<G::NodeAttachment>(*element, recorder);
  }
}
// An item per queued packet, then the packets from the head to the tail.
QDU_MEMBER_TABLE(tbb::strict_ppl::concurrent_queue<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>, tbb::cache_aligned_allocator<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>>>) {
  size += sizeof(G::ChangePacketPtr) * object->unsafe_size();
  for (auto item = object->unsafe_begin(); item != object->unsafe_end(); ++item) {
    WalkByDynamicType<G::IChangePacket>(item->Get(), recorder);
  }
}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfChangePacket) {
  WalkBasePart<ChangePacketQueue>(object, recorder, size);
}

// ---- Strings. ---------------------------------------------------------------

// A constant string is walked as a string and recorded under the same names.
QDU_MEMBER_TABLE(Qel::Objects::KString) { WalkKStringText(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::KString const) { WalkKStringText(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::KStringA) {
  WalkHeapText<char*>(object, object->GetBuffer(), object->GetLen(), 1, recorder);
}
// Interned: one object per text for the life of the process, which counts
// its object only.
QDU_MEMBER_TABLE(Qel::Objects::UString) {}
QDU_MEMBER_TABLE(Qel::Objects::UStringA) {}

}  // namespace Qel::Utilities
