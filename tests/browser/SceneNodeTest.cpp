// SceneNode on scenes built from the graphics stand-in: children in both
// views, property rows, the held world iterator, who frees the nodes that a
// host's own ExpandChild calls make, and the box a node draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scene.h"
#include "browser/SceneNode.h"

namespace {

using namespace BrowserTest;
using Qel::Utilities::SceneNode;
using Qel::Utilities::SceneNodeType;

// Reads what SceneNode keeps to itself.
struct Peek : SceneNode {
  static SceneNodeType TypeOf(const SceneNode& node) { return node.*(&Peek::mType); }
  static SceneNode* ParentOf(const SceneNode& node) { return node.*(&Peek::mParent); }
};

struct CountsReset {
  CountsReset() { CountedIterator::ResetCounts(); }
};

std::vector<ISpatialNode*> EntitiesOf(SceneNode& node) {
  std::vector<ISpatialNode*> entities;
  for (int i = 0; i < node.ChildCount(); ++i) entities.push_back(node.Children().mData[i]->QelEntity());
  return entities;
}

// The nodes an iterator hands out from a fresh start.
std::vector<ISpatialNode*> Iterate(IWorldIterator* iterator) {
  std::vector<ISpatialNode*> nodes;
  iterator->Reset(IWorldIterator::Start{});
  while (ISpatialNode* node = iterator->Next()) nodes.push_back(node);
  return nodes;
}

std::wstring TypeText(Qel::Graphics::ARenderNode& node) { return node.TypeID()->Text(); }

class SceneNodeTest : public ::testing::Test {
 protected:
  SceneNodeTest() { SetUpRoot(*root, scene); }
  ~SceneNodeTest() override {
    if (root) DeleteMadeBelow(*root);
  }

  SceneNode& Child(int i) { return *root->Children().mData[i]; }

  CountsReset reset;
  BasicScene scene;
  std::unique_ptr<SceneNode> root = std::make_unique<SceneNode>(nullptr);
};

TEST_F(SceneNodeTest, SpatialViewShowsRenderNodesAndCellsInIterationOrder) {
  root->ExpandChild(root->WorldIterator(), false);
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(EntitiesOf(*root), (std::vector<ISpatialNode*>{&scene.r, &scene.c}));

  SceneNode& r = Child(0);
  EXPECT_EQ(Peek::TypeOf(r), SceneNodeType::RenderNodeType);
  EXPECT_EQ(static_cast<int>(Peek::TypeOf(r)), 0);
  EXPECT_EQ(Peek::ParentOf(r), root.get());
  EXPECT_EQ(r.Name()->Text(), AddressText(&scene.r) + TypeText(scene.r));
  EXPECT_EQ(r.Name(), Qel::Objects::Intern(r.Name()->Text()));  // interned
  EXPECT_EQ(RowsOf(r), RenderRowsOfR(r, scene));
  EXPECT_EQ(r.ChildCount(), 0);

  SceneNode& c = Child(1);
  EXPECT_EQ(static_cast<int>(Peek::TypeOf(c)), 1);
  EXPECT_EQ(c.Name()->Text(), AddressText(&scene.c) + L"ISpatialCell");
  EXPECT_EQ(RowsOf(c), CellRowsOfC(c, scene));
  ASSERT_NE(c.WorldIterator(), nullptr);
  EXPECT_EQ(Iterate(c.WorldIterator()), (std::vector<ISpatialNode*>{&scene.g, &scene.s}));

  // The iterator given to ExpandChild stays the caller's; every child holds
  // its own.
  EXPECT_EQ(CountedIterator::sReleased, 0);
  EXPECT_EQ(CountedIterator::sLive, 3);

  // The cell's members as its own children: a geometry node with the extra
  // row, then a render node.
  c.ExpandChild(c.WorldIterator(), false);
  ASSERT_EQ(c.ChildCount(), 2);
  SceneNode& g = *c.Children().mData[0];
  EXPECT_EQ(g.Name()->Text(), AddressText(&scene.g) + TypeText(scene.g));
  EXPECT_EQ(RowsOf(g), GeometryRowsOfG(g, scene));
  EXPECT_EQ(c.Children().mData[1]->Attributes().mCount, 11);
  EXPECT_EQ(Peek::ParentOf(g), &c);
}

TEST_F(SceneNodeTest, LogicalViewPutsTheMembersOfCellsInTheirPlace) {
  root->ExpandChild(root->WorldIterator(), true);
  EXPECT_EQ(EntitiesOf(*root), (std::vector<ISpatialNode*>{&scene.r, &scene.g, &scene.s}));
  for (int i = 0; i < root->ChildCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Peek::TypeOf(Child(i)), SceneNodeType::RenderNodeType);
    EXPECT_EQ(Peek::ParentOf(Child(i)), root.get());
  }
  EXPECT_EQ(RowsOf(Child(1)), GeometryRowsOfG(Child(1), scene));
  // The cell's iterator served the expansion only.
  EXPECT_EQ(CountedIterator::sReleased, 1);
  EXPECT_EQ(CountedIterator::sLive, 4);
}

TEST_F(SceneNodeTest, LogicalViewFlattensCellsAtAnyDepth) {
  // outer holds r4, middle and r6; middle holds inner; inner holds r5.
  Cell outer, middle, inner;
  RenderNode r4, r5, r6, r7;
  outer.AddSpatialChild(&r4);
  outer.AddSpatialChild(&middle);
  outer.AddSpatialChild(&r6);
  middle.AddSpatialChild(&inner);
  inner.AddSpatialChild(&r5);
  PlainNode top;
  top.AddSpatialChild(&outer);
  top.AddSpatialChild(&r7);

  const struct {
    bool logical;
    std::vector<ISpatialNode*> children;
    int cellIteratorsReleased;
  } views[] = {
      {true, {&r4, &r5, &r6, &r7}, 3},
      {false, {&outer, &r7}, 0},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.logical ? "logical" : "spatial");
    CountedIterator::ResetCounts();
    SceneNode node(nullptr);
    IWorldIterator* iterator = top.WorldIterator();
    node.ExpandChild(iterator, view.logical);
    EXPECT_EQ(EntitiesOf(node), view.children);
    EXPECT_EQ(CountedIterator::sReleased, view.cellIteratorsReleased);
    iterator->Release();
    DeleteMadeBelow(node);
  }
}

TEST_F(SceneNodeTest, OnlyCellsAndRenderNodesMakeChildren) {
  PlainNode plain1, plain2;
  PlainNode top;
  top.AddSpatialChild(&plain1);
  top.AddSpatialChild(&plain2);
  IWorldIterator* iterator = top.WorldIterator();
  for (bool logical : {true, false}) {
    SceneNode node(nullptr);
    node.ExpandChild(iterator, logical);
    EXPECT_EQ(node.ChildCount(), 0) << logical;
    node.ExpandChild(nullptr, logical);
    EXPECT_EQ(node.ChildCount(), 0) << logical;
  }
  iterator->Release();
}

TEST_F(SceneNodeTest, ExpandingAgainRestartsTheIteratorAndAppends) {
  root->ExpandChild(root->WorldIterator(), true);
  const int resets = CountedIterator::sResets;
  root->ExpandChild(root->WorldIterator(), true);
  EXPECT_EQ(CountedIterator::sResets, resets + 2);  // the root's iterator and the cell's new one
  EXPECT_EQ(EntitiesOf(*root),
            (std::vector<ISpatialNode*>{&scene.r, &scene.g, &scene.s, &scene.r, &scene.g, &scene.s}));
}

TEST_F(SceneNodeTest, FlagWordGivesVisibleAndConsolidated) {
  const struct {
    std::uint32_t flags;
    const wchar_t* visible;
    const wchar_t* consolidated;
  } cases[] = {
      {0x0, L"true", L"false"},  {0x1, L"false", L"false"},      {0x10, L"true", L"true"},
      {0x11, L"false", L"true"}, {0xFFFFFFEE, L"true", L"false"}, {0xFFFFFFFF, L"false", L"true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    RenderNode node;
    node.SetFlags(c.flags);
    PlainNode top;
    top.AddSpatialChild(&node);
    SceneNode parent(nullptr);
    parent.WorldIterator(top.WorldIterator());
    parent.ExpandChild(parent.WorldIterator(), true);
    ASSERT_EQ(parent.ChildCount(), 1);
    Rows rows = RowsOf(*parent.Children().mData[0]);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[7], (std::pair<std::wstring, std::wstring>{L"Visible", c.visible}));
    EXPECT_EQ(rows[8], (std::pair<std::wstring, std::wstring>{L"Consolidated", c.consolidated}));
    DeleteMadeBelow(parent);
  }
}

TEST_F(SceneNodeTest, RemoveChildKeepsTheOthersInOrder) {
  SceneNode a(root.get()), b(root.get()), c(root.get()), stranger(nullptr);
  for (SceneNode* child : {&a, &b, &c}) root->AddChild(child);
  root->RemoveChild(&stranger);
  EXPECT_EQ(root->ChildCount(), 3);
  root->RemoveChild(&b);
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->Children().mData[0], &a);
  EXPECT_EQ(root->Children().mData[1], &c);
  // Host children are not the root's to free; ASan would catch a delete of
  // these stack objects when the root goes.
  root.reset();
}

TEST_F(SceneNodeTest, SettingTheIteratorReleasesOnlyADifferentOne) {
  SpatialNodeList none;
  auto* first = new CountedIterator(none);
  auto* second = new CountedIterator(none);
  {
    SceneNode node(nullptr);
    node.WorldIterator(first);
    node.WorldIterator(first);
    EXPECT_EQ(CountedIterator::sReleased, 0);
    node.WorldIterator(second);
    EXPECT_EQ(CountedIterator::sReleased, 1);
    EXPECT_EQ(node.WorldIterator(), second);
    node.WorldIterator(nullptr);
    EXPECT_EQ(CountedIterator::sReleased, 2);
    node.WorldIterator(scene.world.WorldIterator());
  }
  EXPECT_EQ(CountedIterator::sReleased, 3);  // the last one, with the node
}

TEST_F(SceneNodeTest, CopiesShareTheIteratorWhichIsReleasedOnce) {
  root->ExpandChild(root->WorldIterator(), true);
  IWorldIterator* held = root->WorldIterator();
  const int released = CountedIterator::sReleased;
  {
    SceneNode copy(*root);
    EXPECT_EQ(copy.WorldIterator(), held);
    EXPECT_EQ(copy.ChildCount(), 3);
    EXPECT_EQ(copy.Children().mData[0], root->Children().mData[0]);  // shared, not copied
    EXPECT_EQ(copy.Attributes().mCount, root->Attributes().mCount);

    SceneNode other(nullptr);
    other.WorldIterator(scene.c.WorldIterator());
    other = copy;
    EXPECT_EQ(CountedIterator::sReleased, released + 1);  // other's own iterator
    EXPECT_EQ(other.WorldIterator(), held);
    other = other;
    copy = other;
    EXPECT_EQ(CountedIterator::sReleased, released + 1);
  }
  // The copies let go; the root still holds and uses the iterator.
  EXPECT_EQ(CountedIterator::sReleased, released + 1);
  EXPECT_EQ(Iterate(held), (std::vector<ISpatialNode*>{&scene.r, &scene.c}));
  DeleteMadeBelow(*root);
  root.reset();
  EXPECT_EQ(CountedIterator::sLive, 0);
}

// Outside a dialog what ExpandChild makes is the host's: no node deletes its
// children or its rows, so the host deletes them itself, each once.
TEST_F(SceneNodeTest, AHostDeletesWhatItsOwnExpandChildMadeOnce) {
  root->ExpandChild(root->WorldIterator(), false);
  SceneNode& c = Child(1);
  c.ExpandChild(c.WorldIterator(), false);
  EXPECT_EQ(CountedIterator::sLive, 5);  // root, r, c, g, s

  DeleteMadeBelow(*root);  // g and s before c, which made them
  EXPECT_EQ(CountedIterator::sLive, 1);
  EXPECT_EQ(CountedIterator::sReleased, 4);
  root.reset();
  EXPECT_EQ(CountedIterator::sLive, 0);
  EXPECT_EQ(CountedIterator::sReleased, 5);
}

// Nodes that no dialog holds touch nothing that another thread's nodes
// touch: two threads each make, copy and delete trees of their own at once
// (ThreadSanitizer reads this run).
TEST(SceneNodeThreadsTest, NodesOfTwoThreadsShareNothing) {
  auto work = [] { MakeNodesOfItsOwn(50); };
  std::thread other(work);
  work();
  other.join();
}

// Copies share their source's children and rows, and still read them once
// the source, which made them, is gone.
TEST_F(SceneNodeTest, ACopyReadsTheChildrenAfterItsSourceIsGone) {
  root->ExpandChild(root->WorldIterator(), false);
  SceneNode* c = &Child(1);
  c->ExpandChild(c->WorldIterator(), false);
  // The host puts a copy in c's place and deletes c.
  auto* copy = new SceneNode(*c);
  root->RemoveChild(c);
  root->AddChild(copy);
  delete c;
  ASSERT_EQ(copy->ChildCount(), 2);
  EXPECT_EQ(EntitiesOf(*copy), (std::vector<ISpatialNode*>{&scene.g, &scene.s}));
  SceneNode& g = *copy->Children().mData[0];
  EXPECT_EQ(RowsOf(g), GeometryRowsOfG(g, scene));
  EXPECT_EQ(RowsOf(*copy), CellRowsOfC(*copy, scene));
  EXPECT_EQ(Iterate(copy->WorldIterator()), (std::vector<ISpatialNode*>{&scene.g, &scene.s}));
  EXPECT_EQ(CountedIterator::sLive, 5);  // c's iterator went on with the copy
}

// A made child that the host moves to another node stays alive when the
// node that made it goes.
TEST_F(SceneNodeTest, AMovedChildOutlivesTheNodeThatMadeIt) {
  auto maker = std::make_unique<SceneNode>(nullptr);
  maker->WorldIterator(scene.c.WorldIterator());
  maker->ExpandChild(maker->WorldIterator(), false);
  ASSERT_EQ(maker->ChildCount(), 2);
  while (maker->ChildCount() > 0) {
    SceneNode* moved = maker->Children().mData[0];
    maker->RemoveChild(moved);
    root->AddChild(moved);
  }
  maker.reset();
  EXPECT_EQ(EntitiesOf(*root), (std::vector<ISpatialNode*>{&scene.g, &scene.s}));
  EXPECT_EQ(RowsOf(Child(0)), GeometryRowsOfG(Child(0), scene));
  EXPECT_EQ(Child(1).Name()->Text(), AddressText(&scene.s) + TypeText(scene.s));
  EXPECT_EQ(Child(1).Attributes().mCount, 11);
  EXPECT_EQ(CountedIterator::sLive, 3);  // the root's, g's and s's
}

// A class that is both a spatial cell and a render node: two spatial-node
// parts, with the cell view and the render-node view at different
// addresses. The spatial-node operations answer for the whole node, through
// either part.
class CellRenderNode : public Qel::Graphics::ISpatialCell, public Qel::Graphics::ARenderNode {
 public:
  void* QueryInterface(const Qel::Objects::UString* interfaceId) override {
    if (interfaceId == ISpatialCell::InterfaceID()) return static_cast<ISpatialCell*>(this);
    if (interfaceId == ARenderNode::InterfaceID()) return static_cast<ARenderNode*>(this);
    return nullptr;
  }
  bool IsCell() const override { return true; }
  const double* WorldBox(double box[6]) const override { return ISpatialCell::WorldBox(box); }
  IWorldIterator* WorldIterator() override { return new CountedIterator(ISpatialCell::SpatialChildren()); }
  bool IsOriginal() const override { return ISpatialCell::IsOriginal(); }

  ISpatialNode* CellPart() { return static_cast<ISpatialCell*>(this); }
  ISpatialNode* RenderPart() { return static_cast<ARenderNode*>(this); }
};

TEST_F(SceneNodeTest, ANodeThatIsBothACellAndARenderNodeShowsEachViewInTheSpatialView) {
  CellRenderNode both;
  both.ISpatialCell::SetWorldBox(-1, -2, -3, 1.5, 2.5, 3.5);
  both.ISpatialCell::SetOriginal(false);
  both.SetStatistics({.mMemberCount = 9,
                      .mTotalMemberCount = 21,
                      .mTotalInteriorCellCount = 5,
                      .mTotalLeafCellCount = 6,
                      .mGeometricProbability = 0.75f,
                      .mTotalProbabilityCost = 2.5f,
                      .mIsLeaf = true,
                      .mChildCount = 0});
  both.SetFlags(0x10);
  both.SetWorldMatrix(&scene.matrix);
  both.SetClippingPlanes(&scene.planes);
  ASSERT_NE(both.QueryInterface(Qel::Graphics::ISpatialCell::InterfaceID()),
            both.QueryInterface(Qel::Graphics::ARenderNode::InterfaceID()));

  const wchar_t* max = L"1.500000, 2.500000, 3.500000";
  const wchar_t* min = L"-1.000000, -2.000000, -3.000000";
  // Whichever part the iterator hands out, each child shows its own view.
  const struct {
    const char* part;
    ISpatialNode* node;
  } parts[] = {{"the cell part", both.CellPart()}, {"the render-node part", both.RenderPart()}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.part);
    PlainNode top;
    top.AddSpatialChild(part.node);
    SceneNode parent(nullptr);
    parent.WorldIterator(top.WorldIterator());
    parent.ExpandChild(parent.WorldIterator(), false);
    ASSERT_EQ(parent.ChildCount(), 2);

    SceneNode& cell = *parent.Children().mData[0];
    EXPECT_EQ(Peek::TypeOf(cell), SceneNodeType::SpatialCellType);
    EXPECT_EQ(cell.QelEntity(), part.node);
    EXPECT_EQ(cell.Name()->Text(), AddressText(part.node) + L"ISpatialCell");
    EXPECT_EQ(RowsOf(cell), WithCellRows(cell, *part.node, max, min,
                                         {L"9", L"21", L"5", L"6", L"0.750000", L"2.500000", L"true", L"0"}));

    SceneNode& render = *parent.Children().mData[1];
    EXPECT_EQ(Peek::TypeOf(render), SceneNodeType::RenderNodeType);
    EXPECT_EQ(render.QelEntity(), part.node);
    EXPECT_EQ(render.Name()->Text(), AddressText(part.node) + TypeText(both));
    EXPECT_EQ(RowsOf(render), WithCommonRows(render, *part.node, max, min,
                                             {{L"Visible", L"true"},
                                              {L"Consolidated", L"true"},
                                              {L"WorldMatrix", AddressText(&scene.matrix)},
                                              {L"ClippingPlanes", AddressText(&scene.planes)}}));
    DeleteMadeBelow(parent);
  }
}

TEST_F(SceneNodeTest, DrawsTheWorldBoxOpaqueRed) {
  auto* manager = Qel::Devices::Sys::mDrawManager;
  manager->ClearDrawnBoxes();
  root->ExpandChild(root->WorldIterator(), true);
  Qel::Devices::ADrawContext context;
  Child(0).DrawBoundingBox(context);
  const auto drawn = manager->DrawnBoxes();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].context, &context);
  EXPECT_EQ(std::vector<double>(drawn[0].box, drawn[0].box + 6), (std::vector<double>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(std::vector<float>(drawn[0].colour, drawn[0].colour + 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(drawn[0].transform, nullptr);
  EXPECT_FALSE(drawn[0].depthTest);
  manager->ClearDrawnBoxes();
}

}  // namespace
