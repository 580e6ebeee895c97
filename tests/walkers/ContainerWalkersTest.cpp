// The walks of the consolidation bucket maps (bucket by bucket from the last,
// the bucket array and every entry buffer recorded), the skip lists of render
// nodes and the world that holds two, the concurrent vector and queue that
// graphics objects hold (their storage counted in their size, their elements
// walked from the first), and the foundation's strings (a heap text recorded
// as an object of its own). Tracers (walkers/Tracers.h) show the order of a
// walk and what reached each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "walkers/ContainerWalkerTestSupport.h"
#include "walkers/containers/BucketArray.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;

// ---- The consolidation bucket maps. -----------------------------------------

using BucketMap = O::_HashMap<G::ConsolidationBucket*, G::BaseBucketKey*, O::_Hasher<G::BaseBucketKey*>>;
using BucketTable = O::_HashTable<BucketMap::Entry, G::BaseBucketKey*,
                                  O::_KeyValueHasher<G::ConsolidationBucket*, G::BaseBucketKey*,
                                                     O::_Hasher<G::BaseBucketKey*>>>;
using Entry = BucketMap::Entry;
using KeyTracer = Tracer<G::BaseBucketKey>;
using BucketTracer = Tracer<G::ConsolidationBucket>;

// A map of the default 41 buckets with entries in three of them, 2, 5 and 1,
// so that their entry buffers grow to capacities 2, 6 and 2. Keys are chosen
// from a pool by the bucket their address hashes to; key i has id 100 + i and
// its value 1000 + i.
template <class M>
struct FilledMap {
  static constexpr int kBuckets[3] = {3, 20, 39};
  static constexpr int kEntries[3] = {2, 5, 1};

  FilledMap() : keys(41 * 8), values(keys.size()) {
    std::map<int, int> wanted;
    for (int i = 0; i < 3; ++i) wanted[kBuckets[i]] = kEntries[i];
    for (std::size_t i = 0; i < keys.size(); ++i) {
      keys[i].mId = 100 + static_cast<int>(i);
      values[i].mId = 1000 + static_cast<int>(i);
      const int bucket = static_cast<int>(map.BucketOf(&keys[i]) - map.mBuckets);
      auto slot = wanted.find(bucket);
      if (slot == wanted.end() || slot->second == 0) continue;
      --slot->second;
      *map.FindOrInsert(&keys[i], nullptr) = &values[i];
      inserted[bucket].push_back(static_cast<int>(i));
    }
  }

  // Ids in the order of the walk: buckets from the last, entries from the
  // last, the key before the value.
  std::vector<int> WalkOrder() const {
    std::vector<int> ids;
    for (auto bucket = inserted.rbegin(); bucket != inserted.rend(); ++bucket) {
      for (auto i = bucket->second.rbegin(); i != bucket->second.rend(); ++i) {
        ids.push_back(100 + *i);
        ids.push_back(1000 + *i);
      }
    }
    return ids;
  }

  std::vector<KeyTracer> keys;
  std::vector<BucketTracer> values;
  std::map<int, std::vector<int>> inserted;  // bucket to key indices, in insertion order
  M map;
};

class BucketMapTest : public ContainerWalkTest {
 protected:
  const char* arrayName = NameOf<BucketTable::ValueList*>();
  const char* entryName = NameOf<Entry*>();
};

// The map object, the bucket array of 41 x 24 = 984 bytes and the three entry
// buffers of 32, 96 and 32 bytes.
TEST_F(BucketMapTest, AMapOf41BucketsRecordsItsArrayAndOneBufferPerBucketThatHasOne) {
  FilledMap<G::ConsolidationBuckets> filled;
  ASSERT_EQ(filled.map.mCount, 8);
  WalkRoot(&filled.map, r);

  const auto* map = Own(r, NameOf<G::ConsolidationBuckets>());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mSize, sizeof(G::ConsolidationBuckets));
  const auto* array = Own(r, arrayName);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->mSize, 984u);
  EXPECT_EQ(array->mElementSize, 24u);
  const auto* entries = Own(r, entryName);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->mCount, 3u);
  EXPECT_EQ(entries->mSize, 32u + 96u + 32u);
  EXPECT_EQ(entries->mElementSize, 16u);

  ExpectVisits(r, filled.WalkOrder(), 4, entryName);  // map, array, entry buffer, then the tracer
  EXPECT_EQ(ChildCount(r, NameOf<G::ConsolidationBuckets>(), arrayName), 1u);
  EXPECT_EQ(ChildCount(r, arrayName, entryName), 3u);
  EXPECT_EQ(ChildCount(r, entryName, NameOf<KeyTracer>()), 8u);
  EXPECT_EQ(ChildCount(r, entryName, NameOf<BucketTracer>()), 8u);
  EXPECT_EQ(RankOf(r, arrayName), 1);
  EXPECT_EQ(RankOf(r, entryName), 2);
  EXPECT_EQ(r.mTypes.Find(NameOf<BucketTable::ValueList>()), nullptr);  // buckets are parts of the array
  EXPECT_EQ(r.mTypes.mCount, 5);
  EXPECT_EQ(r.Depth(), 0);
}

// Every walker of the map family walks the same: its hash table part.
template <class Object, class Walked>
struct MapWalkCase {
  using ObjectType = Object;
  using WalkedType = Walked;
};

template <class C>
class MapWalkerTest : public BucketMapTest {};

using MapWalkCases = ::testing::Types<MapWalkCase<G::ConsolidationBuckets, BucketTable>,
                                      MapWalkCase<G::ConsolidationBuckets, BucketMap>,
                                      MapWalkCase<G::ConsolidationBuckets, G::ConsolidationBuckets>,
                                      MapWalkCase<G::ConsolidationLodBuckets, G::ConsolidationLodBuckets>,
                                      MapWalkCase<G::ConsolidationLodBuckets, BucketMap>>;
TYPED_TEST_SUITE(MapWalkerTest, MapWalkCases);

TYPED_TEST(MapWalkerTest, RecordsTheMapUnderItsRunTimeNameAndWalksItsBuckets) {
  using Object = typename TypeParam::ObjectType;
  using Walked = typename TypeParam::WalkedType;
  FilledMap<Object> filled;
  WalkRoot<Walked>(&filled.map, this->r);

  const auto* map = Resolved(this->r, NameOf<Object>(), NameOf<Walked>());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mSize, sizeof(Walked));
  EXPECT_EQ(Own(this->r, this->arrayName)->mSize, 984u);
  EXPECT_EQ(Own(this->r, this->entryName)->mSize, 160u);
  EXPECT_EQ(TracedIds(), filled.WalkOrder());

  std::uint64_t size = 5;
  WalkObjectImpl<Walked>::WalkObject(nullptr, &this->r, size);
  EXPECT_EQ(size, 5u);
}

TEST_F(BucketMapTest, AMapWithoutABucketArrayRecordsItselfAlone) {
  G::ConsolidationBuckets map(0);
  ASSERT_EQ(map.mBuckets, nullptr);
  WalkRoot(&map, r);
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_EQ(r.mVisited.mCount, 1);
}

TEST_F(BucketMapTest, EmptyBucketsCountInTheArrayAndRecordNoEntryBuffer) {
  G::ConsolidationBuckets map(7);
  WalkRoot(&map, r);
  EXPECT_EQ(Own(r, arrayName)->mSize, 7u * 24u);
  EXPECT_EQ(r.mTypes.Find(entryName), nullptr);
}

// The walk that a world's walker makes of a map it holds by value: the map
// object is not recorded, the array is at the top.
TEST_F(BucketMapTest, TheBucketArrayWalkOfAMapHeldByValue) {
  FilledMap<G::ConsolidationBuckets> filled;
  WalkBucketArray(filled.map, &r);
  EXPECT_EQ(r.mTypes.Find(NameOf<G::ConsolidationBuckets>()), nullptr);
  EXPECT_EQ(Own(r, arrayName)->mSize, 984u);
  EXPECT_EQ(RankOf(r, arrayName), 0);
  EXPECT_EQ(Own(r, entryName)->mSize, 160u);
  ExpectVisits(r, filled.WalkOrder(), 3, entryName);
}

TEST_F(BucketMapTest, AnEntryOfItsOwnWalksItsKeyThenItsValue) {
  KeyTracer key(1);
  BucketTracer value(2);
  Entry entry(&key, &value);
  WalkRoot(&entry, r);
  ExpectVisits(r, {1, 2}, 2, NameOf<Entry>());
  EXPECT_EQ(Own(r, NameOf<Entry>())->mSize, 16u);

  Entry empty(nullptr, nullptr);
  WalkRoot(&empty, r);
  EXPECT_EQ(Own(r, NameOf<Entry>())->mCount, 2u);
  EXPECT_EQ(TracerVisits().size(), 2u);
}

// ---- Skip lists. ------------------------------------------------------------

using SkipNode = G::RenderNodeSkipList::SkipNode;
using NodeTracer = Tracer<G::ARenderNode>;

class SkipListTest : public ContainerWalkTest {
 protected:
  // Nodes 0 to 3 hold tracers 1 to 4.
  SkipListTest() {
    for (int i = 0; i < 4; ++i) {
      tracers[i].mId = i + 1;
      nodes[i].mElement.Set(&tracers[i]);
    }
  }
  NodeTracer tracers[4];
  SkipNode nodes[4];
  const char* nodeName = NameOf<SkipNode>();
  const char* listName = NameOf<G::RenderNodeSkipList>();
};

TEST_F(SkipListTest, AnEmptySkipListRecordsItselfAlone) {
  G::RenderNodeSkipList list;
  WalkRoot(&list, r);
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_EQ(Own(r, listName)->mSize, sizeof(G::RenderNodeSkipList));
}

TEST_F(SkipListTest, EveryNodeIsRecordedAs24BytesAndItsRenderNodeWalkedInChainOrder) {
  G::RenderNodeSkipList list;
  nodes[1].mElement.Set(nullptr);
  for (SkipNode& node : nodes) list.Append(&node);
  WalkRoot(&list, r);

  const auto* recorded = Own(r, nodeName);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 4u);  // the node without a render node too
  EXPECT_EQ(recorded->mSize, 4u * 24u);
  EXPECT_EQ(recorded->mElementSize, 24u);
  // Nothing is pushed for a node: nodes and render nodes are the list's.
  ExpectVisits(r, {1, 3, 4}, 2, listName);
  EXPECT_EQ(ChildCount(r, listName, nodeName), 4u);
  EXPECT_EQ(ChildCount(r, listName, NameOf<NodeTracer>()), 3u);
  EXPECT_EQ(Own(r, listName)->mSize, sizeof(G::RenderNodeSkipList));
}

TEST_F(SkipListTest, ANodeSharedByTwoListsIsARepeatWhoseRenderNodeIsWalkedAgain) {
  G::RenderNodeSkipList first, second;
  for (int i = 0; i < 3; ++i) first.Append(&nodes[i]);
  second.mFirst = &nodes[1];  // nodes 1 and 2 shared
  WalkRoot(&first, r);
  WalkRoot(&second, r);

  EXPECT_EQ(Own(r, nodeName)->mCount, 3u);
  EXPECT_EQ(Own(r, nodeName)->mRefCount, 5u);
  EXPECT_EQ(Own(r, nodeName)->mSize, 72u);
  EXPECT_EQ(Own(r, NameOf<NodeTracer>())->mRefCount, 5u);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SkipListTest, ASkipSetIsWalkedAsItsSkipList) {
  G::RenderNodeSkipSet set;
  set.Append(&nodes[0]);
  set.Append(&nodes[2]);
  WalkRoot(&set, r);
  EXPECT_EQ(Own(r, NameOf<G::RenderNodeSkipSet>())->mSize, sizeof(G::RenderNodeSkipSet));
  EXPECT_EQ(Own(r, nodeName)->mSize, 48u);
  ExpectVisits(r, {1, 3}, 2, NameOf<G::RenderNodeSkipSet>());
}

// Its attachable part, the first list, the second list, then the cell.
TEST_F(SkipListTest, ARenderSkipListWalksItsAttachmentsItsListsThenItsCell) {
  Tracer<O::ARefCounted> data(100);
  O::Attachment attachment(&data);
  Tracer<G::ISpatialCell> cell(200);
  G::RenderSkipList world;
  world.AddAttachment(&attachment);
  world.mFirstList.Append(&nodes[0]);
  world.mFirstList.Append(&nodes[1]);
  world.mSecondList.Append(&nodes[3]);
  world.mCell = &cell;
  WalkRoot(&world, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{100, 1, 2, 4, 200}));
  const char* worldName = NameOf<G::RenderSkipList>();
  EXPECT_EQ(Own(r, worldName)->mSize, sizeof(G::RenderSkipList));
  EXPECT_EQ(ChildCount(r, worldName, nodeName), 3u);
  EXPECT_EQ(ChildCount(r, worldName, NameOf<Tracer<G::ISpatialCell>>()), 1u);
  EXPECT_EQ(r.mTypes.Find(listName), nullptr);  // the lists are parts of the world

  std::uint64_t size = 9;
  WalkObjectImpl<G::RenderSkipList>::WalkObject(nullptr, &r, size);
  EXPECT_EQ(size, 9u);
}

// ---- Concurrent containers. -------------------------------------------------

using AttachmentTracer = Tracer<G::NodeAttachment>;
using PacketTracer = Tracer<G::IChangePacket>;
using ChangePacketQueue =
    tbb::strict_ppl::concurrent_queue<G::ChangePacketPtr, tbb::cache_aligned_allocator<G::ChangePacketPtr>>;

class ConcurrentContainerTest : public ContainerWalkTest {};

// Filled from several threads, in whatever order they push: the walk
// follows the vector's index order.
TEST_F(ConcurrentContainerTest, AVectorCountsEightBytesPerSlotAndWalksItsElementsInIndexOrder) {
  AttachmentTracer tracers[4] = {AttachmentTracer(1), AttachmentTracer(2), AttachmentTracer(3), AttachmentTracer(4)};
  G::NodeAttachment* items[5] = {&tracers[0], &tracers[1], nullptr, &tracers[2], &tracers[3]};
  G::NodeAttachmentVector vector;
  vector.reserve(16);
  std::vector<std::thread> pushers;
  for (G::NodeAttachment* item : items) pushers.emplace_back([&vector, item] { vector.push_back(item); });
  for (std::thread& pusher : pushers) pusher.join();
  ASSERT_EQ(vector.size(), 5u);
  ASSERT_EQ(vector.capacity(), 16u);
  std::vector<int> indexOrder;
  for (G::NodeAttachment* item : vector) {
    if (item) indexOrder.push_back(static_cast<AttachmentTracer*>(item)->mId);
  }

  WalkRoot(&vector, r);
  const char* vectorName = NameOf<G::NodeAttachmentVector>();
  EXPECT_EQ(Own(r, vectorName)->mSize, sizeof(G::NodeAttachmentVector) + 128);
  ExpectVisits(r, indexOrder, 2, vectorName);
  EXPECT_EQ(indexOrder.size(), 4u);
  EXPECT_EQ(r.mTypes.mCount, 2);  // no segment is recorded

  // Held by value, the vector's slots go to its owner's size.
  RecordMemory owner;
  std::uint64_t size = 40;
  WalkObjectImpl<G::NodeAttachmentVector>::WalkObject(&vector, &owner, size);
  EXPECT_EQ(size, 40u + 128u);
}

TEST_F(ConcurrentContainerTest, AnEmptyVectorIsItsObjectAlone) {
  G::NodeAttachmentVector vector;
  WalkRoot(&vector, r);
  EXPECT_EQ(Own(r, NameOf<G::NodeAttachmentVector>())->mSize,
            sizeof(G::NodeAttachmentVector) + 8 * vector.capacity());
  EXPECT_EQ(r.mTypes.mCount, 1);
}

TEST_F(ConcurrentContainerTest, AQueueCountsEightBytesPerPacketAndWalksThemFromTheHead) {
  PacketTracer packets[3] = {PacketTracer(1), PacketTracer(2), PacketTracer(3)};
  G::ListOfChangePacket queue;
  for (PacketTracer& packet : packets) queue.push(G::ChangePacketPtr(&packet));
  WalkRoot(&queue, r);

  const char* queueName = NameOf<G::ListOfChangePacket>();
  EXPECT_EQ(Own(r, queueName)->mSize, sizeof(G::ListOfChangePacket) + 24);
  ExpectVisits(r, {1, 2, 3}, 2, queueName);
  EXPECT_EQ(r.mTypes.mCount, 2);
}

TEST_F(ConcurrentContainerTest, AQueuedNullPacketCountsItsItemAndWalksNothing) {
  PacketTracer packet(5);
  ChangePacketQueue queue;
  queue.push(G::ChangePacketPtr(nullptr));
  queue.push(G::ChangePacketPtr(&packet));
  WalkRoot(&queue, r);
  EXPECT_EQ(Own(r, NameOf<ChangePacketQueue>())->mSize, sizeof(ChangePacketQueue) + 16);
  EXPECT_EQ(TracedIds(), std::vector<int>{5});

  // A list of change packets met through the queue's walker keeps its own name.
  RecordMemory other;
  G::ListOfChangePacket list;
  list.push(G::ChangePacketPtr(&packet));
  WalkRoot<ChangePacketQueue>(&list, other);
  const auto* recorded = Resolved(other, NameOf<G::ListOfChangePacket>(), NameOf<ChangePacketQueue>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(ChangePacketQueue) + 8);
}

// ---- Strings. ---------------------------------------------------------------

// A string over a text that it does not own, wherever that text lies; the
// text outlives the view.
template <class S, class C>
struct TextView : S {
  TextView(C* text, int length) {
    this->mText = text;
    this->mLength = length;
    this->mCapacity = length + 1;
  }
  ~TextView() { this->mText = nullptr; }
};

class StringTest : public ContainerWalkTest {
 protected:
  const char* wideName = NameOf<const wchar_t*>();
  const char* narrowName = NameOf<char*>();
};

TEST_F(StringTest, AWideStringRecordsAHeapTextOfTwoBytesPerUnitAndNothingForAnInsideText) {
  const struct {
    const char* name;
    const wchar_t* text;
    std::uint64_t heapBytes;  // 0: no text object
  } cases[] = {
      {"no text", nullptr, 0},
      {"empty", L"", 0},
      {"inside", L"short", 0},
      {"ten on the heap", L"0123456789", 22},
      {"twenty on the heap", L"01234567890123456789", 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordMemory recorder;
    O::KString string(c.text);
    WalkRoot(&string, recorder);
    EXPECT_EQ(Own(recorder, NameOf<O::KString>())->mSize, sizeof(O::KString));
    const auto* text = Own(recorder, wideName);
    if (c.heapBytes == 0) {
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(recorder.mTypes.mCount, 1);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->mSize, c.heapBytes);
      EXPECT_EQ(text->mElementSize, 2u);
      EXPECT_EQ(ChildCount(recorder, NameOf<O::KString>(), wideName), 1u);
    }
  }
}

TEST_F(StringTest, AHeapTextSharedByTwoStringsIsCountedOnce) {
  wchar_t text[] = L"0123456789";
  TextView<O::KString, wchar_t> first(text, 10), second(text, 10);
  WalkRoot<O::KString>(&first, r);
  WalkRoot<O::KString>(&second, r);
  const auto* recorded = Own(r, wideName);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(recorded->mSize, 22u);
  EXPECT_EQ(Own(r, NameOf<O::KString>())->mCount, 2u);
}

TEST_F(StringTest, AConstantStringIsRecordedAsAString) {
  const O::KString string(L"0123456789");
  WalkRoot(&string, r);
  EXPECT_EQ(Own(r, NameOf<O::KString>())->mSize, sizeof(O::KString));
  EXPECT_EQ(Own(r, wideName)->mSize, 22u);
  EXPECT_EQ(r.mTypes.mCount, 2);
}

// Held by value, a string adds nothing to its owner's size: its heap text is
// an object of its own.
TEST_F(StringTest, AStringWalkedAsAPartLeavesTheSize) {
  O::KString string(L"0123456789");
  std::uint64_t size = 64;
  WalkObjectImpl<O::KString>::WalkObject(&string, &r, size);
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(RankOf(r, wideName), 0);
  EXPECT_EQ(r.mTypes.Find(NameOf<O::KString>()), nullptr);
}

TEST_F(StringTest, ANarrowStringRecordsAHeapTextOfOneBytePerCharacter) {
  char outside[] = "0123456789";
  TextView<O::KStringA, char> ten(outside, 10);
  WalkRoot<O::KStringA>(&ten, r);
  const auto* text = Own(r, narrowName);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mSize, 11u);
  EXPECT_EQ(text->mElementSize, 1u);

  RecordMemory inside;
  O::KStringA shortText("0123456789");  // fits the string's own storage
  WalkRoot(&shortText, inside);
  EXPECT_EQ(inside.mTypes.mCount, 1);
  EXPECT_EQ(Own(inside, NameOf<O::KStringA>())->mSize, sizeof(O::KStringA));

  RecordMemory longer;
  O::KStringA longText("01234567890123456789");
  WalkRoot(&longText, longer);
  EXPECT_EQ(Own(longer, narrowName)->mSize, 21u);
}

TEST_F(StringTest, InternedStringsCountTheirObjectOnly) {
  O::UString* wide = O::Intern(L"an interned text far longer than any text kept inside a string");
  O::UStringA* narrow = O::InternA("an interned text far longer than any text kept inside a string");
  WalkRoot(wide, r);
  WalkRoot(narrow, r);
  EXPECT_EQ(Own(r, NameOf<O::UString>())->mSize, sizeof(O::UString));
  EXPECT_EQ(Own(r, NameOf<O::UStringA>())->mSize, sizeof(O::UStringA));
  EXPECT_EQ(r.mTypes.mCount, 2);
  EXPECT_EQ(r.mVisited.mCount, 2);
}

}  // namespace
