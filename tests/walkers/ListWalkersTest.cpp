// The walks of list objects: the list recorded with its own size, its buffer
// as a second object under the element pointer type, and the elements (by
// dynamic type for pointers, as parts of the buffer for values, not at all for
// plain values), from the last to the first; and the render node list, which
// walks the buffer of the list it holds. Tracers (walkers/Tracers.h) show the
// order of a walk and what reached each element.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "walkers/ContainerWalkerTestSupport.h"
#include "walkers/ElementBuffer.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;

// Another list's buffer, shown through a second list object for the life of
// the view; the view never frees it.
template <class L>
struct BufferView {
  explicit BufferView(const L& owner) {
    list.mData = owner.mData;
    list.mCount = owner.mCount;
    list.mCapacity = owner.mCapacity;
  }
  ~BufferView() { list.mData = nullptr; }
  L list;
};

// ---- Lists of pointers: list templates and named lists. ---------------------

template <class L>
class PointerListTest : public ContainerWalkTest {
 protected:
  using Element = ElementOf<L>;
  using Traced = Tracer<std::remove_pointer_t<Element>>;

  // Elements 1, null and 3, in a buffer of capacity 6.
  void Fill() {
    list.SetCapacity(6);
    for (Element element : {Element(&tracers[0]), Element(nullptr), Element(&tracers[1])}) list.Add(element);
  }

  Traced tracers[2] = {Traced(1), Traced(3)};
  L list;
  const char* listName = NameOf<L>();
  const char* bufferName = NameOf<Element*>();
  const char* tracerName = NameOf<Traced>();
};

using PointerLists = ::testing::Types<
    O::_ListBase<G::ARenderNode*, O::RefCountedLifetime<G::ARenderNode*>>,
    O::_ArrayList<G::ARenderNode*, O::RefCountedLifetime<G::ARenderNode*>>,
    O::_UnorderedList<G::ARenderNode*, O::RefCountedLifetime<G::ARenderNode*>>, G::ListOfNodes,
    G::UnorderedListOfNodes, O::_ListBase<O::ISpatialNode*, O::NoLifetime<O::ISpatialNode*>>,
    O::_ArrayList<O::ISpatialNode*, O::NoLifetime<O::ISpatialNode*>>>;
TYPED_TEST_SUITE(PointerListTest, PointerLists);

TYPED_TEST(PointerListTest, RecordsTheListThenTheBufferAtCapacityThenTheElementsFromTheLast) {
  this->Fill();
  WalkRoot(&this->list, this->r);

  const auto* list = Own(this->r, this->listName);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mSize, sizeof(TypeParam));  // the buffer is not the list's
  EXPECT_EQ(list->mElementSize, sizeof(TypeParam));
  const auto* buffer = Own(this->r, this->bufferName);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->mSize, 48u);  // 3 pointers in a buffer of 6
  EXPECT_EQ(buffer->mElementSize, 8u);
  EXPECT_EQ(buffer->mCount, 1u);

  // The null element is skipped; the elements count as the buffer's, which
  // counts as the list's.
  ExpectVisits(this->r, {3, 1}, 3, this->bufferName);
  EXPECT_EQ(ChildCount(this->r, this->listName, this->bufferName), 1u);
  EXPECT_EQ(ChildCount(this->r, this->bufferName, this->tracerName), 2u);
  EXPECT_EQ(ChildCount(this->r, this->listName, this->tracerName), 0u);
  EXPECT_EQ(RankOf(this->r, this->bufferName), 1);
  EXPECT_EQ(RankOf(this->r, this->tracerName), 2);
  EXPECT_EQ(this->r.mTypes.mCount, 3);
  EXPECT_EQ(this->r.Depth(), 0);
}

TYPED_TEST(PointerListTest, ASecondWalkOfTheListAddsOneReferenceToTheListAlone) {
  this->Fill();
  WalkRoot(&this->list, this->r);
  WalkRoot(&this->list, this->r);

  EXPECT_EQ(Own(this->r, this->listName)->mCount, 1u);
  EXPECT_EQ(Own(this->r, this->listName)->mRefCount, 2u);
  EXPECT_EQ(Own(this->r, this->bufferName)->mRefCount, 1u);
  EXPECT_EQ(Own(this->r, this->tracerName)->mRefCount, 2u);  // once per tracer
  EXPECT_EQ(TracerVisits().size(), 2u);
}

TYPED_TEST(PointerListTest, TwoListsSharingABufferRecordItOnceAndWalkItsElementsTwice) {
  this->Fill();
  BufferView<TypeParam> other(this->list);
  WalkRoot(&this->list, this->r);
  WalkRoot(&other.list, this->r);

  const auto* buffer = Own(this->r, this->bufferName);
  EXPECT_EQ(buffer->mCount, 1u);
  EXPECT_EQ(buffer->mRefCount, 2u);
  EXPECT_EQ(buffer->mSize, 48u);
  EXPECT_EQ(Own(this->r, this->listName)->mCount, 2u);
  const auto* tracers = Own(this->r, this->tracerName);
  EXPECT_EQ(tracers->mCount, 2u);
  EXPECT_EQ(tracers->mRefCount, 4u);  // the second walk of each a repeat
  EXPECT_EQ(ChildCount(this->r, this->bufferName, this->tracerName), 4u);
}

TYPED_TEST(PointerListTest, AListWithoutABufferRecordsItselfAloneWhateverItsCount) {
  this->list.mCount = 5;
  WalkRoot(&this->list, this->r);
  this->list.mCount = 0;
  EXPECT_EQ(this->r.mTypes.mCount, 1);
  EXPECT_EQ(this->r.mVisited.mCount, 1);
  EXPECT_NE(Own(this->r, this->listName), nullptr);
}

TYPED_TEST(PointerListTest, ABufferWithNoElementInUseIsRecordedAtItsCapacity) {
  this->list.SetCapacity(4);
  WalkRoot(&this->list, this->r);
  EXPECT_EQ(Own(this->r, this->bufferName)->mSize, 32u);
  EXPECT_TRUE(TracerVisits().empty());
  EXPECT_EQ(this->r.Depth(), 0);
}

TYPED_TEST(PointerListTest, ANullListRecordsAndWalksNothing) {
  WalkRoot(static_cast<TypeParam*>(nullptr), this->r);
  std::uint64_t size = 7;
  WalkObjectImpl<TypeParam>::WalkObject(nullptr, &this->r, size);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(this->r.mTypes.mCount, 0);
  EXPECT_EQ(this->r.mVisited.mCount, 0);
}

// A host's WalkObject on a list: no record of the list, the buffer at depth 0.
TYPED_TEST(PointerListTest, WalkObjectOnAListLeavesTheSizeAndRecordsTheBufferAtTheTop) {
  this->Fill();
  std::uint64_t size = sizeof(TypeParam);
  WalkObjectImpl<TypeParam>::WalkObject(&this->list, &this->r, size);
  EXPECT_EQ(size, sizeof(TypeParam));
  EXPECT_EQ(this->r.mTypes.Find(this->listName), nullptr);
  EXPECT_EQ(RankOf(this->r, this->bufferName), 0);
  ExpectVisits(this->r, {3, 1}, 2, this->bufferName);
}

// ---- Element order. ---------------------------------------------------------

using NodeList = O::_ArrayList<O::ISpatialNode*, O::NoLifetime<O::ISpatialNode*>>;
using NodeTracer = Tracer<O::ISpatialNode>;

class ListWalkersTest : public ContainerWalkTest {};

// The element at the higher index reaches a shared object first: its first
// visit is the one that walks it.
TEST_F(ListWalkersTest, TheHighestIndexIsWalkedFirstAndAnEarlierCopyIsARepeat) {
  NodeTracer shared(7), other(8);
  NodeList list;
  for (O::ISpatialNode* node : {static_cast<O::ISpatialNode*>(&shared), static_cast<O::ISpatialNode*>(&other),
                                static_cast<O::ISpatialNode*>(&shared)}) {
    list.Add(node);
  }
  WalkRoot(&list, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{7, 8}));
  EXPECT_EQ(Own(r, NameOf<NodeTracer>())->mRefCount, 3u);
}

// A buffer of pointers to lists: each list is an object of its own, walked by
// dynamic type, which records the list and, at its first visit, its buffer.
TEST_F(ListWalkersTest, ABufferOfListPointersWalksEachListAsAList) {
  using RefList = O::_ArrayList<O::ARefCounted*, O::RefCountedLifetime<O::ARefCounted*>>;
  Tracer<O::ARefCounted> a(1), b(2), c(3);
  RefList first, second;
  first.Add(&a);
  first.Add(&b);
  second.Add(&c);
  RefList* lists[4] = {&first, &second, &first};

  WalkElementBuffer(lists, 3, 4, &r);
  const char* listName = NameOf<RefList>();
  const char* outer = NameOf<RefList**>();
  const char* inner = NameOf<O::ARefCounted**>();
  EXPECT_EQ(TracedIds(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Own(r, outer)->mSize, 32u);
  EXPECT_EQ(Own(r, listName)->mCount, 2u);
  EXPECT_EQ(Own(r, listName)->mRefCount, 3u);
  EXPECT_EQ(Own(r, inner)->mCount, 2u);
  EXPECT_EQ(Own(r, inner)->mRefCount, 2u);  // the repeated list walks nothing
  EXPECT_EQ(ChildCount(r, outer, listName), 3u);
  EXPECT_EQ(ChildCount(r, listName, inner), 2u);
}

// ---- Lists of walked values: the bucket entries of the consolidation maps. --

using Entry = O::_KeyValue<G::ConsolidationBucket*, G::BaseBucketKey*>;
using EntryList = O::_ArrayList<Entry, O::NoLifetime<Entry>>;
using KeyTracer = Tracer<G::BaseBucketKey>;
using BucketTracer = Tracer<G::ConsolidationBucket>;

class ValueListTest : public ContainerWalkTest {
 protected:
  // Entries {key 10, value 11}, {20, 21}, {30, 31} in a buffer of 6.
  ValueListTest() {
    list.SetCapacity(6);
    for (int i = 0; i < 3; ++i) list.Add(Entry(&keys[i], &buckets[i]));
  }
  KeyTracer keys[3] = {KeyTracer(10), KeyTracer(20), KeyTracer(30)};
  BucketTracer buckets[3] = {BucketTracer(11), BucketTracer(21), BucketTracer(31)};
  EntryList list;
  const char* listName = NameOf<EntryList>();
  const char* bufferName = NameOf<Entry*>();
};

TEST_F(ValueListTest, ElementsAreWalkedFromTheLastAsPartsOfTheBufferRecordedAfterThem) {
  WalkRoot(&list, r);

  ExpectVisits(r, {30, 31, 20, 21, 10, 11}, 3, bufferName);  // key before value
  const auto* buffer = Own(r, bufferName);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->mSize, 96u);
  EXPECT_EQ(buffer->mElementSize, 16u);
  // The buffer counts as the list's, the objects the elements reach as the
  // buffer's; the elements themselves are neither recorded nor visited.
  EXPECT_EQ(ChildCount(r, listName, bufferName), 1u);
  EXPECT_EQ(ChildCount(r, bufferName, NameOf<KeyTracer>()), 3u);
  EXPECT_EQ(ChildCount(r, bufferName, NameOf<BucketTracer>()), 3u);
  EXPECT_EQ(ChildCount(r, listName, NameOf<KeyTracer>()), 0u);
  EXPECT_EQ(RankOf(r, bufferName), 1);
  EXPECT_EQ(r.mTypes.Find(NameOf<Entry>()), nullptr);
  EXPECT_EQ(r.mVisited.mCount, 2 + 6);
  EXPECT_EQ(Own(r, listName)->mSize, sizeof(EntryList));
}

TEST_F(ValueListTest, ASharedValueBufferIsARepeatWhileItsElementsAreWalkedAgain) {
  BufferView<EntryList> other(list);
  WalkRoot(&list, r);
  WalkRoot(&other.list, r);
  EXPECT_EQ(Own(r, bufferName)->mCount, 1u);
  EXPECT_EQ(Own(r, bufferName)->mRefCount, 2u);
  EXPECT_EQ(Own(r, NameOf<KeyTracer>())->mRefCount, 6u);
  EXPECT_EQ(Own(r, NameOf<KeyTracer>())->mCount, 3u);
}

TEST_F(ValueListTest, ANullValueBufferPushesAndRecordsNothing) {
  EntryList empty;
  empty.mCount = 3;
  WalkRoot(&empty, r);
  empty.mCount = 0;
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_EQ(r.mTypes.Find(bufferName), nullptr);
}

// ---- Lists whose buffer is recorded alone. ----------------------------------

// Plain values and values whose elements hold nothing to walk; the element
// sizes are those of the device and foundation libraries' layouts.
template <class L, std::uint64_t kElementBytes>
struct BufferAloneCase {
  using List = L;
  static constexpr std::uint64_t elementBytes = kElementBytes;
};

template <class C>
class BufferAloneTest : public ContainerWalkTest {};

using BufferAloneCases = ::testing::Types<
    BufferAloneCase<O::ListOfInts, 4>, BufferAloneCase<O::_ListBase<int, O::NoLifetime<int>>, 4>,
    BufferAloneCase<O::_ArrayList<float, O::NoLifetime<float>>, 4>, BufferAloneCase<O::ListOfPoints3D<float>, 12>,
    BufferAloneCase<O::ListOfPoints3D<double>, 24>, BufferAloneCase<O::SegmentIndexDescList, 12>,
    BufferAloneCase<D::SourceImplementation::DeclarationList, 16>,
    BufferAloneCase<O::_ArrayList<D::ASymbol, O::NoLifetime<D::ASymbol>>, 64>,
    BufferAloneCase<O::_ArrayList<D::SamplePoint<Qel::vec3<float>>, O::NoLifetime<D::SamplePoint<Qel::vec3<float>>>>,
                    24>>;
TYPED_TEST_SUITE(BufferAloneTest, BufferAloneCases);

TYPED_TEST(BufferAloneTest, RecordsTheListAndItsBufferAtCapacityAndNothingElse) {
  using L = typename TypeParam::List;
  const char* listName = NameOf<L>();
  const char* bufferName = NameOf<ElementOf<L>*>();
  L list;
  list.SetCapacity(5);
  list.mCount = 2;
  WalkRoot(&list, this->r);

  const auto* buffer = Own(this->r, bufferName);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->mSize, 5 * TypeParam::elementBytes);
  EXPECT_EQ(buffer->mElementSize, TypeParam::elementBytes);
  EXPECT_EQ(Own(this->r, listName)->mSize, sizeof(L));
  EXPECT_EQ(ChildCount(this->r, listName, bufferName), 1u);
  EXPECT_EQ(this->r.mTypes.mCount, 2);
  EXPECT_EQ(this->r.mVisited.mCount, 2);

  L empty;
  WalkRoot(&empty, this->r);
  EXPECT_EQ(this->r.mTypes.mCount, 2);
  EXPECT_EQ(this->r.mVisited.mCount, 3);
}

// ---- The render node list. --------------------------------------------------

TEST_F(ListWalkersTest, ARenderNodeListWalksTheBufferOfItsNodeListWithoutRecordingTheList) {
  using RenderTracer = Tracer<G::ARenderNode>;
  RenderTracer first(1), second(2);
  G::RenderNodeList nodes;
  WalkRoot(&nodes, r);
  EXPECT_EQ(r.mTypes.mCount, 1);  // a node list without a buffer
  EXPECT_EQ(Own(r, NameOf<G::RenderNodeList>())->mSize, sizeof(G::RenderNodeList));

  RecordMemory filled;
  nodes.RenderNodes().Add(&first);
  nodes.RenderNodes().Add(&second);
  WalkRoot(&nodes, filled);
  const char* bufferName = NameOf<G::ARenderNode**>();
  ExpectVisits(filled, {2, 1}, 3, bufferName);
  EXPECT_EQ(Own(filled, bufferName)->mSize, 16u);
  EXPECT_EQ(ChildCount(filled, NameOf<G::RenderNodeList>(), bufferName), 1u);
  EXPECT_EQ(filled.mTypes.Find(NameOf<G::ListOfNodes>()), nullptr);
  EXPECT_EQ(filled.mTypes.mCount, 3);
}

}  // namespace
