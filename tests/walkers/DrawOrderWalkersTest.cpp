// The draw-order, occurrence and change walkers on small graphs of the
// graphics model: draw-order worlds and their segments (the chain of
// attachments, the lists after it, the concurrent vector held as a part),
// object managers, occurrence paths walked upward, occurrence nodes,
// notifiers, change packets and the procedural fragments. Tracers
// (walkers/Tracers.h) show the order of a walk and what reached each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "walkers/GraphicsWalkerTestSupport.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// A margin fragment of a class that the library has no walker for.
struct TintedFaceMask : Qel::Utilities::NPR_FaceMaskPassMarginFragment {
  float mTint[4] = {};
};

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;

using NodeTracer = Tracer<G::ARenderNode>;

class DrawOrderWalkersTest : public GraphicsWalkTest {};

// What the walk of a vector of attachments, given the vector alone, adds to
// the size of the object that holds it.
std::uint64_t VectorAddition(G::NodeAttachmentVector& vector) {
  RecordMemory scratch;
  std::uint64_t size = 0;
  WalkObjectImpl<G::NodeAttachmentVector>::WalkObject(&vector, &scratch, size);
  return size;
}

// ---- Draw-order worlds and segments. ----------------------------------------------

// Segment 0's world walks tracer 1, segment 1's tracer 2; the world's own
// attachment is tracer 0 and its bucket key tracer 3.
template <class World>
void ExpectDrawOrderWorldOrder() {
  SCOPED_TRACE(NameOf<World>());
  TracerVisits().clear();
  Tracer<O::ARefCounted> attached(0);
  O::Attachment attachment(&attached);
  Tracer<O::IWorld> segmentWorlds[2] = {Tracer<O::IWorld>(1), Tracer<O::IWorld>(2)};
  G::DrawZDepthSegment segments[2];
  Tracer<G::BaseBucketKey> key(3);
  World world;
  world.AddAttachment(&attachment);
  for (int i = 0; i < 2; ++i) {
    segments[i].SetWorld(&segmentWorlds[i]);
    world.mSegments.Add(&segments[i]);
  }
  world.mBucketKey = &key;

  RecordMemory r;
  Walk(&world, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(Own(r, NameOf<World>())->mSize, sizeof(World));  // the segments are objects of their own
  EXPECT_EQ(Own(r, NameOf<G::DrawZDepthSegment>())->mCount, 2u);
  const char* segmentBuffer = NameOf<G::DrawZDepthSegment**>();
  ASSERT_NE(Own(r, segmentBuffer), nullptr);
  EXPECT_EQ(ChildCount(r, segmentBuffer, NameOf<G::DrawZDepthSegment>()), 2u);
}

TEST_F(DrawOrderWalkersTest, ADrawOrderWorldWalksAttachmentsSegmentsFromTheLastThenItsKey) {
  ExpectDrawOrderWorldOrder<G::BaseDrawOrderWorld>();
  ExpectDrawOrderWorldOrder<G::DrawOrderWorld>();
  ExpectDrawOrderWorldOrder<G::DrawZDepthWorld>();
}

// A segment of world 1, world matrix 2 and an order world whose key is 3,
// with a vector of attachments of capacity 32.
template <class Segment>
void ExpectSegmentWithItsVectorInItsSize() {
  SCOPED_TRACE(NameOf<Segment>());
  TracerVisits().clear();
  Tracer<O::IWorld> world(1);
  Tracer<O::SharedMatrix> matrix(2);
  Tracer<G::BaseBucketKey> key(3);
  G::DrawOrderWorld orderWorld;
  orderWorld.mBucketKey = &key;
  Segment segment;
  segment.SetWorld(&world);
  segment.SetWorldMatrix(&matrix);
  segment.mOrderWorld = &orderWorld;
  segment.mNodeAttachments.reserve(32);
  ASSERT_EQ(segment.mNodeAttachments.capacity(), 32u);

  RecordMemory r;
  Walk(&segment, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  const auto* recorded = Own(r, NameOf<Segment>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(Segment) + 32u * 8u);  // 8 bytes per slot of the vector
  EXPECT_EQ(r.mTypes.Find(NameOf<G::NodeAttachmentVector>()), nullptr);  // a part, not an object
}

TEST_F(DrawOrderWalkersTest, ASegmentWalksItsGroupPartAndOrderWorldAndCountsItsVectorInItsSize) {
  ExpectSegmentWithItsVectorInItsSize<G::DrawZDepthSegment>();
  ExpectSegmentWithItsVectorInItsSize<G::DrawOrderedSegment>();
}

// A chain of attachments 1, 2 and 3 (of render nodes 1, 2 and 3), a first list
// of attachment 4 and the chain's second, and a second list of attachment 5.
struct OrderedSegment {
  OrderedSegment() {
    for (int i = 0; i < 5; ++i) attachments[i].mNode = &nodes[i];
    attachments[0].mNext = &attachments[1];
    attachments[1].mNext = &attachments[2];
    segment.mChain = &attachments[0];
    segment.mFirstAttachments.Add(&attachments[1]);
    segment.mFirstAttachments.Add(&attachments[3]);
    segment.mSecondAttachments.Add(&attachments[4]);
    segment.SetWorld(&world);
  }

  NodeTracer nodes[5] = {NodeTracer(1), NodeTracer(2), NodeTracer(3), NodeTracer(4), NodeTracer(5)};
  G::DrawOrderNodeAttachment attachments[5];
  Tracer<O::IWorld> world{0};
  G::DrawOrderedSegment segment;
};

TEST_F(DrawOrderWalkersTest, AnOrderedSegmentWalksItsChainInChainOrderThenItsFirstAndSecondLists) {
  OrderedSegment scene;
  Walk(&scene.segment, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const std::vector<int> depths{2, 3, 3, 3, 4, 4};  // the chain is not a buffer: nothing pushed for it
  for (std::size_t i = 0; i < TracerVisits().size() && i < depths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TracerVisits()[i].mDepth, depths[i]);
  }
  const char* attachment = NameOf<G::DrawOrderNodeAttachment>();
  const auto* recorded = Own(r, attachment);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 5u);
  EXPECT_EQ(recorded->mRefCount, 6u);  // the chain's second again, from the first list
  EXPECT_EQ(ChildCount(r, NameOf<G::DrawOrderedSegment>(), attachment), 3u);
  const char* listBuffer = NameOf<G::DrawOrderNodeAttachment**>();
  EXPECT_EQ(Own(r, listBuffer)->mCount, 2u);
  EXPECT_EQ(ChildCount(r, listBuffer, attachment), 3u);
}

TEST_F(DrawOrderWalkersTest, TheChainIsFollowedInFullAtEveryWalkOfTheSegmentsParts) {
  OrderedSegment scene;
  Walk(&scene.segment, r);
  std::uint64_t size = 0;
  WalkObjectImpl<G::DrawOrderedSegment>::WalkObject(&scene.segment, &r, size);

  EXPECT_EQ(TracedIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // the nodes are walked once
  const auto* recorded = Own(r, NameOf<G::DrawOrderNodeAttachment>());
  EXPECT_EQ(recorded->mCount, 5u);
  EXPECT_EQ(recorded->mRefCount, 12u);  // past the first attachment's repeat to the end of the chain
  EXPECT_EQ(size, VectorAddition(scene.segment.mNodeAttachments));
}

TEST_F(DrawOrderWalkersTest, AnAttachmentWalksItsRenderNode) {
  NodeTracer node(1);
  G::NodeAttachment attachment;
  attachment.mNode = &node;
  Walk(&attachment, r);
  ExpectVisits(r, {1}, 2, NameOf<G::NodeAttachment>());
}

// ---- Object managers. -------------------------------------------------------------

template <class Manager>
void ExpectManagerMembers() {
  SCOPED_TRACE(NameOf<Manager>());
  TracerVisits().clear();
  Tracer<O::IWorld> world(1);
  G::ListOfChangePacket packets;
  Manager manager;
  manager.SetWorld(&world);
  manager.mChangePackets = &packets;

  RecordMemory r;
  Walk(&manager, r);
  ExpectVisits(r, {1}, 2, NameOf<Manager>());
  const auto* queue = Own(r, NameOf<G::ListOfChangePacket>());
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->mCount, 1u);
  EXPECT_EQ(ChildCount(r, NameOf<Manager>(), NameOf<G::ListOfChangePacket>()), 1u);
  EXPECT_EQ(Own(r, NameOf<Manager>())->mSize, sizeof(Manager));
}

TEST_F(DrawOrderWalkersTest, AManagerWalksItsWorldAndItsQueueOfChanges) {
  ExpectManagerMembers<G::StandardObjectManager>();
  ExpectManagerMembers<G::PersistentObjectManager>();
  ExpectManagerMembers<G::PersistentDrawOrderObjectManager>();
}

// ---- Occurrences. -----------------------------------------------------------------

TEST_F(DrawOrderWalkersTest, AnOccurrencePathIsWalkedUpwardWithEachObjectAfterItsParentsAscent) {
  Tracer<O::ARefCounted> objects[4] = {Tracer<O::ARefCounted>(0), Tracer<O::ARefCounted>(1),
                                       Tracer<O::ARefCounted>(2), Tracer<O::ARefCounted>(3)};
  G::Occurrence path[4];  // path[3] is the root
  for (int i = 0; i < 4; ++i) {
    path[i].mObject = &objects[i];
    if (i < 3) path[i].SetParent(&path[i + 1]);
  }
  Walk(&path[0], r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{3, 2, 1, 0}));
  const std::vector<int> depths{5, 4, 3, 2};  // each below its occurrence, each occurrence below its child
  for (std::size_t i = 0; i < TracerVisits().size() && i < depths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TracerVisits()[i].mDepth, depths[i]);
  }
  const char* occurrence = NameOf<G::Occurrence>();
  EXPECT_EQ(Own(r, occurrence)->mCount, 4u);
  EXPECT_EQ(RankOf(r, occurrence), 3);
  EXPECT_EQ(ChildCount(r, occurrence, occurrence), 3u);

  // A second path that joins this one at path[1] stops its ascent there.
  Tracer<O::ARefCounted> other(9);
  G::Occurrence branch;
  branch.SetParent(&path[1]);
  branch.mObject = &other;
  Walk(&branch, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{3, 2, 1, 0, 9}));
  EXPECT_EQ(Own(r, occurrence)->mRefCount, 6u);
}

// Attachment 1, locale 2, parent matrix 3, own locale 4, render node 5,
// client state 6 and a path whose object is 7.
template <class Node>
void ExpectOccurrenceNodeOrder() {
  SCOPED_TRACE(NameOf<Node>());
  TracerVisits().clear();
  Tracer<O::ARefCounted> attached(1), pathObject(7);
  O::Attachment attachment(&attached);
  Tracer<O::ALocale> locale(2), ownLocale(4);
  Tracer<O::SharedMatrix> parentMatrix(3);
  NodeTracer renderNode(5);
  Tracer<G::ClientTraversalState> state(6);
  G::Occurrence path;
  path.mObject = &pathObject;
  Node node;
  node.AddAttachment(&attachment);
  node.mLocale = &locale;
  node.SetParentMatrix(&parentMatrix);
  node.mOccurrenceLocale = &ownLocale;
  node.SetRenderNode(&renderNode);
  node.SetClientState(&state);
  node.SetPath(&path);

  RecordMemory r;
  Walk(&node, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Own(r, NameOf<Node>())->mSize, sizeof(Node));
}

TEST_F(DrawOrderWalkersTest, AnOccurrenceNodeWalksItsRenderNodePartThenItsOwnMembersInOrder) {
  ExpectOccurrenceNodeOrder<G::Occurrences::AOccurrenceNode>();
  ExpectOccurrenceNodeOrder<G::OccurrenceNode>();
}

// ---- Notifiers. -------------------------------------------------------------------

TEST_F(DrawOrderWalkersTest, AConsolidationNotifierWalksSourceOccurrenceNodeThenWorld) {
  Tracer<O::ARefCounted> source(1), attached(3);
  NodeTracer renderNode(2);
  G::OccurrenceNode occurrence;
  occurrence.SetRenderNode(&renderNode);
  O::Attachment attachment(&attached);
  G::LODConsolidatedWorld world;
  world.AddAttachment(&attachment);
  G::ConsolidationNotifier notifier;
  notifier.SetSource(&source);
  notifier.SetOccurrenceNode(&occurrence);
  notifier.mWorld = &world;
  Walk(&notifier, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(RankOf(r, NameOf<G::OccurrenceNode>()), 1);
  EXPECT_EQ(RankOf(r, NameOf<G::LODConsolidatedWorld>()), 1);
}

TEST_F(DrawOrderWalkersTest, ANotifierListWalksItsNotifiersFromTheLast) {
  Tracer<O::ARefCounted> sources[2] = {Tracer<O::ARefCounted>(0), Tracer<O::ARefCounted>(1)};
  G::DependencyNotifier notifiers[2];
  G::NotifierList list;
  for (int i = 0; i < 2; ++i) {
    notifiers[i].SetSource(&sources[i]);
    list.mNotifiers.Add(&notifiers[i]);
  }
  Walk(&list, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 0}));
  const char* buffer = NameOf<G::DependencyNotifier**>();
  EXPECT_EQ(Own(r, buffer)->mSize, 16u);
  EXPECT_EQ(ChildCount(r, buffer, NameOf<G::DependencyNotifier>()), 2u);
  EXPECT_EQ(r.mTypes.Find(NameOf<G::ListOfNotifiers>()), nullptr);
}

// ---- Change packets. --------------------------------------------------------------

TEST_F(DrawOrderWalkersTest, AChangePacketWithNothingToBringIsRecordedAlone) {
  ExpectRecordedAlone<G::ChangePacket>();
}

TEST_F(DrawOrderWalkersTest, AChangePacketWalksEveryObjectThatItBringsOneLevelBelowIt) {
  NodeTracer node(1), drawOrderNode(4);
  Tracer<O::SharedMatrix> matrix(2);
  Tracer<D::GraphicScheme> scheme(3);
  Qel::mat4<double> doubleMatrix;
  O::ALocaleStrategy strategy;
  G::StyleGraph graph;
  G::StyleFragment fragment;
  O::XPlaneSet<float> planes;
  G::Billboard billboard;
  G::ChangePacket packet;
  packet.SetNode(&node);
  packet.SetNewMatrix(&matrix);
  packet.SetNewDoubleMatrix(&doubleMatrix);
  packet.mLocaleStrategy = &strategy;
  packet.SetNewStyleGraph(&graph);
  packet.SetChangedFragment(&fragment);
  packet.SetNewClipPlanes(&planes);
  packet.SetNewLocalGraphicScheme(&scheme);
  packet.SetNewBillboard(&billboard);
  packet.SetDrawOrderNode(&drawOrderNode);
  Walk(&packet, r);

  ExpectVisits(r, {1, 2, 3, 4}, 2, NameOf<G::ChangePacket>());
  const char* packetName = NameOf<G::ChangePacket>();
  for (const char* brought : {NameOf<Qel::mat4<double>>(), NameOf<O::ALocaleStrategy>(), NameOf<G::StyleGraph>(),
                              NameOf<G::StyleFragment>(), NameOf<O::XPlaneSet<float>>(), NameOf<G::Billboard>()}) {
    SCOPED_TRACE(brought);
    const auto* recorded = Own(r, brought);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(ChildCount(r, packetName, brought), 1u);
  }
  EXPECT_EQ(Own(r, packetName)->mSize, sizeof(G::ChangePacket));
}

// ---- Types whose walk follows nothing; procedural fragments. ----------------------

TEST_F(DrawOrderWalkersTest, InterpretersInterfacesAndClientStatesAreRecordedAlone) {
  ExpectEachRecordedAlone<G::ScriptInterpreter, G::IObjectManager, G::IChangePacket, G::ClientTraversalState>();
}

// Met through a procedural-fragment pointer, each fragment is found its own
// walker and recorded under its own name with its own static size.
template <class Fragment>
void ExpectFragmentFoundByItsOwnWalker() {
  SCOPED_TRACE(NameOf<Fragment>());
  Fragment fragment;
  RecordMemory r;
  WalkByDynamicType<D::AProcFragment>(&fragment, &r);
  const auto* recorded = Own(r, NameOf<Fragment>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mSize, sizeof(Fragment));
  EXPECT_EQ(recorded->mElementSize, sizeof(Fragment));
}

template <class... Fragment>
void ExpectEachFragmentFoundByItsOwnWalker() {
  (ExpectFragmentFoundByItsOwnWalker<Fragment>(), ...);
}

TEST_F(DrawOrderWalkersTest, EachProceduralFragmentIsRecordedUnderItsOwnNameAndSize) {
  ExpectEachFragmentFoundByItsOwnWalker<
      G::ScriptFragment, G::ComposeRegionFragment, NPR_ObjectHaloPassMarginFragment, NPR_DepthIdPassMarginFragment,
      NPR_DilationIdPassMarginFragment, NPR_SelectionCompositePassMarginFragment,
      NPR_BicolorDilationPassMarginFragment, NPR_FaceMaskPassMarginFragment, NPR_LineMaskPassMarginFragment,
      NPR_FastBlurPostProcessPassMarginFragment, NPR_DownSampleToBlackWhitePassMarginFragment,
      VE_Draw3DFragmentMarginFragment, VE_ClearFragmentMarginFragment>();
}

TEST_F(DrawOrderWalkersTest, AMarginFragmentOfAnUnknownClassIsRecordedUnderItsRunTimeNameWithTheWalkersSize) {
  TintedFaceMask fragment;
  WalkByDynamicType<D::AProcFragment>(&fragment, &r);
  const auto* recorded = Resolved(r, NameOf<TintedFaceMask>(), NameOf<NPR_FaceMaskPassMarginFragment>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(NPR_FaceMaskPassMarginFragment));
  EXPECT_LT(sizeof(NPR_FaceMaskPassMarginFragment), sizeof(TintedFaceMask));
}

}  // namespace
