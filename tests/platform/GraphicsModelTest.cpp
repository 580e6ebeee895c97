// The graphics library stand-in: scenes of render nodes, cells and worlds
// seen through the spatial-node views and world iterators that the scene
// browser uses; graphs of the walked classes whose accessors answer what was
// set; value elements that hold lists of their own, through the growth of the
// lists that hold them. The sizes that the walkers rely on are static
// assertions of the header, so this file compiles only when they hold.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "QelGraphics/GraphicsModel.h"

namespace {

namespace O = Qel::Objects;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;
namespace T = Qel::Text;

// The pointer is dereferenced without a test, so callers must pass a real string. The stored text
// is turned into UTF-8 so it can be joined and compared as std::string.
std::string Text(const O::UString* text) { return O::ToUtf8(text->Text()); }

// The class name without its namespace, as a scene label shows it.
std::string ShortName(std::string name) {
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test. "Qel::Graphics::GeometryNode" loses its first 15 characters and becomes "GeometryNode".
  // A name with neither prefix comes back unchanged, and at most one prefix is removed.
  for (const std::string prefix : {"Qel::Graphics::", "Qel::Text::"}) {
    if (name.rfind(prefix, 0) == 0) return name.substr(prefix.size());
  }
  return name;
}

// A spatial node and everything below it, as the views and iterators show
// them: a cell as "[members]", a render node as its type name followed by
// "(children)" when it has any, any other node as "node".
std::string Describe(O::ISpatialNode* node) {
  // Works by recursion: each node describes its children through this same function before its own
  // label is put together. There is no guard against cycles, so a node must never be reachable
  // from itself. A node reachable along two paths is described twice.
  std::string text;
  // Only whether the answer is null matters here. The view itself is not needed, because a cell
  // prints nothing but its members.
  const bool cell = node->QueryInterface(G::ISpatialCell::InterfaceID()) != nullptr;
  // QueryInterface hands back an untyped pointer, so this cast is right only while the answer is
  // the address of the ARenderNode part of the object. The QueryInterface test below checks
  // exactly that address.
  if (auto* render = static_cast<G::ARenderNode*>(node->QueryInterface(G::ARenderNode::InterfaceID()))) {
    text = ShortName(Text(render->TypeID()));
  } else if (!cell) {
    // A cell leaves the text empty on purpose, since its result is built from the members alone.
    text = "node";
  }
  // Every level of the recursion asks for an iterator of its own, so describing a child does not
  // disturb the position in its parent. The order is Reset, Next until it answers null, then one
  // Release, after which the iterator is not touched.
  O::IWorldIterator* iterator = node->WorldIterator();
  iterator->Reset(O::IWorldIterator::Start{});
  // The separator goes in only once something has been gathered, which gives "a b" with no leading
  // or trailing space. A null from Next ends the loop, so an iterator has to step over empty slots
  // itself and not hand them out.
  std::string below;
  while (O::ISpatialNode* child = iterator->Next()) below += (below.empty() ? "" : " ") + Describe(child);
  iterator->Release();
  // A cell keeps its brackets even when nothing is below it, so an empty cell reads "[]", while a
  // render node without children has no parentheses at all.
  if (cell) return "[" + below + "]";
  return below.empty() ? text : text + "(" + below + ")";
}

// Joins the descriptions of the nodes at the top level of the world, without any enclosing mark,
// so a world that holds nothing gives an empty string. Unlike in Describe, the iterator is used as
// the world hands it out, with no Reset first.
std::string DescribeWorld(const G::AWorld& world) {
  std::string text;
  O::IWorldIterator* iterator = world.WorldIterator();
  while (O::ISpatialNode* node = iterator->Next()) text += (text.empty() ? "" : " ") + Describe(node);
  iterator->Release();
  return text;
}

// Nested cells with render nodes, a group node whose world is a render list,
// a filter node, a level-of-detail consolidation cell, a draw-order world of
// segments and spatial nodes given to AddSpatialChild.
struct Scene {
  // The links are plain addresses of this object's own members, all of them constructed before
  // this body runs. A copied or moved Scene would still point into the one it came from, so it has
  // to stay where it was built.
  Scene() {
    root.mNodes.Add(&geometry);
    root.mNodes.Add(&group);
    root.mNodes.Add(&drawGroup);
    // The two child cells appear in the walk after the root's own nodes, first child before
    // second, whatever the order of these assignments.
    root.mFirstChild = &leaf;
    root.mSecondChild = &lodCell;
    leaf.mNodes.Add(&point);

    // The group has no children of its own. What shows inside its parentheses is the content of
    // this world: first the items, then the items without culling, then the cell.
    group.SetWorld(&renderList);
    renderList.Items().Add(&text);
    renderList.NoCullingItems().Add(&filter);
    renderList.mCell = &inner;
    filter.AddSpatialChild(&image);
    inner.AddSpatialChild(&circle);
    inner.AddSpatialChild(&plain);

    // Each call takes the next index, the null one included, so consolidation2 ends up at index 2.
    // The walk skips the null and still reaches it, which is why two nodes are expected.
    lodCell.AddConsolidationNode(&consolidation0);
    lodCell.AddConsolidationNode(nullptr);  // an index that hands out nothing
    lodCell.AddConsolidationNode(&consolidation2);

    // A chain of single links: drawGroup shows the segment of its world, and the segment shows the
    // one node of its own world. This gives "GroupNode(DrawOrderedSegment(GeometryNodeDouble))".
    drawGroup.SetWorld(&drawOrder);
    drawOrder.mSegments.Add(&segment);
    segment.SetWorld(&single);
    single.mNode = &geometryDouble;
  }

  G::BSPCell root, leaf;
  G::LODConsolidationCell lodCell;
  G::ISpatialCell inner;
  O::ISpatialNode plain;
  G::GeometryNode geometry;
  G::GeometryNodeDouble geometryDouble;
  G::GroupNode group, drawGroup;
  G::ARenderList renderList;
  G::FilterNode filter;
  G::PointNode<float> point;
  G::CircleNode<float> circle;
  G::ImageNode2<double> image;
  T::SingleTextNode text;
  G::LODConsolidationNode consolidation0, consolidation2;
  G::DrawOrderWorld drawOrder;
  G::DrawOrderedSegment segment;
  G::SingleNodeWorld single;
};

TEST(GraphicsModelTest, ScenesOfCellsAndRenderNodesIterateAsBuilt) {
  Scene scene;
  // The outer brackets are the root cell. Its three nodes come first, then the leaf cell with its
  // point, then the level-of-detail cell. The inner cell of the render list shows as
  // "[CircleNode<float> node]", where "node" is the plain spatial node.
  EXPECT_EQ(Describe(&scene.root),
            "[GeometryNode"
            " GroupNode(SingleTextNode FilterNode(ImageNode2<double>) [CircleNode<float> node])"
            " GroupNode(DrawOrderedSegment(GeometryNodeDouble))"
            " [PointNode<float>]"
            " [LODConsolidationNode LODConsolidationNode]]");

  // A count beyond the nodes added hands out nothing more.
  scene.lodCell.mConsolidationNodeCount = 5;
  // With the count raised to 5 over three entries, index 4 passes a test against the count alone
  // but has no entry behind it, and -1 lies below the range. Both must answer null, and the walk
  // must still end after the same two nodes.
  EXPECT_EQ(scene.lodCell.ConsolidationNode(0), &scene.consolidation0);
  EXPECT_EQ(scene.lodCell.ConsolidationNode(1), nullptr);
  EXPECT_EQ(scene.lodCell.ConsolidationNode(4), nullptr);
  EXPECT_EQ(scene.lodCell.ConsolidationNode(-1), nullptr);
  EXPECT_EQ(Describe(&scene.lodCell), "[LODConsolidationNode LODConsolidationNode]");
}

TEST(GraphicsModelTest, EveryWorldIteratesOverTheSpatialNodesItHolds) {
  G::BSPCell cellA, cellB;
  G::LODConsolidationCell lodCell;
  G::FilterNode filterA, filterB;
  G::GeometryNode node;
  G::PointNode<double> point;
  G::ISpatialCell cell;

  G::ConsolidatedWorld consolidated;
  // Slot 1 of the cells and slot 0 of the filters are left empty. The expected text has no gap for
  // them: used slots come in index order, cells before filters, and render nodes last.
  consolidated.mCells[0] = &cellA;
  consolidated.mCells[2] = &cellB;
  consolidated.mFilters[1] = &filterA;
  consolidated.mRenderNodes.RenderNodes().Add(&node);

  G::LODConsolidatedWorld lod;
  // The walk follows the order of these five assignments. Both cells are empty and print as "[]",
  // so the text shows where a cell stands but not which of the two it is.
  lod.mCell = &cellA;
  lod.mFirstFilter = &filterA;
  lod.mRenderNodes.RenderNodes().Add(&point);
  lod.mLODCell = &lodCell;
  lod.mSecondFilter = &filterB;

  G::ARenderList list;
  list.Items().Add(&node);
  list.NoCullingItems().Add(&point);
  list.mCell = &cell;

  G::RenderSkipList skipList;
  skipList.mCell = &cell;
  G::DrawZDepthWorld emptyDrawOrder;
  G::AWorld plainWorld;

  const struct {
    const char* name;
    // A reference to the base class keeps each world whole, where a member held by value would cut
    // off the derived part. The worlds above must therefore outlive this table.
    const G::AWorld& world;
    const char* nodes;
  } cases[] = {
      {"ConsolidatedWorld", consolidated, "[] [] FilterNode GeometryNode"},
      {"LODConsolidatedWorld", lod, "[] FilterNode PointNode<double> [] FilterNode"},
      {"ARenderList", list, "GeometryNode PointNode<double> []"},
      {"RenderSkipList", skipList, "[]"},
      {"DrawZDepthWorld without segments", emptyDrawOrder, ""},
      {"AWorld", plainWorld, ""},
  };
  for (const auto& c : cases) {
    // Adds the name of the row to any failure message, since all rows share the one expectation
    // below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribeWorld(c.world), c.nodes);
  }
}

TEST(GraphicsModelTest, QueryInterfaceAnswersTheViewsOfEachKindOfNode) {
  G::GeometryNodeDouble geometry;
  T::SingleTextNode text;
  G::LODConsolidationCell cell;
  O::ISpatialNode plain;
  const O::UString* cellId = G::ISpatialCell::InterfaceID();
  const O::UString* renderId = G::ARenderNode::InterfaceID();
  const O::UString* geometryId = G::GeometryNode::InterfaceID();
  // An interned text that none of the nodes below offers as a view, used to check that an unknown
  // identifier is answered with null.
  const O::UString* otherId = O::Intern(L"IPlugInObject");

  const struct {
    const char* name;
    O::ISpatialNode* node;
    bool isCell;
    // The expected views are untyped, so the rows cast to the exact base class before the address
    // loses its type. A base part can lie at another offset than the whole object, and a plain
    // address of the object could then differ from the right answer.
    void* cellView;
    void* renderView;
    void* geometryView;
  } cases[] = {
      {"GeometryNodeDouble", &geometry, false, nullptr, static_cast<G::ARenderNode*>(&geometry),
       static_cast<G::GeometryNode*>(&geometry)},
      {"SingleTextNode", &text, false, nullptr, static_cast<G::ARenderNode*>(&text), nullptr},
      {"LODConsolidationCell", &cell, true, static_cast<G::ISpatialCell*>(&cell), nullptr, nullptr},
      {"ISpatialNode", &plain, false, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // IsCell and the cell view are two ways to ask the same question. The rows require them to
    // agree: true goes with a view, false with null.
    EXPECT_EQ(c.node->IsCell(), c.isCell);
    EXPECT_EQ(c.node->QueryInterface(cellId), c.cellView);
    EXPECT_EQ(c.node->QueryInterface(renderId), c.renderView);
    EXPECT_EQ(c.node->QueryInterface(geometryId), c.geometryView);
    EXPECT_EQ(c.node->QueryInterface(otherId), nullptr);
    // A null identifier is a permitted question and gets null as its answer, like an unknown one.
    EXPECT_EQ(c.node->QueryInterface(nullptr), nullptr);
  }

  // The identifiers are the interned strings of their texts; a render node's
  // type is the interned readable name of its class.
  EXPECT_EQ(cellId, O::Intern(L"ISpatialCell"));
  // These comparisons are of addresses, not of characters, so they pass only if Intern hands out
  // one object for equal texts.
  EXPECT_EQ(renderId, O::Intern(L"ARenderNode"));
  EXPECT_EQ(geometryId, O::Intern(L"GeometryNode"));
  // The type is asked for through the base class and must still name the most derived class.
  // Describe depends on this, as it holds nothing but an ARenderNode pointer.
  const G::ARenderNode& node = geometry;
  EXPECT_EQ(node.TypeID(), O::Intern(L"Qel::Graphics::GeometryNodeDouble"));
  EXPECT_EQ(static_cast<const G::ARenderNode&>(text).TypeID(), O::Intern(L"Qel::Text::SingleTextNode"));
}

TEST(GraphicsModelTest, CellsAndRenderNodesAnswerTheValuesTheyWereGiven) {
  G::BSPCell cell;
  // The values are positional and are read back below in the same order. They are all different,
  // so two swapped fields would show. They are stored rather than computed: this cell has no nodes
  // or children, yet answers 3 members and 2 children.
  cell.SetStatistics({3, 17, 4, 5, 0.25f, 12.5f, false, 2});
  const G::ISpatialCell& view = cell;
  EXPECT_EQ(view.MemberCount(), 3);
  EXPECT_EQ(view.TotalMemberCount(), 17);
  EXPECT_EQ(view.TotalInteriorCellCount(), 4);
  EXPECT_EQ(view.TotalLeafCellCount(), 5);
  EXPECT_FLOAT_EQ(view.GeometricProbability(), 0.25f);
  EXPECT_FLOAT_EQ(view.TotalProbabilityCost(), 12.5f);
  EXPECT_FALSE(view.IsLeaf());
  EXPECT_EQ(view.ChildCount(), 2);
  EXPECT_TRUE(G::ISpatialCell().IsLeaf());

  G::FilterNode node;
  node.SetFlags(G::ARenderNode::kHidden | G::ARenderNode::kConsolidated);
  // The literal pins the combined numeric value of the two flags, which a comparison with the same
  // constants would not do.
  EXPECT_EQ(node.Flags(), 0x11u);
  node.SetWorldBox(0, 0, 0, 1, 2, 3);
  double box[6];
  // The caller supplies room for six doubles. The function fills that array and returns the same
  // pointer, so the result lives only as long as the caller's array.
  const double* written = node.WorldBox(box);
  EXPECT_EQ(written, box);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{0, 0, 0, 1, 2, 3}));
}

// One accessor or member of a graph and what it should answer.
struct Answer {
  const char* name;
  // Both sides are untyped so that one table can hold accessors of different types. Where an
  // accessor returns a base class pointer, the wanted address has to be cast to that base first,
  // or the two could differ for the same object.
  const void* got;
  const void* want;
};

void ExpectAnswers(std::initializer_list<Answer> answers) {
  for (const Answer& a : answers) {
    // The expectation below does not stop the loop, so one run reports every wrong answer by its
    // name.
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.got, a.want);
  }
}

TEST(GraphicsModelTest, RenderNodesAnswerWhatTheyWereGiven) {
  O::ALocale locale;
  G::AttributeCache attributes;
  // Two separate matrices, so that an accessor answering with the wrong one of the two is noticed.
  // The objects in this test carry no content, as only their addresses are compared.
  O::SharedMatrix worldMatrix, memberMatrix;
  O::XPlaneSet<float> planes;
  O::Point<float> primitive;
  D::EffectInstance effect, imageEffect;
  D::RenderItem item;
  O::Image<double> image;
  G::SingleNodeWorld world;
  G::ISpatialCell cell;
  T::TextLODList lodList;
  G::ConsolidationItem consolidationItem;
  G::BaseBucketKey key;

  G::PointNode<float> point;
  point.mLocale = &locale;
  point.SetAttributes(&attributes);
  point.SetWorldMatrix(&worldMatrix);
  point.SetClippingPlanes(&planes);
  point.mPrimitive = &primitive;
  point.mEffectInstance = &effect;
  point.mMatrix = &memberMatrix;
  // Reading through a const reference to the base checks that the accessors can be called on a
  // const node and answer what was set through the derived class.
  const G::APrimitiveNode& primitiveNode = point;

  G::GeometryNode geometry;
  geometry.SetRenderItem(&item);
  geometry.SetEffectInstance(&effect);
  G::ImageNode2<double> imageNode;
  imageNode.SetEffectInst(&imageEffect);
  imageNode.SetImage(&image);
  G::GroupNode group;
  group.SetWorld(&world);
  G::FilterNode filter;
  filter.mCell = &cell;
  T::SingleTextNode text;
  text.mLODList = &lodList;
  G::CandidateItemNode candidate;
  candidate.SetRenderItem(&item);
  candidate.SetRenderNode(&geometry);
  G::ConsolidationNode consolidation;
  consolidation.SetRenderItem(&consolidationItem);
  consolidation.mBucketKey = &key;

  ExpectAnswers({
      {"ARenderNode::mLocale", point.mLocale, &locale},
      {"ARenderNode::Attributes", point.Attributes(), &attributes},
      {"ARenderNode::WorldMatrix", primitiveNode.WorldMatrix(), &worldMatrix},
      {"ARenderNode::ClippingPlanes", point.ClippingPlanes(), &planes},
      {"APrimitiveNode::Primitive", primitiveNode.Primitive(), &primitive},
      {"APrimitiveNode::EffectInstance", primitiveNode.EffectInstance(), &effect},
      {"APrimitiveNode::mMatrix", primitiveNode.mMatrix, &memberMatrix},
      {"GeometryNode::RenderItem", geometry.RenderItem(), &item},
      {"GeometryNode::EffectInstance", geometry.EffectInstance(), &effect},
      {"ImageNode2::EffectInst", imageNode.EffectInst(), &imageEffect},
      {"ImageNode2::Image", imageNode.Image(), &image},
      {"BaseGroupNode::World", group.World(), static_cast<O::IWorld*>(&world)},
      {"FilterNode::mCell", filter.mCell, &cell},
      {"ATextNode::mLODList", text.mLODList, &lodList},
      {"CandidateItemNode::RenderItem", candidate.RenderItem(), &item},
      {"CandidateItemNode::RenderNode", candidate.RenderNode(), static_cast<G::ARenderNode*>(&geometry)},
      {"ConsolidationNode::RenderItem", consolidation.RenderItem(), &consolidationItem},
      {"ConsolidationNode::mBucketKey", consolidation.mBucketKey, &key},
  });
}

TEST(GraphicsModelTest, ConsolidationObjectsAnswerWhatTheyWereGiven) {
  G::OccurrenceNode occurrence;
  G::GeometryNode node;
  D::RenderItem item;
  D::EffectInstance effect;
  D::GraphicScheme scheme;
  D::VertexFormat format;
  O::ALocale locale;
  G::FilterNode filter;
  G::ListOfNodes nodes;

  G::ConsolidationSource source;
  // The source must be complete before it is added to the item further down, because the list
  // keeps a copy. The entry "a copy of the source" reads that copy, not this object.
  source.SetOccurrence(&occurrence);
  source.mRenderNode = &node;
  source.mRenderItem = &item;

  G::BaseBucketKey key;
  key.SetEffectInst(&effect);
  key.SetLocalGraphicScheme(&scheme);
  key.SetVertexFormat(&format);
  key.mLocale = &locale;

  G::ConsolidationBucket bucket;
  bucket.mFilter = &filter;
  G::ConsolidationItem consolidationItem;
  consolidationItem.mSources.Add(source);
  consolidationItem.mBucket = &bucket;

  G::ConsolidationBin bin;
  bin.SetBucketKey(&key);
  bin.SetRenderNodes(&nodes);
  const G::AOccurrenceItemBin& binView = bin;
  G::LODConsolidationNode lodNode;
  lodNode.mBins[15].Add(&bin);

  // FindOrInsert answers the address of the value slot for the key, and the bucket is written
  // through it. The later Find is dereferenced without a test, so this insertion has to come
  // first. Only the second map is touched, which leaves the first one empty for the check of its
  // count.
  G::ConsolidatedWorld world;
  *world.mBuckets[1].FindOrInsert(&key, nullptr) = &bucket;

  ExpectAnswers({
      {"ConsolidationSource::Occurrence", source.Occurrence(), static_cast<G::Occurrences::AOccurrenceNode*>(&occurrence)},
      {"ConsolidationSource::mRenderNode", source.mRenderNode, static_cast<G::ARenderNode*>(&node)},
      {"ConsolidationSource::mRenderItem", source.mRenderItem, static_cast<D::IRenderItem*>(&item)},
      {"a copy of the source", consolidationItem.mSources.mData[0].Occurrence(), source.Occurrence()},
      {"BaseBucketKey::EffectInst", key.EffectInst(), &effect},
      {"BaseBucketKey::LocalGraphicScheme", key.LocalGraphicScheme(), &scheme},
      {"BaseBucketKey::VertexFormat", key.VertexFormat(), static_cast<D::AVertexFormat*>(&format)},
      {"BaseBucketKey::mLocale", key.mLocale, &locale},
      {"ConsolidationItem::mBucket", consolidationItem.mBucket, &bucket},
      {"ConsolidationBucket::mFilter", bucket.mFilter, &filter},
      {"AOccurrenceItemBin::BucketKey", binView.BucketKey(), &key},
      {"AOccurrenceItemBin::RenderNodes", binView.RenderNodes(), &nodes},
      {"LODConsolidationNode bin 15", lodNode.mBins[15].mData[0], static_cast<G::AOccurrenceItemBin*>(&bin)},
      {"ConsolidatedWorld second bucket map", world.mBuckets[1].Find(&key)->mValue, &bucket},
  });
  // A map that was given no size starts with 41 buckets and no entries, while the constructor with
  // a number uses that number, here 7.
  EXPECT_EQ(world.mBuckets[0].mBucketCount, 41);
  EXPECT_EQ(world.mBuckets[0].mCount, 0);
  EXPECT_EQ(G::ConsolidationLodBuckets(7).mBucketCount, 7);
}

TEST(GraphicsModelTest, ChangesOccurrencesNotifiersAndManagersAnswerWhatTheyWereGiven) {
  // Two nodes, so that the changed node and the draw-order node of the packet cannot be mistaken
  // for each other. The two matrices serve the same purpose further down.
  G::GeometryNode node, drawOrderNode;
  O::SharedMatrix matrix, parentMatrix;
  Qel::mat4<double> doubleMatrix{};
  O::ALocaleStrategy strategy;
  G::StyleGraph styleGraph;
  G::StyleFragment fragment;
  O::XPlaneSet<float> planes;
  D::GraphicScheme scheme;
  G::Billboard billboard;

  G::ChangePacket packet;
  packet.SetNode(&node);
  packet.SetNewMatrix(&matrix);
  packet.SetNewDoubleMatrix(&doubleMatrix);
  packet.mLocaleStrategy = &strategy;
  packet.SetNewStyleGraph(&styleGraph);
  packet.SetChangedFragment(&fragment);
  packet.SetNewClipPlanes(&planes);
  packet.SetNewLocalGraphicScheme(&scheme);
  packet.SetNewBillboard(&billboard);
  packet.SetDrawOrderNode(&drawOrderNode);

  // An occurrence path of three steps below its root.
  G::Occurrence rootStep, middleStep, leafStep;
  // The path is linked upwards only: each step knows its parent, and the root's parent stays null,
  // which ends a climb.
  middleStep.SetParent(&rootStep);
  leafStep.SetParent(&middleStep);
  leafStep.mObject = &billboard;
  G::ClientTraversalState state;
  O::ALocale locale;
  G::OccurrenceNode occurrence;
  occurrence.SetParentMatrix(&parentMatrix);
  occurrence.mOccurrenceLocale = &locale;
  occurrence.SetRenderNode(&node);
  occurrence.SetClientState(&state);
  // The occurrence is given the deepest step. The rest of the path is reached from there through
  // the parents.
  occurrence.SetPath(&leafStep);

  G::LODConsolidatedWorld world;
  G::ConsolidationNotifier notifier;
  notifier.SetSource(&billboard);
  notifier.SetOccurrenceNode(&occurrence);
  notifier.mWorld = &world;
  G::NotifierList notifiers;
  notifiers.mNotifiers.Add(&notifier);

  G::ListOfChangePacket changes;
  G::PersistentDrawOrderObjectManager manager;
  manager.SetWorld(&world);
  manager.mChangePackets = &changes;
  // The manager is filled through the derived class and read through its const base, so the
  // answers must come from the state the base holds.
  const G::StandardObjectManager& managerView = manager;

  ExpectAnswers({
      {"ChangePacket::Node", static_cast<const G::ChangePacket&>(packet).Node(), static_cast<G::ARenderNode*>(&node)},
      {"ChangePacket::NewMatrix", packet.NewMatrix(), &matrix},
      {"ChangePacket::NewDoubleMatrix", packet.NewDoubleMatrix(), &doubleMatrix},
      {"ChangePacket::mLocaleStrategy", packet.mLocaleStrategy, &strategy},
      {"ChangePacket::NewStyleGraph", packet.NewStyleGraph(), &styleGraph},
      {"ChangePacket::ChangedFragment", packet.ChangedFragment(), &fragment},
      {"ChangePacket::NewClipPlanes", packet.NewClipPlanes(), &planes},
      {"ChangePacket::NewLocalGraphicScheme", packet.NewLocalGraphicScheme(), &scheme},
      {"ChangePacket::NewBillboard", packet.NewBillboard(), &billboard},
      {"ChangePacket::DrawOrderNode", packet.DrawOrderNode(), static_cast<G::ARenderNode*>(&drawOrderNode)},
      {"Occurrence::Parent, two steps up", leafStep.Parent()->Parent(), &rootStep},
      {"Occurrence::Parent of the root", rootStep.Parent(), nullptr},
      {"Occurrence::mObject", leafStep.mObject, static_cast<O::ARefCounted*>(&billboard)},
      {"AOccurrenceNode::ParentMatrix", occurrence.ParentMatrix(), &parentMatrix},
      {"AOccurrenceNode::mOccurrenceLocale", occurrence.mOccurrenceLocale, &locale},
      {"AOccurrenceNode::RenderNode", occurrence.RenderNode(), static_cast<G::ARenderNode*>(&node)},
      {"AOccurrenceNode::ClientState", occurrence.ClientState(), &state},
      {"AOccurrenceNode::Path", occurrence.Path(), &leafStep},
      {"DependencyNotifier::Source", notifier.Source(), static_cast<O::ARefCounted*>(&billboard)},
      {"ConsolidationNotifier::OccurrenceNode", notifier.OccurrenceNode(), &occurrence},
      {"ConsolidationNotifier::mWorld", notifier.mWorld, &world},
      {"NotifierList::mNotifiers", notifiers.mNotifiers.mData[0], static_cast<G::DependencyNotifier*>(&notifier)},
      {"StandardObjectManager::World", managerView.World(), static_cast<O::IWorld*>(&world)},
      {"StandardObjectManager::mChangePackets", managerView.mChangePackets, &changes},
  });
}

TEST(GraphicsModelTest, DrawOrderSegmentsHoldTheirAttachmentsInAChainListsAndAConcurrentVector) {
  G::GeometryNode nodes[4];
  G::DrawOrderNodeAttachment attachments[4];
  G::DrawOrderedSegment segment;
  segment.mChain = &attachments[0];
  for (int i = 0; i < 4; ++i) {
    attachments[i].mNode = &nodes[i];
    // Links 0 to 1 and 1 to 2. For i = 2 the test 3 < 3 fails, so attachment 2 keeps its null link
    // and ends the chain, and attachment 3 is never part of it.
    if (i + 1 < 3) attachments[i].mNext = &attachments[i + 1];  // a chain of three
  }
  // Attachment 3 is held by this list alone, while attachment 1 sits in the chain and in the
  // second list at once.
  segment.mFirstAttachments.Add(&attachments[3]);
  segment.mSecondAttachments.Add(&attachments[1]);

  std::vector<G::ARenderNode*> chain;
  for (G::DrawOrderNodeAttachment* a = segment.mChain; a; a = a->mNext) chain.push_back(a->mNode);
  EXPECT_EQ(chain, (std::vector<G::ARenderNode*>{&nodes[0], &nodes[1], &nodes[2]}));

  // The segment's vector of attachments is a real concurrent vector: threads
  // may fill it at once.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run. The segment and the attachments are captured by reference, which holds because all
    // threads are joined before the test leaves their scope.
    threads.emplace_back([&segment, &attachments, t] {
      for (int i = 0; i < 100; ++i) segment.mNodeAttachments.push_back(&attachments[t]);
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads with 100 insertions each must give 400, with none lost. The order of the elements
  // depends on how the threads were scheduled, so it is not checked. The size is read only after
  // the joins.
  EXPECT_EQ(segment.mNodeAttachments.size(), 400u);
  EXPECT_GE(segment.mNodeAttachments.capacity(), 400u);

  G::ListOfChangePacket changes;
  // Empty pointers count as entries: the queue counts what was pushed, not the packets behind it.
  // The size is read with no other thread using the queue.
  changes.push(G::ChangePacketPtr());
  changes.push(G::ChangePacketPtr());
  EXPECT_EQ(changes.unsafe_size(), 2u);
}

// Value elements that hold lists of their own are copied when the list that
// holds them grows: each copy keeps a buffer of its own, and every buffer is
// freed once (AddressSanitizer reports a double free or a leak otherwise).
TEST(GraphicsModelTest, ValueElementsKeepTheirOwnListsThroughTheGrowthOfTheirList) {
  G::StylizedLineItem<double> item;
  G::EditableLineBuffer& buffer = item.GetEditableLineBuffer();
  // A second call must answer the same buffer and not a new one, otherwise what is added through
  // this reference would not belong to the item.
  EXPECT_EQ(&item.GetEditableLineBuffer(), &buffer);
  G::ChannelDesc channel;
  char bytes[300];
  channel.mBytes = bytes;
  channel.mByteCount = 300;
  buffer.mChannels.Add(&channel);
  for (int i = 0; i < 16; ++i) buffer.mValues.Add(0.5f * i);

  // Each capacity is twice the one before plus 2: 0, 2, 6, 14. The third and the seventh entry no
  // longer fit, so seven entries force existing elements to be copied twice.
  constexpr int kPolylines = 7;  // through capacities 2, 6 and 14
  for (int i = 0; i < kPolylines; ++i) {
    // The polyline is destroyed at the end of each pass, so the list must hold a copy with its own
    // segments. Polyline i gets i + 1 segments, which makes a lost or mixed-up element visible by
    // its count.
    G::PolylineDesc polyline;
    for (int s = 0; s <= i; ++s) polyline.mSegments.Add(O::SegmentIndexDesc{});
    buffer.mPolylines.Add(polyline);
  }
  EXPECT_EQ(buffer.mPolylines.mCapacity, 14);
  for (int i = 0; i < kPolylines; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buffer.mPolylines.mData[i].mSegments.mCount, i + 1);
    // The first polyline has no predecessor to compare with. For the others, a buffer shared with
    // the neighbour would mean that the list was copied by its pointer alone.
    if (i > 0) {
      EXPECT_NE(buffer.mPolylines.mData[i].mSegments.mData, buffer.mPolylines.mData[i - 1].mSegments.mData);
    }
  }

  D::RenderItem glyphs;
  T::RenderableTextRunList runs;
  for (int i = 0; i < 3; ++i) {
    T::RenderableTextRun run;
    // The same item is added several times and duplicates are kept, so run 2 holds three entries.
    for (int k = 0; k <= i; ++k) run.mItems.Add(&glyphs);
    runs.Add(run);
  }
  T::TextLODList lodList;
  for (int level = 0; level < 3; ++level) {
    T::LodRenderableTextRun lod;
    // The levels refer to the one list of runs and do not copy it, so it has to outlive them.
    // Level 1 is null to check that an empty level survives the growth of the list as well.
    lod.mRuns = level == 1 ? nullptr : &runs;
    lodList.mLevels.Add(lod);
  }
  lodList.mSecond.mRuns = &runs;
  EXPECT_EQ(runs.mData[2].mItems.mCount, 3);
  EXPECT_EQ(lodList.mLevels.mData[2].mRuns, &runs);
  EXPECT_EQ(lodList.mLevels.mData[1].mRuns, nullptr);
  // Nothing was assigned to the first entry, so this checks that it starts out null, while the
  // second one was set above.
  EXPECT_EQ(lodList.mFirst.mRuns, nullptr);
}

}  // namespace
