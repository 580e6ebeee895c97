// The sample scene that the demo host and the benchmarks walk: its size, what
// its walk records, and the spatial structure that a browser reads from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "QelGraphics/GraphicsModel.h"
#include "demo/SampleScene.h"
#include "recorder/RecordMemory.h"
#include "support/ReportTable.h"

namespace {

using QduDemo::SampleScene;
using Qel::Utilities::RecordMemory;
namespace O = Qel::Objects;
namespace G = Qel::Graphics;

// Each case checks the group count first, then the object count three ways: from the recorder,
// from the printed report, and from the formula of groups times objects per group.
TEST(SampleSceneTest, TheWalkRecordsTheObjectsTheSceneCounts) {
  struct Case {
    std::uint64_t asked;
    std::uint64_t groups;
  };
  // Asking for nothing still gives one group. The pair 47 and 48 marks where a second group
  // starts, so a request is met approximately, not exactly.
  const Case cases[] = {{0, 1}, {1, 1}, {32, 1}, {47, 1}, {48, 2}, {300, 10}, {10000, 323}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    SampleScene scene(c.asked);
    EXPECT_EQ(scene.GroupCount(), c.groups);
    RecordMemory recorder;
    scene.Walk(&recorder);
    EXPECT_EQ(QduDemo::RecordedObjects(recorder), scene.ObjectCount());
    EXPECT_EQ(QduTest::Parse(recorder.GetResults().GetBuffer()).total.objects,
              static_cast<std::int64_t>(scene.ObjectCount()))
        << "the objects of the table's total line";
    // The 1 is the root, which belongs to no group; 300 asked gives 10 groups, so 1 + 10 *
    // kObjectsPerGroup objects.
    EXPECT_EQ(scene.ObjectCount(), 1 + SampleScene::kObjectsPerGroup * c.groups);
    // Zero means that every level the walk entered was also left.
    EXPECT_EQ(recorder.Depth(), 0);
  }
}

// Both walks must share one recorder, since it is the recorder that remembers which objects were
// visited.
TEST(SampleSceneTest, ASecondWalkFindsEverythingVisited) {
  SampleScene scene(300);
  RecordMemory recorder;
  scene.Walk(&recorder);
  const std::uint64_t objects = QduDemo::RecordedObjects(recorder);
  scene.Walk(&recorder);
  EXPECT_EQ(QduDemo::RecordedObjects(recorder), objects) << "the root is met again and nothing below it is walked";
}

TEST(SampleSceneTest, TheRenderNodesAddThemselvesAndMeetWhatTheWalkFromTheRootRecorded) {
  SampleScene scene(300);
  RecordMemory recorder;
  scene.Walk(&recorder);
  // Taken before the second walk, so that the later difference holds only what the render nodes
  // added.
  const std::int64_t bytes = QduTest::Parse(recorder.GetResults().GetBuffer()).total.bytes;
  scene.WalkRenderNodes(&recorder);
  EXPECT_EQ(QduDemo::RecordedObjects(recorder), scene.ObjectCount() + scene.RenderObjectCount());
  const QduTest::Table table = QduTest::Parse(recorder.GetResults().GetBuffer());
  // Six nodes per group: one group, two circles, one polyline, one image and one geometry node.
  // With 10 groups that is 60 nodes, and an object recorded twice would push the difference above
  // their sizes.
  EXPECT_EQ(table.total.bytes - bytes,
            static_cast<std::int64_t>(scene.GroupCount() * (sizeof(G::GroupNode) + 2 * sizeof(G::CircleNode<float>) +
                                                            sizeof(G::PolylineNode<double>) +
                                                            sizeof(G::ImageNode2<float>) + sizeof(G::GeometryNode))));
  // Five names cover the six nodes, because the two circles of a group share a type.
  for (const char* node : {"Qel::Graphics::GroupNode", "Qel::Graphics::CircleNode<float>",
                           "Qel::Graphics::PolylineNode<double>", "Qel::Graphics::ImageNode2<float>",
                           "Qel::Graphics::GeometryNode"}) {
    SCOPED_TRACE(node);
    EXPECT_EQ(table.rows.count(node), 1u);
  }
  EXPECT_EQ(recorder.Depth(), 0);
}

// Every spatial node below `node`, through the world iterators as a browser
// asks for them, with each node's box inside its parent's.
void Collect(O::ISpatialNode* node, std::set<O::ISpatialNode*>& seen, int& cells, int& renderNodes) {
  // Three minima come first, then the three maxima, so i and i + 3 bound the same axis.
  double outer[6];
  node->WorldBox(outer);
  O::IWorldIterator* iterator = node->WorldIterator();
  iterator->Reset({});
  for (O::ISpatialNode* child = iterator->Next(); child; child = iterator->Next()) {
    EXPECT_TRUE(seen.insert(child).second) << "each node has one parent";
    double inner[6];
    child->WorldBox(inner);
    for (int i = 0; i < 3; ++i) {
      // Equality passes: a child may touch its parent's faces.
      EXPECT_LE(outer[i], inner[i]);
      EXPECT_GE(outer[i + 3], inner[i + 3]);
    }
    if (child->QueryInterface(G::ISpatialCell::InterfaceID())) ++cells;
    if (child->QueryInterface(G::ARenderNode::InterfaceID())) ++renderNodes;
    // The recursion takes its own iterator from the child, so this level's position is
    // undisturbed.
    Collect(child, seen, cells, renderNodes);
  }
  iterator->Release();
}

TEST(SampleSceneTest, ItsSpatialStructureIsACellTreeOfRenderNodes) {
  SampleScene scene(3000);
  std::set<O::ISpatialNode*> seen;
  int cells = 0, renderNodes = 0;
  // The starting node is never inserted, so the counts compared below leave out the root.
  Collect(scene.Root(), seen, cells, renderNodes);
  EXPECT_EQ(seen.size(), scene.SpatialNodeCount());
  EXPECT_EQ(static_cast<std::uint64_t>(cells), scene.CellCount());
  // Together with the cell count this leaves no node below the root that is neither a cell nor a
  // render node.
  EXPECT_EQ(static_cast<std::uint64_t>(renderNodes), scene.SpatialNodeCount() - scene.CellCount());

  // The top cell tells of the whole tree.
  O::IWorldIterator* top = scene.Root()->WorldIterator();
  auto* cell = static_cast<G::ISpatialCell*>(top->Next()->QueryInterface(G::ISpatialCell::InterfaceID()));
  // Released before the assertion, which would return early on a null cell.
  top->Release();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(static_cast<std::uint64_t>(cell->TotalMemberCount()), scene.GroupCount());
  // The totals include the top cell itself, as CellCount() does.
  EXPECT_EQ(static_cast<std::uint64_t>(cell->TotalInteriorCellCount() + cell->TotalLeafCellCount()),
            scene.CellCount());
  EXPECT_FALSE(cell->IsLeaf());
  EXPECT_EQ(cell->ChildCount(), 2);
}

}  // namespace
