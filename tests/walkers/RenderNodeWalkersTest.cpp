// The render node walkers on small graphs of the graphics model: the render
// node part that every node begins with, the order in which each node walks
// its members and asks its operations, text nodes and their level-of-detail
// runs, the forms of an attribute list, and the buffers of line buffers,
// channels and style fragments. Tracers (walkers/Tracers.h) show the order of
// a walk and what reached each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "walkers/GraphicsWalkerTestSupport.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// A primitive node whose virtual operations hand out other objects than its
// members hold, counting how often it is asked for its primitive.
template <class Node>
struct Overriding : Node {
  Qel::Objects::APrimitive* Primitive() const override {
    ++mPrimitiveCalls;
    return mOtherPrimitive;
  }
  Qel::Devices::EffectInstance* EffectInstance() const override { return mOtherEffect; }

  Qel::Objects::APrimitive* mOtherPrimitive = nullptr;
  Qel::Devices::EffectInstance* mOtherEffect = nullptr;
  mutable int mPrimitiveCalls = 0;
};

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;
namespace Txt = Qel::Text;

class RenderNodeWalkersTest : public GraphicsWalkTest {};

// ---- The render node part. ----------------------------------------------------

TEST_F(RenderNodeWalkersTest, ANodeWithoutAttributesOrLocaleWalksOnlyItsAttachments) {
  Tracer<O::ARefCounted> attached(1);
  O::Attachment attachment(&attached);
  G::ARenderNode node;
  node.AddAttachment(&attachment);
  Walk(&node, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{1}));
  EXPECT_EQ(r.mTypes.mCount, 3);  // the node, its attachment and the attached data
  const auto* recorded = Own(r, NameOf<G::ARenderNode>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(G::ARenderNode));
}

// Attachments, attribute cache and locale, in that order, then nothing more
// for a node whose other members are null; no node adds to its size.
template <class Node>
void ExpectTheRenderNodePartAlone() {
  SCOPED_TRACE(NameOf<Node>());
  TracerVisits().clear();
  Tracer<O::ARefCounted> attached(1), attribute(2);
  Tracer<O::ALocale> locale(3);
  O::Attachment attachment(&attached);
  G::AttributeCache cache;
  cache.mCount = 1;
  cache.mSlot = static_cast<O::ARefCounted*>(&attribute);
  Node node;
  node.AddAttachment(&attachment);
  node.SetAttributes(&cache);
  node.mLocale = &locale;

  RecordMemory r;
  Walk(&node, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  const auto* recorded = Own(r, NameOf<Node>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(Node));
  const auto* recordedCache = Own(r, NameOf<G::AttributeCache>());  // no vtable: its own name
  ASSERT_NE(recordedCache, nullptr);
  EXPECT_EQ(recordedCache->mSize, sizeof(G::AttributeCache));
  EXPECT_EQ(ChildCount(r, NameOf<Node>(), NameOf<G::AttributeCache>()), 1u);
}

template <class... Node>
void ExpectEachWithTheRenderNodePartAlone() {
  (ExpectTheRenderNodePartAlone<Node>(), ...);
}

TEST_F(RenderNodeWalkersTest, EveryRenderNodeBeginsWithAttachmentsAttributesAndLocale) {
  ExpectEachWithTheRenderNodePartAlone<
      G::ARenderNode, G::GeometryNode, G::GeometryNodeDouble, G::APrimitiveNode, G::PointNode<float>,
      G::PointNode<double>, G::PointArrayNode<float>, G::PointArrayNode<double>, G::ALineNode<float>,
      G::ALineNode<double>, G::PolylineNode<float>, G::PolylineNode<double>, G::CircleNode<float>,
      G::CircleNode<double>, G::CircleArcNode<float>, G::CircleArcNode<double>, G::ImageNode2<float>,
      G::ImageNode2<double>, G::BaseGroupNode, G::GroupNode, G::FilterNode, Txt::ATextNode, Txt::SingleTextNode,
      G::ConsolidationNode, G::CandidateItemNode, G::LODConsolidationNode, G::Occurrences::AOccurrenceNode,
      G::OccurrenceNode, G::DrawZDepthSegment, G::DrawOrderedSegment>();
}

// ---- Primitive nodes. -----------------------------------------------------------

// Members: primitive 1, effect instance 2, matrix 3; operations: primitive 4,
// effect instance 5, world matrix 6. All are reached one level below the node.
template <class Node>
void ExpectPrimitiveNodeOrder(const std::vector<int>& order, int primitiveCalls) {
  SCOPED_TRACE(NameOf<Node>());
  TracerVisits().clear();
  Tracer<O::APrimitive> primitive(1), otherPrimitive(4);
  Tracer<D::EffectInstance> effect(2), otherEffect(5);
  Tracer<O::SharedMatrix> matrix(3), worldMatrix(6);
  Overriding<Node> node;
  node.mPrimitive = &primitive;
  node.mEffectInstance = &effect;
  node.mMatrix = &matrix;
  node.mOtherPrimitive = &otherPrimitive;
  node.mOtherEffect = &otherEffect;
  node.SetWorldMatrix(&worldMatrix);

  RecordMemory r;
  WalkObjectImpl<Node>::DefaultWalker.Walk(&node, &r);
  ExpectVisits(r, order, 2, NameOf<Overriding<Node>>());
  EXPECT_EQ(node.mPrimitiveCalls, primitiveCalls);
  const auto* recorded = Resolved(r, NameOf<Overriding<Node>>(), NameOf<Node>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(Node));
}

TEST_F(RenderNodeWalkersTest, PrimitiveNodesWalkTheirMembersThenAskTheirOperationsEachInItsOwnOrder) {
  const std::vector<int> point{1, 2, 3, 4, 5, 6};  // primitive, effect instance, world matrix
  const std::vector<int> line{1, 2, 3, 5, 6};      // no primitive
  const std::vector<int> curve{1, 2, 3, 5, 6, 4};  // the line's, then the primitive
  const std::vector<int> part{1, 2, 3};            // the members alone
  ExpectPrimitiveNodeOrder<G::APrimitiveNode>(part, 0);
  ExpectPrimitiveNodeOrder<G::PointNode<float>>(point, 1);
  ExpectPrimitiveNodeOrder<G::PointNode<double>>(point, 1);
  ExpectPrimitiveNodeOrder<G::PointArrayNode<float>>(point, 1);
  ExpectPrimitiveNodeOrder<G::PointArrayNode<double>>(point, 1);
  ExpectPrimitiveNodeOrder<G::ALineNode<float>>(line, 0);
  ExpectPrimitiveNodeOrder<G::ALineNode<double>>(line, 0);
  ExpectPrimitiveNodeOrder<G::PolylineNode<float>>(curve, 1);
  ExpectPrimitiveNodeOrder<G::PolylineNode<double>>(curve, 1);
  ExpectPrimitiveNodeOrder<G::CircleNode<float>>(curve, 1);
  ExpectPrimitiveNodeOrder<G::CircleNode<double>>(curve, 1);
  ExpectPrimitiveNodeOrder<G::CircleArcNode<float>>(curve, 1);
  ExpectPrimitiveNodeOrder<G::CircleArcNode<double>>(curve, 1);
}

TEST_F(RenderNodeWalkersTest, AnObjectThatAMemberAndAnOperationBothGiveIsRecordedOnceAndReferredToTwice) {
  O::Circle<float> circle;
  D::EffectInstance effect;
  O::SharedMatrix matrix;
  G::PointNode<float> node;  // its operations answer what its members hold
  node.mPrimitive = &circle;
  node.mEffectInstance = &effect;
  node.mMatrix = &matrix;
  node.SetWorldMatrix(&matrix);
  Walk(&node, r);

  for (const char* name : {NameOf<O::Circle<float>>(), NameOf<D::EffectInstance>(), NameOf<O::SharedMatrix>()}) {
    SCOPED_TRACE(name);
    const auto* recorded = Own(r, name);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(recorded->mRefCount, 2u);
    EXPECT_EQ(r.GetTypeData(name)->mResolved.mCount, 1);  // one static name
    EXPECT_EQ(ChildCount(r, NameOf<G::PointNode<float>>(), name), 2u);
  }
}

// ---- The other nodes. -----------------------------------------------------------

struct NodeRow {
  const char* node;
  void (*walk)(RecordMemory& r);
  std::vector<int> order;
};

template <class Node>
void WalkGeometryNode(RecordMemory& r) {
  Tracer<D::IRenderItem> item(1);
  Node node;
  node.SetRenderItem(&item);
  Walk(&node, r);
}

template <class Node>
void WalkGroupNode(RecordMemory& r) {
  Tracer<O::IWorld> world(1);
  Tracer<O::SharedMatrix> matrix(2);
  Node node;
  node.SetWorld(&world);
  node.SetWorldMatrix(&matrix);
  Walk(&node, r);
}

void WalkFilterNode(RecordMemory& r) {
  Tracer<G::ISpatialCell> cell(1);
  G::FilterNode node;
  node.mCell = &cell;
  Walk(&node, r);
}

TEST_F(RenderNodeWalkersTest, NodesWalkWhatTheyHoldOneLevelBelowThemAfterTheRenderNodePart) {
  const NodeRow cases[] = {
      {NameOf<G::GeometryNode>(), &WalkGeometryNode<G::GeometryNode>, {1}},
      {NameOf<G::GeometryNodeDouble>(), &WalkGeometryNode<G::GeometryNodeDouble>, {1}},
      {NameOf<G::BaseGroupNode>(), &WalkGroupNode<G::BaseGroupNode>, {1}},  // no world matrix
      {NameOf<G::GroupNode>(), &WalkGroupNode<G::GroupNode>, {1, 2}},
      {NameOf<G::FilterNode>(), &WalkFilterNode, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    TracerVisits().clear();
    RecordMemory recorder;
    c.walk(recorder);
    ExpectVisits(recorder, c.order, 2, c.node);
  }
}

template <class T>
void ExpectImageNodeOrder() {
  SCOPED_TRACE(NameOf<G::ImageNode2<T>>());
  TracerVisits().clear();
  Tracer<D::EffectInstance> effect(1);
  Tracer<O::SharedMatrix> matrix(2);
  Tracer<O::ImageAttribute> attribute(3);
  O::Image<T> image;
  image.SetImageAttr(&attribute);
  G::ImageNode2<T> node;
  node.SetEffectInst(&effect);
  node.SetWorldMatrix(&matrix);
  node.SetImage(&image);

  RecordMemory r;
  Walk(&node, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));  // effect instance, world matrix, the image's attribute
  EXPECT_EQ(RankOf(r, NameOf<O::Image<T>>()), 1);
  EXPECT_EQ(ChildCount(r, NameOf<G::ImageNode2<T>>(), NameOf<O::Image<T>>()), 1u);
}

TEST_F(RenderNodeWalkersTest, AnImageNodeWalksItsEffectInstanceWorldMatrixAndImageInThatOrder) {
  ExpectImageNodeOrder<float>();
  ExpectImageNodeOrder<double>();
}

TEST_F(RenderNodeWalkersTest, ABillboardIsRecordedAlone) { ExpectRecordedAlone<G::Billboard>(); }

// ---- Text nodes. ----------------------------------------------------------------

// A level-of-detail list of three levels (in a buffer of capacity 4) and two
// single levels; each level's run list holds one run, in a buffer of capacity
// 2, whose one render item is the tracer of the level's index, 10 for the
// first single level and 11 for the second.
struct TextLevels {
  TextLevels() {
    for (int i = 0; i < 5; ++i) {
      runs[i].SetCapacity(2);
      runs[i].Add(Txt::RenderableTextRun());
      runs[i].mData[0].mItems.Add(&items[i]);  // a buffer of capacity 2
    }
    list.mLevels.SetCapacity(4);
    for (int i = 0; i < 3; ++i) {
      Txt::LodRenderableTextRun level;
      level.mRuns = &runs[i];
      list.mLevels.Add(level);
    }
    list.mFirst.mRuns = &runs[3];
    list.mSecond.mRuns = &runs[4];
  }

  Tracer<D::IRenderItem> items[5] = {Tracer<D::IRenderItem>(0), Tracer<D::IRenderItem>(1),
                                     Tracer<D::IRenderItem>(2), Tracer<D::IRenderItem>(10),
                                     Tracer<D::IRenderItem>(11)};
  Txt::RenderableTextRunList runs[5];
  Txt::TextLODList list;
};

TEST_F(RenderNodeWalkersTest, ATextNodeWalksItsLevelsInPlaceWithoutRecordingTheList) {
  TextLevels levels;
  Txt::SingleTextNode node;
  node.mLODList = &levels.list;
  Walk(&node, r);

  const char* nodeName = NameOf<Txt::SingleTextNode>();
  const char* levelBuffer = NameOf<Txt::LodRenderableTextRun*>();
  const char* runBuffer = NameOf<Txt::RenderableTextRun*>();
  const char* itemBuffer = NameOf<D::IRenderItem**>();

  // Levels 2, 1, 0 from their buffer, then the first and the second level in
  // place, with no buffer of levels pushed for them.
  EXPECT_EQ(TracedIds(), (std::vector<int>{2, 1, 0, 10, 11}));
  const std::vector<int> depths{5, 5, 5, 4, 4};  // node, levels, runs, items, tracer
  for (std::size_t i = 0; i < TracerVisits().size() && i < depths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TracerVisits()[i].mDepth, depths[i]);
    EXPECT_EQ(TracerVisits()[i].mReferrer, r.GetTypeData(itemBuffer));
  }

  for (const char* unrecorded : {NameOf<Txt::TextLODList>(), NameOf<Txt::LodRenderableTextRun>(),
                                 NameOf<Txt::RenderableTextRun>(), NameOf<Txt::RenderableTextRunList>()}) {
    EXPECT_EQ(r.mTypes.Find(unrecorded), nullptr) << unrecorded;
  }
  EXPECT_EQ(Own(r, nodeName)->mSize, sizeof(Txt::SingleTextNode));

  const auto* levelsRecorded = Own(r, levelBuffer);
  ASSERT_NE(levelsRecorded, nullptr);
  EXPECT_EQ(levelsRecorded->mSize, 64u);  // capacity 4 x 16
  EXPECT_EQ(levelsRecorded->mElementSize, 16u);
  EXPECT_EQ(RankOf(r, levelBuffer), 1);  // recorded after the levels, from the node
  EXPECT_EQ(ChildCount(r, nodeName, levelBuffer), 1u);

  const auto* runsRecorded = Own(r, runBuffer);
  ASSERT_NE(runsRecorded, nullptr);
  EXPECT_EQ(runsRecorded->mCount, 5u);
  EXPECT_EQ(runsRecorded->mSize, 5u * 2u * 32u);
  EXPECT_EQ(runsRecorded->mElementSize, 32u);
  EXPECT_EQ(ChildCount(r, levelBuffer, runBuffer), 3u);
  EXPECT_EQ(ChildCount(r, nodeName, runBuffer), 2u);

  const auto* itemsRecorded = Own(r, itemBuffer);
  ASSERT_NE(itemsRecorded, nullptr);
  EXPECT_EQ(itemsRecorded->mCount, 5u);
  EXPECT_EQ(itemsRecorded->mSize, 5u * 16u);
  EXPECT_EQ(ChildCount(r, runBuffer, itemBuffer), 5u);
}

TEST_F(RenderNodeWalkersTest, TwoTextNodesSharingAListEachWalkItsContents) {
  TextLevels levels;
  Txt::ATextNode first, second;
  first.mLODList = &levels.list;
  second.mLODList = &levels.list;
  Walk(&first, r);
  Walk(&second, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{2, 1, 0, 10, 11}));
  const auto* levelsRecorded = Own(r, NameOf<Txt::LodRenderableTextRun*>());
  EXPECT_EQ(levelsRecorded->mCount, 1u);
  EXPECT_EQ(levelsRecorded->mRefCount, 2u);
  EXPECT_EQ(Own(r, NameOf<Tracer<D::IRenderItem>>())->mRefCount, 10u);
  EXPECT_EQ(r.mTypes.Find(NameOf<Txt::TextLODList>()), nullptr);
}

TEST_F(RenderNodeWalkersTest, MissingListsAndRunListsAddNothing) {
  Txt::ATextNode withoutList;
  Walk(&withoutList, r);
  EXPECT_EQ(r.mTypes.mCount, 1);

  Txt::TextLODList list;  // one level without runs; single levels without runs
  list.mLevels.Add(Txt::LodRenderableTextRun());
  Txt::ATextNode node;
  node.mLODList = &list;
  RecordMemory recorder;
  Walk(&node, recorder);
  EXPECT_EQ(recorder.mTypes.mCount, 2);  // the node and its buffer of levels
  EXPECT_EQ(Own(recorder, NameOf<Txt::LodRenderableTextRun*>())->mSize, 2u * 16u);
}

// ---- Attribute lists. -------------------------------------------------------------

// A list in one of its forms over attributes 0 and 1, walked as a root.
struct AttributeRow {
  const char* row;
  std::uint16_t flags;
  int count;
  int capacity;
  const char* buffer;  // null: no buffer recorded
  std::uint64_t bytes;
  std::vector<int> visited;
};

TEST_F(RenderNodeWalkersTest, TheFlagsSelectTheFormOfTheSlot) {
  using AttributeList = O::_ArrayList<O::ARefCounted*, O::RefCountedLifetime<O::ARefCounted*>>;
  const char* styleLists = NameOf<G::AttributeStyleList**>();
  const char* attributes = NameOf<O::ARefCounted**>();
  const char* lists = NameOf<AttributeList**>();
  const AttributeRow cases[] = {
      {"0x10: style lists", 0x10, 2, 4, styleLists, 32, {1, 0}},
      {"0x16: style lists before the form bits", 0x16, 2, 4, styleLists, 32, {1, 0}},
      {"0: one attribute in place", 0, 1, 0, nullptr, 0, {0}},
      {"0 with no count: nothing", 0, 0, 0, nullptr, 0, {}},
      {"2: attributes", 2, 2, 3, attributes, 24, {1, 0}},
      {"4: attributes", 4, 2, 3, attributes, 24, {1, 0}},
      {"0x22: the other bits are ignored", 0x22, 2, 3, attributes, 24, {1, 0}},
      {"6: lists of attributes", 6, 2, 2, lists, 16, {}},  // each list is walked as an object of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TracerVisits().clear();
    Tracer<O::ARefCounted> attribute[2] = {Tracer<O::ARefCounted>(0), Tracer<O::ARefCounted>(1)};
    G::AttributeStyleList styleList[2];
    O::ARefCounted* attributeSlots[4] = {&attribute[0], &attribute[1]};
    G::AttributeStyleList* styleSlots[4] = {&styleList[0], &styleList[1]};
    AttributeList attributeLists[2];  // empty: what a list walks is the list's own walker's
    AttributeList* listSlots[2] = {&attributeLists[0], &attributeLists[1]};
    for (int i = 0; i < 2; ++i) {
      styleList[i].mCount = 1;
      styleList[i].mSlot = attributeSlots[i];
    }

    G::AttributeLODList list;
    list.mFlags = c.flags;
    list.mCount = c.count;
    list.mCapacity = c.capacity;
    if (c.flags & 0x10) {
      list.mSlot = styleSlots;
    } else if ((c.flags & 6) == 0) {
      list.mSlot = attributeSlots[0];
    } else if ((c.flags & 6) == 6) {
      list.mSlot = listSlots;
    } else {
      list.mSlot = attributeSlots;
    }

    RecordMemory recorder;
    WalkObjectImpl<G::AttributeLODList>().Walk(&list, &recorder);
    EXPECT_EQ(TracedIds(), c.visited);
    const char* root = NameOf<G::AttributeLODList>();
    EXPECT_EQ(Own(recorder, root)->mSize, sizeof(G::AttributeLODList));
    if (!c.buffer) {
      EXPECT_EQ(recorder.mTypes.mCount, 1 + static_cast<int>(c.visited.size()));
      continue;
    }
    const auto* buffer = Own(recorder, c.buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->mSize, c.bytes);
    EXPECT_EQ(buffer->mElementSize, 8u);
    EXPECT_EQ(ChildCount(recorder, root, c.buffer), 1u);
    if (c.buffer == styleLists) {
      EXPECT_EQ(ChildCount(recorder, styleLists, NameOf<G::AttributeStyleList>()), 2u);  // pushed while walked
    } else if (c.buffer == lists) {
      EXPECT_EQ(ChildCount(recorder, lists, NameOf<AttributeList>()), 2u);
    }
  }
}

TEST_F(RenderNodeWalkersTest, ACacheAndAStyleListWalkAsTheAttributeListTheyBeginWith) {
  Tracer<O::ARefCounted> attribute[2] = {Tracer<O::ARefCounted>(0), Tracer<O::ARefCounted>(1)};
  O::ARefCounted* slots[2] = {&attribute[0], &attribute[1]};
  G::AttributeCache cache;
  cache.mFlags = 2;
  cache.mCount = 2;
  cache.mCapacity = 2;
  cache.mSlot = slots;
  G::AttributeStyleList styleList;
  styleList.mFlags = 0;
  styleList.mCount = 1;
  styleList.mSlot = slots[1];

  Walk(&cache, r);
  Walk(&styleList, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 0}));  // the style list met attribute 1 again
  EXPECT_EQ(Own(r, NameOf<O::ARefCounted**>())->mSize, 16u);
  EXPECT_EQ(Own(r, NameOf<G::AttributeCache>())->mSize, sizeof(G::AttributeCache));
  EXPECT_EQ(Own(r, NameOf<G::AttributeStyleList>())->mSize, sizeof(G::AttributeStyleList));
  EXPECT_EQ(Own(r, NameOf<Tracer<O::ARefCounted>>())->mRefCount, 3u);
}

// ---- Channels, line buffers and style fragments. ------------------------------------

TEST_F(RenderNodeWalkersTest, AChannelRecordsItsBytesOnlyWhenItHasABuffer) {
  char bytes[300] = {};
  G::ChannelDesc withBuffer;
  withBuffer.mBytes = bytes;
  withBuffer.mByteCount = 300;
  G::ChannelDesc withoutBuffer;
  withoutBuffer.mByteCount = 300;

  Walk(&withBuffer, r);
  const auto* recorded = Own(r, NameOf<char*>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 300u);
  EXPECT_EQ(recorded->mElementSize, 1u);
  EXPECT_EQ(RankOf(r, NameOf<char*>()), 1);
  EXPECT_EQ(Own(r, NameOf<G::ChannelDesc>())->mSize, sizeof(G::ChannelDesc));

  RecordMemory recorder;
  Walk(&withoutBuffer, recorder);
  EXPECT_EQ(recorder.mTypes.mCount, 1);
}

// A line buffer of two channels (10 and 20 bytes, in a buffer of capacity 3),
// 16 float slots, a vertex format and two polylines (in a buffer of capacity
// 2) of 5 segment slots each, reached through a stylized line item.
template <class T>
void ExpectLineBufferRecords() {
  SCOPED_TRACE(NameOf<G::StylizedLineItem<T>>());
  G::StylizedLineItem<T> item;
  G::EditableLineBuffer& lines = item.GetEditableLineBuffer();
  char bytes[30] = {};
  G::ChannelDesc channels[2];
  channels[0].mBytes = bytes;
  channels[0].mByteCount = 10;
  channels[1].mBytes = bytes + 10;
  channels[1].mByteCount = 20;
  lines.mChannels.SetCapacity(3);
  lines.mChannels.Add(&channels[0]);
  lines.mChannels.Add(&channels[1]);
  lines.mValues.SetCapacity(16);
  lines.mValues.Add(1.0f);
  D::AVertexFormat format;
  lines.mVertexFormat = &format;
  lines.mPolylines.SetCapacity(2);
  for (int i = 0; i < 2; ++i) {
    lines.mPolylines.Add(G::PolylineDesc());
    lines.mPolylines.mData[i].mSegments.SetCapacity(5);
  }

  RecordMemory r;
  Walk(&item, r);
  const char* lineBuffer = NameOf<G::EditableLineBuffer>();
  const char* polylines = NameOf<G::PolylineDesc*>();
  const char* segments = NameOf<O::SegmentIndexDesc*>();
  struct Expected {
    const char* name;
    std::uint64_t count, bytes, elementSize;
    int rank;
  };
  const Expected expected[] = {
      {lineBuffer, 1, sizeof(G::EditableLineBuffer), sizeof(G::EditableLineBuffer), 1},
      {NameOf<G::ChannelDesc**>(), 1, 24, 8, 2},
      {NameOf<G::ChannelDesc>(), 2, 2 * sizeof(G::ChannelDesc), sizeof(G::ChannelDesc), 3},
      {NameOf<char*>(), 2, 30, 1, 4},
      {NameOf<float*>(), 1, 64, 4, 2},
      {NameOf<D::AVertexFormat>(), 1, sizeof(D::AVertexFormat), sizeof(D::AVertexFormat), 2},
      {polylines, 1, 80, 40, 2},  // after its elements, from the line buffer
      {segments, 2, 120, 12, 3},  // while the polyline buffer is pushed
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const auto* recorded = Own(r, e.name);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, e.count);
    EXPECT_EQ(recorded->mSize, e.bytes);
    EXPECT_EQ(recorded->mElementSize, e.elementSize);
    EXPECT_EQ(RankOf(r, e.name), e.rank);
  }
  EXPECT_EQ(ChildCount(r, lineBuffer, polylines), 1u);
  EXPECT_EQ(ChildCount(r, polylines, segments), 2u);
  EXPECT_EQ(r.mTypes.Find(NameOf<G::PolylineDesc>()), nullptr);  // bytes of their buffer
  EXPECT_EQ(Own(r, NameOf<G::StylizedLineItem<T>>())->mSize, sizeof(G::StylizedLineItem<T>));
}

TEST_F(RenderNodeWalkersTest, ALineBufferRecordsItsChannelFloatPolylineAndSegmentBuffers) {
  ExpectLineBufferRecords<float>();
  ExpectLineBufferRecords<double>();
}

TEST_F(RenderNodeWalkersTest, AStyleFragmentRecordsTheBufferOfItsNames) {
  G::StyleFragment fragment;
  fragment.mNames.SetCapacity(3);
  fragment.mNames.Add(O::Intern(L"outline"));
  fragment.mNames.Add(O::Intern(L"hatch"));
  Walk(&fragment, r);
  const char* names = NameOf<O::UString**>();
  const auto* recorded = Own(r, names);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 24u);
  EXPECT_EQ(ChildCount(r, NameOf<G::StyleFragment>(), names), 1u);
  EXPECT_EQ(ChildCount(r, names, NameOf<O::UString>()), 2u);
  EXPECT_EQ(Own(r, NameOf<G::StyleFragment>())->mSize, sizeof(G::StyleFragment));
}

}  // namespace
