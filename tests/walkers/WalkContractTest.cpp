// The walk contract on the walkers of types without pointer members and on a
// few test types whose walkers are written here the way every walker of the
// library is written: a row's worth of declarations and a member table.
#include <gtest/gtest.h>

#include <string>

#include "walkers/Walkers.h"

namespace QduTest {

struct SelfNode {  // no virtual functions
  SelfNode* self = nullptr;
  int payload[3] = {};
};

struct Shape {  // polymorphic; its walker follows `next`
  virtual ~Shape() = default;
  Shape* next = nullptr;
};

struct Circle : Shape {  // has no walker of its own
  double radius[4] = {};
};

struct Owner {  // holds a SelfNode by value and owns 40 bytes elsewhere
  SelfNode child;
};

}  // namespace QduTest

namespace Qel::Utilities {

template <>
struct IsWalked<QduTest::SelfNode> : std::true_type {};
template <>
void WalkObjectImpl<QduTest::SelfNode>::WalkObject(QduTest::SelfNode* object, RecordMemory* recorder,
                                                   std::uint64_t&) {
  DefaultWalker.Walk(object->self, recorder);
}

template <>
struct IsWalked<QduTest::Shape> : std::true_type {};
template <>
void WalkObjectImpl<QduTest::Shape>::WalkObject(QduTest::Shape* object, RecordMemory* recorder, std::uint64_t&) {
  DefaultWalker.Walk(object->next, recorder);
}

template <>
struct IsWalked<QduTest::Owner> : std::true_type {};
template <>
void WalkObjectImpl<QduTest::Owner>::WalkObject(QduTest::Owner* object, RecordMemory* recorder,
                                                std::uint64_t& size) {
  WalkObjectImpl<QduTest::SelfNode>::WalkObject(&object->child, recorder, size);
  size += 40;
}

}  // namespace Qel::Utilities

namespace {

using namespace Qel::Utilities;

const RecordMemory::ResolvedData* Resolved(RecordMemory& r, const char* type, const char* base) {
  auto* entry = r.GetTypeData(type)->mResolved.Find(base);
  return entry ? &entry->mValue : nullptr;
}

TEST(WalkContractTest, NullObjectRecordsNothing) {
  RecordMemory r;
  WalkObjectImpl<Qel::mat4<double>>::DefaultWalker.Walk(nullptr, &r);
  WalkObjectImpl<QduTest::Shape>().Walk(nullptr, &r);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mVisited.mCount, 0);
}

TEST(WalkContractTest, TypesWithoutVirtualFunctionsRecordUnderTheirStaticName) {
  Qel::mat4<double> matrix{};
  Qel::Objects::HeapOperators heap;
  const struct {
    const char* name;
    std::uint64_t size;
    void (*walk)(void*, RecordMemory*);
    void* object;
  } cases[] = {
      {"Qel::mat4<double>", 128,
       [](void* o, RecordMemory* r) { WalkObjectImpl<Qel::mat4<double>>::DefaultWalker.Walk(o, r); }, &matrix},
      {"Qel::Objects::HeapOperators", 1,
       [](void* o, RecordMemory* r) { WalkObjectImpl<Qel::Objects::HeapOperators>().Walk(o, r); }, &heap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordMemory r;
    c.walk(c.object, &r);
    EXPECT_EQ(r.mTypes.mCount, 1);
    const auto* d = Resolved(r, c.name, c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mSize, c.size);
    EXPECT_EQ(d->mElementSize, c.size);
    EXPECT_EQ(d->mCount, 1u);
    EXPECT_EQ(d->mRefCount, 1u);
    EXPECT_EQ(r.GetTypeData(c.name)->mRank, 0);
  }
}

TEST(WalkContractTest, ARootWalkedTwiceAddsOnlyAReference) {
  QduTest::Shape a, b;
  a.next = &b;
  RecordMemory r;
  WalkObjectImpl<QduTest::Shape>::DefaultWalker.Walk(&a, &r);
  WalkObjectImpl<QduTest::Shape>::DefaultWalker.Walk(&a, &r);
  const auto* d = Resolved(r, "QduTest::Shape", "QduTest::Shape");
  EXPECT_EQ(d->mCount, 2u);     // a and b
  EXPECT_EQ(d->mRefCount, 3u);  // a twice, b once: b was not walked again
  EXPECT_EQ(r.Depth(), 0);
}

TEST(WalkContractTest, ASelfReferenceIsOneObjectWithTwoReferences) {
  QduTest::SelfNode node;
  node.self = &node;
  RecordMemory r;
  WalkObjectImpl<QduTest::SelfNode>::DefaultWalker.Walk(&node, &r);
  const char* name = "QduTest::SelfNode";
  const auto* d = Resolved(r, name, name);
  EXPECT_EQ(d->mCount, 1u);
  EXPECT_EQ(d->mRefCount, 2u);
  EXPECT_EQ(d->mSize, sizeof(QduTest::SelfNode));
  EXPECT_EQ(r.GetTypeData(name)->mRank, 1);  // the repeat happened one level down
  EXPECT_EQ(r.GetTypeData(name)->mChildCounts.Find(name)->mValue, 1u);
}

TEST(WalkContractTest, APolymorphicObjectRecordsItsRunTimeNameWithTheWalkersSize) {
  QduTest::Circle circle;
  RecordMemory r;
  WalkObjectImpl<QduTest::Shape>::DefaultWalker.Walk(static_cast<QduTest::Shape*>(&circle), &r);
  EXPECT_EQ(r.mTypes.mCount, 1);
  const auto* d = Resolved(r, "QduTest::Circle", "QduTest::Shape");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mSize, sizeof(QduTest::Shape));
  EXPECT_EQ(d->mElementSize, sizeof(QduTest::Shape));
}

TEST(WalkContractTest, HostCallToWalkObjectRecordsMembersButNotTheRoot) {
  QduTest::SelfNode other;
  QduTest::Owner owner;
  owner.child.self = &other;
  RecordMemory r;
  std::uint64_t size = sizeof(QduTest::Owner);
  WalkObjectImpl<QduTest::Owner>::WalkObject(&owner, &r, size);
  EXPECT_EQ(size, sizeof(QduTest::Owner) + 40);
  EXPECT_EQ(r.mTypes.mCount, 1);  // only the member
  EXPECT_EQ(r.mTypes.Find("QduTest::Owner"), nullptr);
  EXPECT_TRUE(r.AddVisited(&owner));  // the root never entered the visited set
  EXPECT_EQ(r.GetTypeData("QduTest::SelfNode")->mRank, 0);  // recorded at depth 0
}

}  // namespace
