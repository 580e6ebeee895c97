// The element-buffer walk on the three kinds of element: pointers (the buffer
// recorded, then its elements walked by dynamic type under it), walked values
// (the elements walked as parts under the buffer, then the buffer recorded)
// and plain values (the buffer alone).
#include <gtest/gtest.h>

#include <vector>

#include "walkers/ElementBuffer.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace O = Qel::Objects;

using NodeTracer = Tracer<O::ISpatialNode>;

class ElementBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { TracerVisits().clear(); }
  RecordMemory r;
  const char* nodeBuffer = rtti::ReadableNameOf<O::ISpatialNode**>();
  const char* nodeTracer = rtti::ReadableNameOf<NodeTracer>();
};

TEST_F(ElementBufferTest, PointerElementsAreWalkedFromTheLastUnderTheBufferRecordedFirst) {
  NodeTracer first(0), third(2), fourth(3);
  O::ISpatialNode* buffer[6] = {&first, nullptr, &third, &fourth};

  WalkElementBuffer(buffer, 4, 6, &r);
  ExpectVisits(r, {3, 2, 0}, 2, nodeBuffer);  // the null element is skipped
  const auto* recorded = Own(r, nodeBuffer);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 48u);
  EXPECT_EQ(recorded->mElementSize, 8u);
  EXPECT_EQ(RankOf(r, nodeBuffer), 0);  // recorded before its push
  EXPECT_EQ(ChildCount(r, nodeBuffer, nodeTracer), 3u);
  EXPECT_EQ(r.Depth(), 0);

  // Seen again: the buffer is a repeat, its elements are walked once more.
  WalkElementBuffer(buffer, 4, 6, &r);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(Own(r, nodeTracer)->mRefCount, 6u);
  EXPECT_EQ(Own(r, nodeTracer)->mCount, 3u);
}

TEST_F(ElementBufferTest, ABufferWithoutElementsInUseIsStillRecordedAtItsCapacity) {
  O::ISpatialNode* pointers[3] = {};
  WalkElementBuffer(pointers, 0, 3, &r);
  int values[5] = {};
  WalkElementBuffer(values, 0, 5, &r);
  EXPECT_EQ(Own(r, nodeBuffer)->mSize, 24u);
  EXPECT_EQ(Own(r, "int*")->mSize, 20u);
  EXPECT_EQ(Own(r, "int*")->mElementSize, 4u);
  EXPECT_EQ(r.Depth(), 0);
}

TEST_F(ElementBufferTest, ANullBufferRecordsAndPushesNothingWhateverItsCount) {
  WalkElementBuffer(static_cast<O::ISpatialNode**>(nullptr), 4, 6, &r);
  WalkElementBuffer(static_cast<O::Point<double>*>(nullptr), 4, 6, &r);
  WalkElementBuffer(static_cast<float*>(nullptr), 4, 6, &r);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mVisited.mCount, 0);
}

TEST_F(ElementBufferTest, ListsHeldByValueGiveTheirThreeFields) {
  O::ListOfInts ints;
  ints.SetCapacity(6);
  ints.Add(1);
  O::ListOfPoints3D<float> points;
  points.SetCapacity(2);
  O::_ArrayList<O::ISpatialNode*, O::NoLifetime<O::ISpatialNode*>> nodes;
  NodeTracer node(5);
  nodes.Add(&node);

  WalkListBuffer(ints, &r);
  WalkListBuffer(points, &r);
  WalkListBuffer(nodes, &r);
  EXPECT_EQ(Own(r, "int*")->mSize, 24u);
  EXPECT_EQ(Own(r, "Qel::vec3<float>*")->mSize, 24u);
  EXPECT_EQ(Own(r, nodeBuffer)->mSize, 16u);  // capacity 2 after the first Add
  EXPECT_EQ(TracedIds(), std::vector<int>{5});
  EXPECT_EQ(r.mTypes.Find("Qel::Objects::ListOfInts"), nullptr);  // the lists themselves are not recorded
}

}  // namespace
