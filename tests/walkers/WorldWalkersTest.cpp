// The world, spatial cell and consolidation walkers on small graphs of the
// graphics model: the order of each world's members, the node lists and hash
// tables that worlds hold (only their buffers recorded), cells and their
// consolidation nodes by index, the 16 bins of a level-of-detail node, the
// sources of a consolidation item, and the bins and keys of consolidation.
// Tracers (walkers/Tracers.h) show the order of a walk and what reached each
// object.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "walkers/GraphicsWalkerTestSupport.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// A consolidation node whose walk, besides noting its visit, sets the node
// count of a cell: what a cell that reads its count once would miss.
struct CountChanger : Tracer<Qel::Graphics::LODConsolidationNode> {
  using Tracer::Tracer;
  Qel::Graphics::LODConsolidationCell* mCell = nullptr;
  int mNewCount = 0;
};

}  // namespace QduTest

namespace Qel::Utilities {

template <>
struct IsWalked<QduTest::CountChanger> : std::true_type {};

QDU_MEMBER_TABLE(QduTest::CountChanger) {
  WalkBasePart<QduTest::Tracer<Qel::Graphics::LODConsolidationNode>>(object, recorder, size);
  object->mCell->mConsolidationNodeCount = object->mNewCount;
}

namespace {

void RegisterCountChanger() {
  RegisterSubClass<QduTest::Tracer<Qel::Graphics::LODConsolidationNode>, QduTest::CountChanger>();
}
const LoadTimeRegistrations gCountChanger(RegisterCountChanger);

}  // namespace
}  // namespace Qel::Utilities

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace O = Qel::Objects;

using NodeTracer = Tracer<G::ARenderNode>;
using CellTracer = Tracer<G::ISpatialCell>;

class WorldWalkersTest : public GraphicsWalkTest {};

// ---- Worlds. ------------------------------------------------------------------------

// A consolidated world whose three cells each hold child cell 1, 2 or 3, whose
// three filter nodes each filter cell 4, 5 or 6, with bucket key 7, render
// nodes 8 and 9, two bucket tables (41 and 7 buckets) of one entry each (key
// 20 of bucket 21, key 22 of bucket 23) and a single-node world of node 10.
struct Consolidated {
  Consolidated() {
    for (int i = 0; i < 3; ++i) {
      cells[i].mFirstChild = &cellChildren[i];
      filters[i].mCell = &filteredCells[i];
      world.mCells[i] = &cells[i];
      world.mFilters[i] = &filters[i];
    }
    world.mBucketKey = &key;
    for (NodeTracer& node : nodes) world.mRenderNodes.RenderNodes().Add(&node);
    world.mBuckets[1].SetBucketCount(7);
    for (int i = 0; i < 2; ++i) *world.mBuckets[i].FindOrInsert(&tableKeys[i], nullptr) = &tableBuckets[i];
    single.mNode = &singleNode;
    world.mSingleNodeWorld = &single;
  }

  CellTracer cellChildren[3] = {CellTracer(1), CellTracer(2), CellTracer(3)};
  CellTracer filteredCells[3] = {CellTracer(4), CellTracer(5), CellTracer(6)};
  G::BSPCell cells[3];
  G::FilterNode filters[3];
  Tracer<G::BaseBucketKey> key{7};
  Tracer<G::BaseBucketKey> tableKeys[2] = {Tracer<G::BaseBucketKey>(20), Tracer<G::BaseBucketKey>(22)};
  Tracer<G::ConsolidationBucket> tableBuckets[2] = {Tracer<G::ConsolidationBucket>(21),
                                                    Tracer<G::ConsolidationBucket>(23)};
  NodeTracer nodes[2] = {NodeTracer(8), NodeTracer(9)};
  NodeTracer singleNode{10};
  G::SingleNodeWorld single;
  G::ConsolidatedWorld world;
};

TEST_F(WorldWalkersTest, AConsolidatedWorldWalksCellsFiltersKeyNodesTablesThenItsSingleNodeWorld) {
  Consolidated scene;
  Walk(&scene.world, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 8, 20, 21, 22, 23, 10}));

  const char* world = NameOf<G::ConsolidatedWorld>();
  EXPECT_EQ(Own(r, world)->mSize, sizeof(G::ConsolidatedWorld));
  // The node list and the tables are bytes of the world: their buffers alone
  // are recorded.
  for (const char* unrecorded :
       {NameOf<G::RenderNodeList>(), NameOf<G::ListOfNodes>(), NameOf<G::ConsolidationBuckets>()}) {
    EXPECT_EQ(r.mTypes.Find(unrecorded), nullptr) << unrecorded;
  }
  const char* nodeBuffer = NameOf<G::ARenderNode**>();
  ASSERT_NE(Own(r, nodeBuffer), nullptr);
  EXPECT_EQ(ChildCount(r, world, nodeBuffer), 1u);

  const char* buckets = NameOf<G::ConsolidationBuckets::ValueList*>();
  const auto* bucketArrays = Own(r, buckets);
  ASSERT_NE(bucketArrays, nullptr);
  EXPECT_EQ(bucketArrays->mCount, 2u);
  EXPECT_EQ(bucketArrays->mSize, (41u + 7u) * 24u);
  EXPECT_EQ(bucketArrays->mElementSize, 24u);
  EXPECT_EQ(RankOf(r, buckets), 1);  // recorded after the buckets, from the world
  EXPECT_EQ(ChildCount(r, world, buckets), 2u);

  // Each table's one entry, key then bucket, from its entry buffer while the
  // bucket array is pushed.
  const char* entries = NameOf<G::ConsolidationBuckets::Entry*>();
  const auto* entryBuffers = Own(r, entries);
  ASSERT_NE(entryBuffers, nullptr);
  EXPECT_EQ(entryBuffers->mCount, 2u);
  EXPECT_EQ(entryBuffers->mSize, 2u * 2u * 16u);
  EXPECT_EQ(ChildCount(r, buckets, entries), 2u);
  EXPECT_EQ(ChildCount(r, entries, NameOf<Tracer<G::BaseBucketKey>>()), 2u);
  EXPECT_EQ(ChildCount(r, entries, NameOf<Tracer<G::ConsolidationBucket>>()), 2u);
  EXPECT_EQ(RankOf(r, NameOf<Tracer<G::ConsolidationBucket>>()), 3);  // below world, array and entries
}

TEST_F(WorldWalkersTest, ACellThatALaterMemberAlsoReachesIsWalkedByTheEarlierOne) {
  Consolidated scene;
  scene.filters[1].mCell = &scene.cells[0];
  Walk(&scene.world, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3, 4, 6, 7, 9, 8, 20, 21, 22, 23, 10}));
  EXPECT_EQ(TracerVisits()[0].mDepth, 3);  // world, cell, child: not below the filter
  const auto* cells = Own(r, NameOf<G::BSPCell>());
  EXPECT_EQ(cells->mCount, 3u);
  EXPECT_EQ(cells->mRefCount, 4u);
  EXPECT_EQ(ChildCount(r, NameOf<G::FilterNode>(), NameOf<G::BSPCell>()), 1u);
}

// A level-of-detail world of cell child 1, first filtered cell 2, render node
// 3, level-of-detail cell child 4, second filtered cell 5 and single node 6.
template <class World>
void ExpectLODConsolidatedWorldOrder() {
  SCOPED_TRACE(NameOf<World>());
  TracerVisits().clear();
  CellTracer cellChild(1), firstFiltered(2), lodCellChild(4), secondFiltered(5);
  NodeTracer node(3), singleNode(6);
  G::BSPCell cell;
  cell.mFirstChild = &cellChild;
  G::FilterNode firstFilter, secondFilter;
  firstFilter.mCell = &firstFiltered;
  secondFilter.mCell = &secondFiltered;
  G::LODConsolidationCell lodCell;
  lodCell.mFirstChild = &lodCellChild;
  G::SingleNodeWorld single;
  single.mNode = &singleNode;
  World world;
  world.mCell = &cell;
  world.mFirstFilter = &firstFilter;
  world.mRenderNodes.RenderNodes().Add(&node);
  world.mLODCell = &lodCell;
  world.mSecondFilter = &secondFilter;
  world.mSingleNodeWorld = &single;

  RecordMemory r;
  Walk(&world, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Own(r, NameOf<World>())->mSize, sizeof(World));
  EXPECT_EQ(r.mTypes.Find(NameOf<G::ListOfNodes>()), nullptr);
}

TEST_F(WorldWalkersTest, ALevelOfDetailWorldWalksItsMembersInFieldOrder) {
  ExpectLODConsolidatedWorldOrder<G::LODConsolidatedWorld>();
  ExpectLODConsolidatedWorldOrder<G::DrawOrderLODConsolidation>();
}

TEST_F(WorldWalkersTest, ARenderListWalksANodeOfBothListsOnceThroughTheItems) {
  NodeTracer shared(1), other(2);
  CellTracer cell(3);
  G::ARenderList list;
  list.Items().Add(&other);
  list.Items().Add(&shared);
  list.NoCullingItems().Add(&shared);
  list.mCell = &cell;
  Walk(&list, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  const auto* node = Own(r, NameOf<NodeTracer>());
  EXPECT_EQ(node->mCount, 2u);
  EXPECT_EQ(node->mRefCount, 3u);
  const auto* buffers = Own(r, NameOf<G::ARenderNode**>());
  ASSERT_NE(buffers, nullptr);
  EXPECT_EQ(buffers->mCount, 2u);
  EXPECT_EQ(buffers->mSize, 2u * 2u * 8u);
  EXPECT_EQ(Own(r, NameOf<G::ARenderList>())->mSize, sizeof(G::ARenderList));
}

// ---- Spatial cells. -----------------------------------------------------------------

// Attachment 1, render nodes 2 and 3 (walked from the last), children 4 and
// 5; a level-of-detail cell then has consolidation nodes 10, 11 and 12.
template <class Cell>
std::vector<int> WalkCell() {
  TracerVisits().clear();
  Tracer<O::ARefCounted> attached(1);
  O::Attachment attachment(&attached);
  NodeTracer nodes[2] = {NodeTracer(2), NodeTracer(3)};
  CellTracer first(4), second(5);
  using ConsolidationTracer = Tracer<G::LODConsolidationNode>;
  ConsolidationTracer consolidation[3] = {ConsolidationTracer(10), ConsolidationTracer(11), ConsolidationTracer(12)};
  Cell cell;
  cell.AddAttachment(&attachment);
  if constexpr (std::is_base_of_v<G::BSPCell, Cell>) {
    for (NodeTracer& node : nodes) cell.mNodes.Add(&node);
    cell.mFirstChild = &first;
    cell.mSecondChild = &second;
  }
  if constexpr (std::is_same_v<Cell, G::LODConsolidationCell>) {
    for (ConsolidationTracer& node : consolidation) cell.AddConsolidationNode(&node);
  }
  RecordMemory r;
  Walk(&cell, r);
  return TracedIds();
}

TEST_F(WorldWalkersTest, CellsWalkAttachmentsNodesChildrenThenConsolidationNodesFromTheFirst) {
  EXPECT_EQ(WalkCell<G::ISpatialCell>(), (std::vector<int>{1}));
  EXPECT_EQ(WalkCell<G::BSPCell>(), (std::vector<int>{1, 3, 2, 4, 5}));
  EXPECT_EQ(WalkCell<G::LODConsolidationCell>(), (std::vector<int>{1, 3, 2, 4, 5, 10, 11, 12}));
}

TEST_F(WorldWalkersTest, ACellReadsItsNodeCountAgainBeforeEveryStep) {
  const struct {
    const char* row;
    int count;     // before the walk
    int newCount;  // what node 0's walk sets
    std::vector<int> visited;
  } cases[] = {
      {"shrunk to 1 by node 0", 3, 1, {0}},
      {"grown to 3 by node 0", 1, 3, {0, 1, 2}},
      {"grown past the nodes: index 3 is skipped", 1, 5, {0, 1, 2}},
      {"no nodes", 0, 3, {}},
      {"a negative count", -1, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TracerVisits().clear();
    G::LODConsolidationCell cell;
    CountChanger changer(0);
    changer.mCell = &cell;
    changer.mNewCount = c.newCount;
    Tracer<G::LODConsolidationNode> nodes[2] = {Tracer<G::LODConsolidationNode>(1),
                                                Tracer<G::LODConsolidationNode>(2)};
    cell.AddConsolidationNode(&changer);
    for (auto& node : nodes) cell.AddConsolidationNode(&node);
    cell.mConsolidationNodeCount = c.count;
    RecordMemory recorder;
    Walk(&cell, recorder);
    EXPECT_EQ(TracedIds(), c.visited);
  }
}

TEST_F(WorldWalkersTest, IteratorsAndTraversalStateListsAreRecordedAlone) {
  ExpectEachRecordedAlone<G::CellIterator, G::BSPCellIterator, G::TraversalStateList>();
}

// ---- Consolidation. -----------------------------------------------------------------

TEST_F(WorldWalkersTest, ALevelOfDetailNodeWalksItsBinsFromTheLastThenRecordsThemAsOneObject) {
  using BinTracer = Tracer<G::AOccurrenceItemBin>;
  BinTracer items[5] = {BinTracer(1), BinTracer(2), BinTracer(3), BinTracer(4), BinTracer(5)};
  NodeTracer node(6);
  G::LODConsolidationNode consolidation;
  consolidation.mBins[15].Add(&items[0]);
  consolidation.mBins[15].Add(&items[1]);
  consolidation.mBins[7].Add(&items[2]);
  consolidation.mBins[0].Add(&items[3]);
  consolidation.mBins[0].Add(&items[4]);
  consolidation.mNodes.Add(&node);
  Walk(&consolidation, r);

  const char* nodeName = NameOf<G::LODConsolidationNode>();
  const char* bins = NameOf<G::OccurrenceItemBins*>();
  const char* itemBuffer = NameOf<G::AOccurrenceItemBin**>();
  EXPECT_EQ(TracedIds(), (std::vector<int>{2, 1, 3, 5, 4, 6}));
  for (std::size_t i = 0; i + 1 < TracerVisits().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TracerVisits()[i].mDepth, 4);  // node, bins, bin buffer, item
    EXPECT_EQ(TracerVisits()[i].mReferrer, r.GetTypeData(itemBuffer));
  }
  EXPECT_EQ(TracerVisits().back().mReferrer, r.GetTypeData(NameOf<G::ARenderNode**>()));

  const auto* binArray = Own(r, bins);
  ASSERT_NE(binArray, nullptr);
  EXPECT_EQ(binArray->mCount, 1u);
  EXPECT_EQ(binArray->mSize, 512u);
  EXPECT_EQ(binArray->mElementSize, 32u);
  EXPECT_EQ(RankOf(r, bins), 1);
  EXPECT_EQ(ChildCount(r, nodeName, bins), 1u);
  EXPECT_EQ(ChildCount(r, bins, itemBuffer), 3u);  // the bins without a buffer add nothing
  EXPECT_EQ(Own(r, itemBuffer)->mSize, 3u * 2u * 8u);
  EXPECT_EQ(Own(r, nodeName)->mSize, sizeof(G::LODConsolidationNode));  // the 512 bytes count here too
  EXPECT_EQ(r.mTypes.Find(NameOf<G::OccurrenceItemBins>()), nullptr);

  // The node's parts walked again: the bins are recorded again, as a repeat.
  std::uint64_t size = 0;
  WalkObjectImpl<G::LODConsolidationNode>::WalkObject(&consolidation, &r, size);
  EXPECT_EQ(binArray->mCount, 1u);
  EXPECT_EQ(binArray->mRefCount, 2u);
  EXPECT_EQ(size, 0u);
}

// Two sources in a buffer of capacity 4, each with an occurrence whose render
// node is traced, a render node and a render item, then a bucket whose filter
// filters cell 20.
TEST_F(WorldWalkersTest, AnItemWalksItsSourcesInPlaceFromTheLastThenRecordsThemThenItsBucket) {
  NodeTracer occurrenceNodes[2] = {NodeTracer(1), NodeTracer(11)};
  NodeTracer sourceNodes[2] = {NodeTracer(2), NodeTracer(12)};
  Tracer<D::IRenderItem> sourceItems[2] = {Tracer<D::IRenderItem>(3), Tracer<D::IRenderItem>(13)};
  G::OccurrenceNode occurrences[2];
  CellTracer filtered(20);
  G::FilterNode filter;
  filter.mCell = &filtered;
  G::ConsolidationBucket bucket;
  bucket.mFilter = &filter;
  G::ConsolidationItem item;
  item.mSources.SetCapacity(4);
  for (int i = 0; i < 2; ++i) {
    occurrences[i].SetRenderNode(&occurrenceNodes[i]);
    G::ConsolidationSource source;
    source.SetOccurrence(&occurrences[i]);
    source.mRenderNode = &sourceNodes[i];
    source.mRenderItem = &sourceItems[i];
    item.mSources.Add(source);
  }
  item.mBucket = &bucket;
  Walk(&item, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{11, 12, 13, 1, 2, 3, 20}));
  const char* sources = NameOf<G::ConsolidationSource*>();
  const auto* buffer = Own(r, sources);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->mSize, 160u);
  EXPECT_EQ(buffer->mElementSize, 40u);
  EXPECT_EQ(RankOf(r, sources), 1);
  EXPECT_EQ(ChildCount(r, sources, NameOf<G::OccurrenceNode>()), 2u);
  EXPECT_EQ(ChildCount(r, sources, NameOf<NodeTracer>()), 2u);
  EXPECT_EQ(ChildCount(r, sources, NameOf<Tracer<D::IRenderItem>>()), 2u);
  EXPECT_EQ(r.mTypes.Find(NameOf<G::ConsolidationSource>()), nullptr);
  EXPECT_EQ(Own(r, NameOf<G::ConsolidationItem>())->mSize, sizeof(G::ConsolidationItem));

  // Walked again, the sources are walked before the buffer's repeat is seen.
  std::uint64_t size = 0;
  WalkObjectImpl<G::ConsolidationItem>::WalkObject(&item, &r, size);
  EXPECT_EQ(Own(r, NameOf<G::OccurrenceNode>())->mRefCount, 4u);
  EXPECT_EQ(buffer->mRefCount, 2u);
  EXPECT_EQ(buffer->mCount, 1u);
}

TEST_F(WorldWalkersTest, ABucketKeyWalksEffectSchemeVertexFormatThenLocale) {
  Tracer<D::EffectInstance> effect(1);
  Tracer<D::GraphicScheme> scheme(2);
  Tracer<D::AVertexFormat> format(3);
  Tracer<O::ALocale> locale(4);
  G::BaseBucketKey key;
  key.SetEffectInst(&effect);
  key.SetLocalGraphicScheme(&scheme);
  key.SetVertexFormat(&format);
  key.mLocale = &locale;
  Walk(&key, r);
  ExpectVisits(r, {1, 2, 3, 4}, 2, NameOf<G::BaseBucketKey>());
}

// The objects that hold a few members, each walked as a root.
struct HolderRow {
  const char* holder;
  void (*walk)(RecordMemory& r);
  std::vector<int> visited;
};

void WalkWorld(RecordMemory& r) {
  Tracer<O::ARefCounted> attached(1);
  O::Attachment attachment(&attached);
  G::AWorld world;
  world.AddAttachment(&attachment);
  Walk(&world, r);
}

void WalkSingleNodeWorld(RecordMemory& r) {
  Tracer<O::ARefCounted> attached(1);
  O::Attachment attachment(&attached);
  NodeTracer node(2);
  G::SingleNodeWorld world;
  world.AddAttachment(&attachment);
  world.mNode = &node;
  Walk(&world, r);
}

void WalkConsolidationNode(RecordMemory& r) {
  NodeTracer sourceNode(1);
  G::ConsolidationSource source;
  source.mRenderNode = &sourceNode;
  G::ConsolidationItem item;
  item.mSources.Add(source);
  Tracer<G::BaseBucketKey> key(2);
  G::ConsolidationNode node;
  node.SetRenderItem(&item);
  node.mBucketKey = &key;
  Walk(&node, r);
}

void WalkCandidateItemNode(RecordMemory& r) {
  Tracer<D::IRenderItem> item(1);
  NodeTracer node(2);
  G::CandidateItemNode candidate;
  candidate.SetRenderItem(&item);
  candidate.SetRenderNode(&node);
  Walk(&candidate, r);
}

void WalkBucket(RecordMemory& r) {
  CellTracer cell(1);
  G::FilterNode filter;
  filter.mCell = &cell;
  G::ConsolidationBucket bucket;
  bucket.mFilter = &filter;
  Walk(&bucket, r);
}

// Key 1, then render nodes 2 of the list that the bin hands out, if any; a
// consolidation bin walks its own node 3 first.
template <class Bin>
void WalkBin(RecordMemory& r, bool withNodes) {
  Tracer<G::BaseBucketKey> key(1);
  NodeTracer handedOut(2), own(3);
  G::ListOfNodes nodes;
  nodes.Add(&handedOut);
  Bin bin;
  bin.SetBucketKey(&key);
  if (withNodes) bin.SetRenderNodes(&nodes);
  if constexpr (std::is_same_v<Bin, G::ConsolidationBin>) bin.mNodes.Add(&own);
  Walk(&bin, r);
}

TEST_F(WorldWalkersTest, ConsolidationObjectsAndWorldsWalkTheirMembersInOrder) {
  const HolderRow cases[] = {
      {"AWorld", &WalkWorld, {1}},
      {"SingleNodeWorld", &WalkSingleNodeWorld, {1, 2}},
      {"ConsolidationNode: item, then key", &WalkConsolidationNode, {1, 2}},
      {"CandidateItemNode: item, then node", &WalkCandidateItemNode, {1, 2}},
      {"ConsolidationBucket", &WalkBucket, {1}},
      {"AOccurrenceItemBin without nodes", [](RecordMemory& r) { WalkBin<G::AOccurrenceItemBin>(r, false); }, {1}},
      {"AOccurrenceItemBin", [](RecordMemory& r) { WalkBin<G::AOccurrenceItemBin>(r, true); }, {1, 2}},
      {"ConsolidationBin: its own nodes first", [](RecordMemory& r) { WalkBin<G::ConsolidationBin>(r, true); },
       {3, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    TracerVisits().clear();
    RecordMemory recorder;
    c.walk(recorder);
    EXPECT_EQ(TracedIds(), c.visited);
  }
}

}  // namespace
