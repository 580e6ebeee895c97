// The walks of list objects: the list recorded with its own size, its buffer
// as a second object under the element pointer type, and the elements (by
// dynamic type for pointers, as parts of the buffer for values, not at all for
// plain values), from the last to the first; every list type of walked values,
// each with one element that reaches an object; and the render node list,
// which walks the buffer of the list it holds. Tracers (walkers/Tracers.h)
// show the order of a walk and what reached each element.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "walkers/ContainerWalkerTestSupport.h"
#include "walkers/ElementBuffer.h"

namespace QduTest {

// A tracer that also notes, when it is walked, whether the buffer named by
// mBuffer had been recorded yet: what tells a value buffer recorded after its
// elements from one recorded before them, which no report shows.
template <class Base>
struct BufferWatcher : Tracer<Base> {
  using Tracer<Base>::Tracer;
  const char* mBuffer = nullptr;
  bool mWalked = false;
  bool mBufferRecordedBefore = false;
};

// The bases that the elements of the value lists reach objects through.
#define QDU_FOR_EACH_WATCHED_BASE(X)                                                                  \
  X(Qel::Objects::APrimitive) X(Qel::Devices::IRenderItem) X(Qel::Devices::IParameterActivationTarget) \
  X(Qel::Graphics::BaseBucketKey)

}  // namespace QduTest

namespace Qel::Utilities {

template <class B>
struct IsWalked<QduTest::BufferWatcher<B>> : std::true_type {};

#define QDU_WATCHER_TABLE(Base)                                                                       \
  QDU_MEMBER_TABLE(QduTest::BufferWatcher<Base>) {                                                     \
    WalkBasePart<QduTest::Tracer<Base>>(object, recorder, size);                                       \
    object->mWalked = true;                                                                            \
    object->mBufferRecordedBefore = QduTest::Resolved(*recorder, object->mBuffer, object->mBuffer); \
  }
QDU_FOR_EACH_WATCHED_BASE(QDU_WATCHER_TABLE)
#undef QDU_WATCHER_TABLE

namespace {

void RegisterBufferWatchers() {
#define QDU_REGISTER_WATCHER(Base) RegisterSubClass<QduTest::Tracer<Base>, QduTest::BufferWatcher<Base>>();
  QDU_FOR_EACH_WATCHED_BASE(QDU_REGISTER_WATCHER)
#undef QDU_REGISTER_WATCHER
}
const LoadTimeRegistrations gBufferWatchers(RegisterBufferWatchers);

}  // namespace
}  // namespace Qel::Utilities

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;
namespace Txt = Qel::Text;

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

// ---- Lists of walked values, walked as list objects. ------------------------

// One element of each walked value type whose walk reaches one object, the
// watcher (or, for a polyline, a buffer of its own), through the buffers that
// Inner() names, pushed in that order above the list's buffer. The
// element sizes and names are those of the graphics and device libraries'
// layouts, written out rather than taken from sizeof and the name table.
template <class E>
struct OneReachingElement;

template <class Base>
struct WatchedReach {
  using Watcher = BufferWatcher<Base>;
  Watcher watcher{7};
};

template <class T, std::uint64_t kBytes, const char* kBuffer>
struct PointReach : WatchedReach<O::APrimitive> {
  static constexpr std::uint64_t elementBytes = kBytes;
  static constexpr const char* buffer = kBuffer;
  static std::vector<const char*> Inner() { return {}; }
  void Fill(O::Point<T>& point) { point.SetSource(&watcher); }
};
constexpr char kPointsOfFloats[] = "Qel::Objects::Point<float>*";
constexpr char kPointsOfDoubles[] = "Qel::Objects::Point<double>*";
template <>
struct OneReachingElement<O::Point<float>> : PointReach<float, 56, kPointsOfFloats> {};
template <>
struct OneReachingElement<O::Point<double>> : PointReach<double, 64, kPointsOfDoubles> {};

template <>
struct OneReachingElement<G::ConsolidationSource> : WatchedReach<D::IRenderItem> {
  static constexpr std::uint64_t elementBytes = 40;
  static constexpr const char* buffer = "Qel::Graphics::ConsolidationSource*";
  static std::vector<const char*> Inner() { return {}; }
  void Fill(G::ConsolidationSource& source) { source.mRenderItem = &watcher; }
};

template <>
struct OneReachingElement<D::CBInstance> : WatchedReach<D::IParameterActivationTarget> {
  static constexpr std::uint64_t elementBytes = 16;
  static constexpr const char* buffer = "Qel::Devices::CBInstance*";
  static std::vector<const char*> Inner() { return {}; }
  void Fill(D::CBInstance& instance) { instance.mTarget = &watcher; }
};

template <>
struct OneReachingElement<Entry> : WatchedReach<G::BaseBucketKey> {
  static constexpr std::uint64_t elementBytes = 16;
  static constexpr const char* buffer =
      "Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>*";
  static std::vector<const char*> Inner() { return {}; }
  void Fill(Entry& entry) { entry.mKey = &watcher; }
};

// A run's item list is a pointer list: its buffer is recorded before its
// item is walked.
template <>
struct OneReachingElement<Txt::RenderableTextRun> : WatchedReach<D::IRenderItem> {
  static constexpr std::uint64_t elementBytes = 32;
  static constexpr const char* buffer = "Qel::Text::RenderableTextRun*";
  static std::vector<const char*> Inner() { return {"Qel::Devices::IRenderItem**"}; }
  void Fill(Txt::RenderableTextRun& run) { run.mItems.Add(&watcher); }
};

// A level points to a run list of its own, whose one run holds the watcher.
template <>
struct OneReachingElement<Txt::LodRenderableTextRun> : WatchedReach<D::IRenderItem> {
  static constexpr std::uint64_t elementBytes = 16;
  static constexpr const char* buffer = "Qel::Text::LodRenderableTextRun*";
  static std::vector<const char*> Inner() {
    return {"Qel::Text::RenderableTextRun*", "Qel::Devices::IRenderItem**"};
  }
  void Fill(Txt::LodRenderableTextRun& level) {
    runs.Add(Txt::RenderableTextRun());
    runs.mData[0].mItems.Add(&watcher);
    level.mRuns = &runs;
  }
  Txt::RenderableTextRunList runs;
};

// A polyline reaches no object: its segment buffer is recorded as one of its
// own (5 segments of 12 bytes), with nothing pushed.
template <>
struct OneReachingElement<G::PolylineDesc> {
  static constexpr std::uint64_t elementBytes = 40;
  static constexpr const char* buffer = "Qel::Graphics::PolylineDesc*";
  static std::vector<const char*> Inner() { return {}; }
  void Fill(G::PolylineDesc& polyline) { polyline.mSegments.SetCapacity(5); }
};

// An element that reaches nothing. An entry's default constructor leaves its
// key as it finds it.
template <class E>
E EmptyElement() {
  return E();
}
template <>
Entry EmptyElement<Entry>() {
  return Entry(nullptr, nullptr);
}

template <class L>
class ValueListObjectTest : public ContainerWalkTest {
 protected:
  using Element = ElementOf<L>;
  using Reach = OneReachingElement<Element>;

  // Elements 0 and 1 in a buffer of 3; element 1 reaches the watcher.
  void Fill() {
    list.SetCapacity(3);
    list.Add(EmptyElement<Element>());
    list.Add(EmptyElement<Element>());
    reach.Fill(list.mData[1]);
    if constexpr (requires { reach.watcher; }) reach.watcher.mBuffer = Reach::buffer;
  }

  Reach reach;
  L list;
  const char* listName = NameOf<L>();
};

using BucketTable = O::_HashTable<Entry, G::BaseBucketKey*,
                                  O::_KeyValueHasher<G::ConsolidationBucket*, G::BaseBucketKey*,
                                                     O::_Hasher<G::BaseBucketKey*>>>;

// Every list type whose elements are walked values.
using ValueLists = ::testing::Types<
    O::_ListBase<O::Point<double>, O::NoLifetime<O::Point<double>>>,
    O::_ArrayList<O::Point<double>, O::NoLifetime<O::Point<double>>>,
    O::_ListBase<O::Point<float>, O::NoLifetime<O::Point<float>>>,
    O::_ArrayList<O::Point<float>, O::NoLifetime<O::Point<float>>>,
    O::_ListBase<G::ConsolidationSource, O::NoLifetime<G::ConsolidationSource>>,
    O::_UnorderedList<G::ConsolidationSource, O::NoLifetime<G::ConsolidationSource>>, G::ConsolidationSources,
    O::_ListBase<D::CBInstance, O::NoLifetime<D::CBInstance>>,
    O::_ArrayList<D::CBInstance, O::NoLifetime<D::CBInstance>>, D::CBInstanceList,
    O::_ListBase<Entry, O::NoLifetime<Entry>>, O::_ArrayList<Entry, O::NoLifetime<Entry>>, BucketTable::ValueList,
    O::_ListBase<Txt::RenderableTextRun, O::NoLifetime<Txt::RenderableTextRun>>, Txt::RenderableTextRunList,
    O::_ListBase<Txt::LodRenderableTextRun, O::NoLifetime<Txt::LodRenderableTextRun>>,
    O::_ArrayList<Txt::LodRenderableTextRun, O::NoLifetime<Txt::LodRenderableTextRun>>,
    O::_ListBase<G::PolylineDesc, O::NoLifetime<G::PolylineDesc>>,
    O::_ArrayList<G::PolylineDesc, O::NoLifetime<G::PolylineDesc>>>;
TYPED_TEST_SUITE(ValueListObjectTest, ValueLists);

TYPED_TEST(ValueListObjectTest, RecordsTheListAndItsBufferAfterTheElementsThatReachTheirObjects) {
  using Reach = typename TestFixture::Reach;
  this->Fill();
  WalkRoot(&this->list, this->r);
  RecordMemory& r = this->r;

  // The list: its own names and size, one object.
  const auto* list = Own(r, this->listName);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(r.GetTypeData(this->listName)->mResolved.mCount, 1);
  EXPECT_EQ(list->mCount, 1u);
  EXPECT_EQ(list->mSize, sizeof(TypeParam));
  EXPECT_EQ(list->mElementSize, sizeof(TypeParam));

  // Its buffer: capacity x element size under the element pointer type,
  // referenced from the list.
  const auto* buffer = Own(r, Reach::buffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->mCount, 1u);
  EXPECT_EQ(buffer->mSize, 3 * Reach::elementBytes);
  EXPECT_EQ(buffer->mElementSize, Reach::elementBytes);
  EXPECT_EQ(ChildCount(r, this->listName, Reach::buffer), 1u);
  EXPECT_EQ(RankOf(r, Reach::buffer), 1);
  EXPECT_EQ(r.GetTypeData(Reach::buffer)->mResolved.mCount, 1);

  // What element 1 reaches, one level below each buffer pushed on the way.
  std::vector<const char*> path{Reach::buffer};
  for (const char* inner : Reach::Inner()) path.push_back(inner);
  for (std::size_t i = 1; i < path.size(); ++i) {
    SCOPED_TRACE(path[i]);
    ASSERT_NE(Own(r, path[i]), nullptr);
    EXPECT_EQ(ChildCount(r, path[i - 1], path[i]), 1u);
    EXPECT_EQ(RankOf(r, path[i]), static_cast<int>(i) + 1);
  }
  if constexpr (std::is_same_v<typename TestFixture::Element, G::PolylineDesc>) {
    const char* segments = "Qel::Objects::SegmentIndexDesc*";
    ASSERT_NE(Own(r, segments), nullptr);
    EXPECT_EQ(Own(r, segments)->mSize, 60u);
    EXPECT_EQ(ChildCount(r, Reach::buffer, segments), 1u);
    EXPECT_EQ(RankOf(r, segments), 2);
    EXPECT_EQ(r.mTypes.mCount, 3);
  } else {
    EXPECT_TRUE(this->reach.watcher.mWalked);
    EXPECT_FALSE(this->reach.watcher.mBufferRecordedBefore);  // the value buffer comes after its elements
    ExpectVisits(r, {7}, static_cast<int>(path.size()) + 2, path.back());

    const char* watcherName = NameOf<typename Reach::Watcher>();
    const auto* reached = Own(r, watcherName);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached->mCount, 1u);
    EXPECT_EQ(reached->mSize, sizeof(typename Reach::Watcher));
    EXPECT_EQ(ChildCount(r, path.back(), watcherName), 1u);
    EXPECT_EQ(RankOf(r, watcherName), static_cast<int>(path.size()) + 1);
    EXPECT_EQ(r.mTypes.mCount, static_cast<int>(path.size()) + 2);
  }
  EXPECT_EQ(r.mTypes.Find(NameOf<typename TestFixture::Element>()), nullptr);  // bytes of the buffer
  EXPECT_EQ(r.Depth(), 0);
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
