// Sequences of a million elements walked to their end: the elements of a
// list, an attachment chain and the nodes of a skip list. Each walk runs on a
// thread whose stack is 256 KiB, which a walk that took one frame per element
// (some hundred bytes) would overflow long before the end, ending the
// program; a walk that steps along the sequence needs a few frames whatever
// its length.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "walkers/ContainerWalkerTestSupport.h"
#include "walkers/ThreadStackSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;

constexpr int kLength = 1'000'000;
constexpr std::size_t kSmallStack = 256 * 1024;

class LongSequenceWalkTest : public ContainerWalkTest {
 protected:
  // A million visits noted are 16 MB that the next test need not keep.
  void TearDown() override { std::vector<TracerVisit>().swap(TracerVisits()); }

  template <class T>
  void WalkOnSmallStack(T* root) {
    ASSERT_TRUE(RunOnStackOf(kSmallStack, [&] { WalkRoot(root, r); }));
    EXPECT_EQ(r.Depth(), 0);
  }
};

TEST_F(LongSequenceWalkTest, AListOfAMillionPointersWalksEveryElementDownToTheFirst) {
  using Element = Tracer<O::ARefCounted>;
  using RefList = O::_ArrayList<O::ARefCounted*, O::RefCountedLifetime<O::ARefCounted*>>;
  std::unique_ptr<Element[]> elements(new Element[kLength]);
  RefList list;
  list.SetCapacity(kLength);
  for (int i = 0; i < kLength; ++i) {
    elements[i].mId = i;
    list.Add(&elements[i]);
  }
  WalkOnSmallStack(&list);

  const auto* walked = Own(r, NameOf<Element>());
  ASSERT_NE(walked, nullptr);
  EXPECT_EQ(walked->mCount, static_cast<std::uint64_t>(kLength));
  EXPECT_EQ(Own(r, NameOf<O::ARefCounted**>())->mSize, 8u * kLength);
  ASSERT_EQ(TracerVisits().size(), static_cast<std::size_t>(kLength));
  EXPECT_EQ(TracerVisits().front().mId, kLength - 1);
  EXPECT_EQ(TracerVisits().back().mId, 0);
  EXPECT_EQ(TracerVisits().back().mDepth, 3);  // list, buffer, element
}

// Every attachment holds tracer 1 but the last, which holds tracer 2: the
// chain's data is walked at each step, and the walk reaches the end.
TEST_F(LongSequenceWalkTest, AnAttachmentChainOfAMillionIsFollowedToItsLastAttachment) {
  Tracer<O::ARefCounted> shared(1), last(2);
  std::unique_ptr<O::Attachment[]> chain(new O::Attachment[kLength]);
  for (int i = 0; i < kLength; ++i) {
    chain[i] = O::Attachment(i + 1 < kLength ? &shared : &last);
    chain[i].mNext = i + 1 < kLength ? &chain[i + 1] : nullptr;
  }
  O::AAttachable owner;
  owner.SetAttachments(&chain[0]);
  WalkOnSmallStack(&owner);

  const auto* attachments = Own(r, "Qel::Objects::Attachment");
  ASSERT_NE(attachments, nullptr);
  EXPECT_EQ(attachments->mCount, static_cast<std::uint64_t>(kLength));
  ExpectVisits(r, {1, 2}, 3, "Qel::Objects::Attachment");  // owner, attachment, data
  EXPECT_EQ(Own(r, NameOf<Tracer<O::ARefCounted>>())->mRefCount, static_cast<std::uint64_t>(kLength));
}

// Every node holds render node 1 but the last, which holds render node 2.
TEST_F(LongSequenceWalkTest, ASkipListOfAMillionNodesRecordsEveryNodeToTheEnd) {
  using Node = G::RenderNodeSkipList::SkipNode;
  Tracer<G::ARenderNode> shared(1), last(2);
  std::unique_ptr<Node[]> nodes(new Node[kLength]);
  for (int i = 0; i < kLength; ++i) {
    nodes[i].mElement.Set(i + 1 < kLength ? &shared : &last);
    nodes[i].mNext = i + 1 < kLength ? &nodes[i + 1] : nullptr;
  }
  G::RenderNodeSkipList list;
  list.mFirst = &nodes[0];
  list.mCount = kLength;
  WalkOnSmallStack(&list);

  const auto* recorded = Own(r, NameOf<Node>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, static_cast<std::uint64_t>(kLength));
  EXPECT_EQ(recorded->mSize, 24u * kLength);
  // Nothing is pushed for the nodes: the render nodes count as the list's.
  ExpectVisits(r, {1, 2}, 2, NameOf<G::RenderNodeSkipList>());
  EXPECT_EQ(Own(r, NameOf<Tracer<G::ARenderNode>>())->mRefCount, static_cast<std::uint64_t>(kLength));
}

}  // namespace
