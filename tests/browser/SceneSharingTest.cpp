// Scene nodes that more than one viewer holds: two dialogs over one scene, a
// dialog whose root another dialog made, the host's own nodes below a
// dialog's root, nodes that the host deletes while dialogs show them, and
// what a dialog has let go of, deleted by another thread.
// What a dialog still shows stays whole (labels, rows, children), nothing is
// read or freed after it is gone, and everything is freed once by the time
// its last viewer goes: the iterators that the nodes hold count what is
// alive, and under AddressSanitizer the leak checker sees what is not freed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Dialog.h"
#include "Scene.h"
#include "Windows/User.h"
#include "support/HostWindow.h"

namespace {

using namespace BrowserTest;
using namespace Win32StandIn;
using QduTest::HostWindow;

using Path = std::vector<std::size_t>;  // child positions from the root item

enum class View { kLogical, kSpatial };

// Rows as the tests expect them for the scene's nodes.
using RowsOfNode = Rows (*)(const SceneNode&, const BasicScene&);

Rows RowsOfS(const SceneNode& node, const BasicScene& scene) {
  return WithCommonRows(node, scene.s, L"0.000000, 0.000000, 0.000000", L"0.000000, 0.000000, 0.000000",
                        {{L"Visible", L"true"},
                         {L"Consolidated", L"false"},
                         {L"WorldMatrix", L"<0x00000000>"},
                         {L"ClippingPlanes", L"<0x00000000>"}});
}

// Lists the item's rows in `dialog`, moving the selection there first from
// wherever it was.
Rows RowsShown(DialogDriver& dialog, HTREEITEM item) {
  Select(dialog.tree, nullptr);
  Select(dialog.tree, item);
  return dialog.ListRows();
}

// The items under `parent` show g and s in turn, `pairs` times, each with
// its label and its rows.
void ExpectPairsOfGAndS(DialogDriver& dialog, HTREEITEM parent, BasicScene& scene, std::size_t pairs) {
  std::vector<HTREEITEM> children = TreeChildren(dialog.tree, parent);
  ASSERT_EQ(children.size(), 2 * pairs);
  for (std::size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    SceneNode& child = dialog.NodeOf(children[i]);
    const bool isG = i % 2 == 0;
    EXPECT_EQ(child.Name()->Text(), isG ? Label(scene.g) : Label(scene.s));
    EXPECT_EQ(RowsShown(dialog, children[i]), isG ? GeometryRowsOfG(child, scene) : RowsOfS(child, scene));
  }
}

// One scene under a host's root, a host window and two dialogs: the first
// on the root, the second made by the test. The second goes first, then the
// first.
struct TwoDialogs {
  TwoDialogs() {
    CountedIterator::ResetCounts();
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
    SetUpRoot(*root, scene);
    first.Open(root, &host);
  }
  ~TwoDialogs() { DestroyBoth(); }

  void DestroyBoth() {
    second.dialog.reset();
    first.dialog.reset();
  }

  // Opens the items along `path` in `dialog`, the root item first, and
  // answers the last.
  static HTREEITEM OpenPath(DialogDriver& dialog, const Path& path) {
    HTREEITEM item = dialog.RootItem();
    Expand(dialog.tree, item);
    for (std::size_t i : path) {
      item = dialog.ChildItem(item, i);
      Expand(dialog.tree, item);
    }
    return item;
  }
  // The first dialog in the spatial view with the cell opened, and the
  // second on the cell's node; answers the first one's item of the cell.
  HTREEITEM SecondOnTheOpenedCell() {
    first.ClickRadio(kSpatial);
    HTREEITEM cell = OpenPath(first, {1});
    second.Open(&first.NodeOf(cell), &host);
    return cell;
  }
  static HTREEITEM ItemAt(const DialogDriver& dialog, const Path& path) {
    HTREEITEM item = dialog.RootItem();
    for (std::size_t i : path) item = dialog.ChildItem(item, i);
    return item;
  }

  BasicScene scene;
  HostWindow host;
  SceneNode* root = new SceneNode(nullptr);  // the first dialog's
  DialogDriver first;
  DialogDriver second;
};

// What a test does once the second dialog shows a node that the first one's
// opening made.
enum class Ending { kFirstRebuilds, kFirstIsDestroyed, kSecondRebuilds, kSecondIsDestroyed };

const char* NameOf(Ending ending) {
  switch (ending) {
    case Ending::kFirstRebuilds: return "the first rebuilds";
    case Ending::kFirstIsDestroyed: return "the first is destroyed";
    case Ending::kSecondRebuilds: return "the second rebuilds";
    case Ending::kSecondIsDestroyed: return "the second is destroyed";
  }
  return "";
}

void End(TwoDialogs& dialogs, Ending ending) {
  switch (ending) {
    case Ending::kFirstRebuilds: dialogs.first.ClickRadio(kLogical); break;
    case Ending::kFirstIsDestroyed: dialogs.first.dialog.reset(); break;
    case Ending::kSecondRebuilds: dialogs.second.ClickRadio(kLogical); break;
    case Ending::kSecondIsDestroyed: dialogs.second.dialog.reset(); break;
  }
}

constexpr Ending kEndings[] = {Ending::kFirstRebuilds, Ending::kFirstIsDestroyed, Ending::kSecondRebuilds,
                               Ending::kSecondIsDestroyed};

// The second dialog's root is a node that the first one's opening made, a
// render node without children of its own. Whichever dialog rebuilds or
// goes first, each one that is left shows the node whole: its label, its
// rows and the box it draws.
TEST(SceneSharingTest, ASecondDialogOnANodeTheFirstMadeKeepsItWhole) {
  const struct {
    const char* name;
    View view;
    Path path;  // of the node in the first dialog
    ISpatialNode* (*entity)(BasicScene&);
    RowsOfNode rows;
    std::vector<double> box;
    int opened;  // nodes alive, and so iterators, once the first opened the path
  } nodes[] = {
      {"a child of the root", View::kLogical, {0}, [](BasicScene& s) -> ISpatialNode* { return &s.r; }, RenderRowsOfR,
       {0, 0, 0, 1, 2, 3}, 4},
      {"a child of an opened cell", View::kSpatial, {1, 0}, [](BasicScene& s) -> ISpatialNode* { return &s.g; },
       GeometryRowsOfG, {0, 0, 0, 0, 0, 0}, 5},
  };
  for (const auto& node : nodes) {
    for (Ending ending : kEndings) {
      SCOPED_TRACE(std::string(node.name) + ", " + NameOf(ending));
      TwoDialogs dialogs;
      if (node.view == View::kSpatial) dialogs.first.ClickRadio(kSpatial);
      HTREEITEM firstItem = TwoDialogs::OpenPath(dialogs.first, node.path);
      SceneNode* shared = &dialogs.first.NodeOf(firstItem);
      ISpatialNode& entity = *node.entity(dialogs.scene);
      dialogs.second.Open(shared, &dialogs.host);
      EXPECT_FALSE(Expand(dialogs.second.tree, dialogs.second.RootItem()));  // nothing below
      End(dialogs, ending);
      // What the first let go of is freed then, but for the shared node;
      // what the second let go of goes back to the first.
      const int live[] = {2, 1, node.opened, node.opened};
      EXPECT_EQ(CountedIterator::sLive, live[static_cast<int>(ending)]);

      for (DialogDriver* dialog : {&dialogs.first, &dialogs.second}) {
        if (!dialog->dialog) continue;
        const bool inFirst = dialog == &dialogs.first;
        SCOPED_TRACE(inFirst ? "in the first" : "in the second");
        if (inFirst && ending == Ending::kFirstRebuilds) continue;  // the first shows the root alone
        HTREEITEM item = inFirst ? TwoDialogs::ItemAt(*dialog, node.path) : dialog->RootItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(&dialog->NodeOf(item), shared);
        EXPECT_EQ(shared->Name()->Text(), Label(entity));
        EXPECT_EQ(RowsShown(*dialog, item), node.rows(*shared, dialogs.scene));
        EXPECT_EQ(dialog->DrawFrame(), std::vector<std::vector<double>>{node.box});
      }
      dialogs.DestroyBoth();
      EXPECT_EQ(CountedIterator::sLive, 0);
    }
  }
}

// The second dialog's root is a cell that the first one opened, so that the
// cell's list holds the first one's children. If the second one opened the
// cell as well it shows both dialogs' children, and whichever dialog lets go
// of its own, the other's stay whole and stay in the cell's list; a later
// opening of the second one shows them beside the children it makes, once
// each. What the first let go of and the second never showed is gone from
// the list.
TEST(SceneSharingTest, ASecondDialogOnACellTheFirstOpenedKeepsItsChildren) {
  for (bool openedBefore : {true, false}) {
    for (Ending ending : kEndings) {
      SCOPED_TRACE(std::string(openedBefore ? "opened before, " : "opened after, ") + NameOf(ending));
      TwoDialogs dialogs;
      BasicScene& scene = dialogs.scene;
      HTREEITEM firstCell = dialogs.SecondOnTheOpenedCell();
      SceneNode& cell = dialogs.first.NodeOf(firstCell);
      if (openedBefore) {
        HTREEITEM secondRoot = dialogs.second.RootItem();
        Expand(dialogs.second.tree, secondRoot);
        EXPECT_EQ(dialogs.second.TextsUnder(secondRoot), Labels({&scene.g, &scene.s, &scene.g, &scene.s}));
      }
      End(dialogs, ending);
      const bool firstLetGo = ending == Ending::kFirstRebuilds || ending == Ending::kFirstIsDestroyed;
      const std::size_t pairsInTheSecond = firstLetGo && !openedBefore ? 1 : 2;
      if (!openedBefore && dialogs.second.dialog) {
        Expand(dialogs.second.tree, dialogs.second.RootItem());
        EXPECT_EQ(dialogs.second.TextsUnder(dialogs.second.RootItem()).size(), 2 * pairsInTheSecond);
        EXPECT_EQ(cell.ChildCount(), static_cast<int>(2 * pairsInTheSecond));
      }

      // Each dialog left: the cell, then every child item, whole.
      for (DialogDriver* dialog : {&dialogs.first, &dialogs.second}) {
        if (!dialog->dialog) continue;
        const bool inFirst = dialog == &dialogs.first;
        SCOPED_TRACE(inFirst ? "in the first" : "in the second");
        if (!inFirst && ending == Ending::kSecondRebuilds) Expand(dialog->tree, dialog->RootItem());
        if (inFirst && ending == Ending::kFirstRebuilds) continue;  // the first shows the root alone
        HTREEITEM cellItem = inFirst ? firstCell : dialog->RootItem();
        EXPECT_EQ(RowsShown(*dialog, cellItem), CellRowsOfC(cell, scene));
        // The first shows the pair its opening made; the second each pair
        // that the cell still lists when it opens it.
        ExpectPairsOfGAndS(*dialog, cellItem, scene, inFirst ? 1 : pairsInTheSecond);
      }
      dialogs.DestroyBoth();
      EXPECT_EQ(CountedIterator::sLive, 0);
    }
  }
}

// A node of the host's own below the root, or below a node that the dialog
// made, whose children the dialog's opening made: the rebuild frees them
// and takes them out of the host's node, so that when the node is shown
// again an opening shows each child once. The node stays the host's, and
// stays in the root's list, which loses only what the rebuild freed.
TEST(SceneSharingTest, TheHostsNodeLosesTheChildrenThatTheRebuildFreed) {
  const struct {
    const char* name;
    bool belowAMadeNode;  // below r, which the dialog made; else below the root
    Path hostItem;        // in the logical view
  } cases[] = {
      {"below the root", false, {0}},
      {"below a node the dialog made", true, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoDialogs dialogs;
    BasicScene& scene = dialogs.scene;
    DialogDriver& dialog = dialogs.first;
    auto* hosts = new SceneNode(nullptr);
    hosts->Name(Qel::Objects::Intern(L"Host's cell"));
    hosts->QelEntity(&scene.c);
    hosts->WorldIterator(scene.c.WorldIterator());
    if (c.belowAMadeNode) {
      Expand(dialog.tree, dialog.RootItem());
      dialog.NodeOf(dialog.ChildItem(dialog.RootItem(), 0)).AddChild(hosts);
    } else {
      dialogs.root->AddChild(hosts);
    }
    HTREEITEM item = TwoDialogs::OpenPath(dialog, c.hostItem);
    ASSERT_EQ(&dialog.NodeOf(item), hosts);
    EXPECT_EQ(dialog.TextsUnder(item), Labels({&scene.g, &scene.s}));
    EXPECT_EQ(hosts->ChildCount(), 2);

    dialog.ClickRadio(kSpatial);
    EXPECT_EQ(hosts->ChildCount(), 0);
    EXPECT_EQ(CountedIterator::sLive, 2);  // the root's and the host's node's

    // Shown again, below the root, and opened in the spatial view: the host
    // puts it there again when the node it lay below went with the rebuild.
    if (c.belowAMadeNode) dialogs.root->AddChild(hosts);
    ASSERT_EQ(dialogs.root->ChildCount(), 1);
    EXPECT_EQ(dialogs.root->Children().mData[0], hosts);
    Expand(dialog.tree, dialog.RootItem());
    HTREEITEM again = dialog.ChildItem(dialog.RootItem(), 0);
    ASSERT_EQ(&dialog.NodeOf(again), hosts);
    EXPECT_EQ(RowsShown(dialog, again), Rows{});  // the host gave it no rows
    Expand(dialog.tree, again);
    ASSERT_EQ(dialog.TextsUnder(again), Labels({&scene.g, &scene.s}));
    HTREEITEM g = dialog.ChildItem(again, 0);
    EXPECT_EQ(RowsShown(dialog, g), GeometryRowsOfG(dialog.NodeOf(g), scene));

    dialog.dialog.reset();
    EXPECT_EQ(hosts->ChildCount(), 0);
    EXPECT_EQ(CountedIterator::sLive, 1);
    delete hosts;
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

// A node of the host's own below the roots of two dialogs, opened in both:
// each dialog's rebuild leaves what the other shows below it.
TEST(SceneSharingTest, AHostsNodeThatTwoDialogsShowKeepsWhatEachShows) {
  TwoDialogs dialogs;
  BasicScene& scene = dialogs.scene;
  SceneNode hosts(nullptr);
  hosts.Name(Qel::Objects::Intern(L"Host's cell"));
  hosts.QelEntity(&scene.c);
  hosts.WorldIterator(scene.c.WorldIterator());
  auto* secondRoot = new SceneNode(nullptr);
  SetUpRoot(*secondRoot, scene);
  dialogs.root->AddChild(&hosts);
  secondRoot->AddChild(&hosts);
  dialogs.second.Open(secondRoot, &dialogs.host);

  HTREEITEM inFirst = TwoDialogs::OpenPath(dialogs.first, {0});
  HTREEITEM inSecond = TwoDialogs::OpenPath(dialogs.second, {0});
  EXPECT_EQ(dialogs.first.TextsUnder(inFirst), Labels({&scene.g, &scene.s}));
  EXPECT_EQ(dialogs.second.TextsUnder(inSecond), Labels({&scene.g, &scene.s, &scene.g, &scene.s}));

  dialogs.first.ClickRadio(kSpatial);  // the first's two children go on in the second
  EXPECT_EQ(hosts.ChildCount(), 4);
  ExpectPairsOfGAndS(dialogs.second, inSecond, scene, 2);

  dialogs.second.ClickRadio(kSpatial);  // now nobody shows them
  EXPECT_EQ(hosts.ChildCount(), 0);
  EXPECT_EQ(CountedIterator::sLive, 3);  // the two roots' and the host's node's
  dialogs.DestroyBoth();
  EXPECT_EQ(CountedIterator::sLive, 1);
}

// A node of the host's, with rows, named as the placeholder is, first below
// the root: closing the opened root takes its item for the placeholder, which
// goes with the items below it, and the root's children are made again. When
// the selection goes with them the list empties and the armed callback draws
// nothing, as when the host deletes a node; a selection elsewhere stays
// listed. Deleting the node afterwards takes away only the item that shows
// it now.
TEST(SceneSharingTest, AHostsNodeNamedAsThePlaceholderIsTakenForIt) {
  const struct {
    const char* name;
    Path selected;  // from the root item, before the root closes
    bool selectionGoes;
  } cases[] = {
      {"the node selected", {0}, true},
      {"a child of the node selected", {0, 0}, true},
      {"a sibling selected", {1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoDialogs dialogs;
    DialogDriver& dialog = dialogs.first;
    // The host's own expansion of the spatial view makes the node, a cell,
    // with its rows.
    SceneNode maker(nullptr);
    SetUpRoot(maker, dialogs.scene);
    maker.ExpandChild(maker.WorldIterator(), false);
    SceneNode* dummy = maker.Children().mData[1];
    dummy->Name(Qel::Objects::Intern(L"Dummy"));
    dialogs.root->AddChild(dummy);
    TwoDialogs::OpenPath(dialog, {0});  // the node's item opened too
    HTREEITEM rootItem = dialog.RootItem();
    ASSERT_EQ(&dialog.NodeOf(dialog.ChildItem(rootItem, 0)), dummy);
    Select(dialog.tree, TwoDialogs::ItemAt(dialog, c.selected));
    const Rows listed = dialog.ListRows();
    ASSERT_FALSE(listed.empty());
    ASSERT_TRUE(dialog.Armed());

    Collapse(dialog.tree, rootItem);
    // The first three children's items, then an item for each of the seven
    // that the root lists now: the node, those three and three made again.
    EXPECT_EQ(dialog.TextsUnder(rootItem).size(), 10u);
    if (c.selectionGoes) {
      EXPECT_EQ(TreeSelection(dialog.tree), nullptr);
      EXPECT_EQ(ListRowCount(dialog.list), 0);
      EXPECT_TRUE(dialog.DrawFrame().empty());
    } else {
      EXPECT_EQ(dialog.ListRows(), listed);
      EXPECT_EQ(dialog.DrawFrame().size(), 1u);
    }

    dialogs.root->RemoveChild(dummy);
    maker.RemoveChild(dummy);
    DeleteWithRows(dummy);
    EXPECT_EQ(dialog.TextsUnder(rootItem).size(), 9u);
    for (HTREEITEM each : TreeChildren(dialog.tree, rootItem))
      EXPECT_EQ(RowsShown(dialog, each), RowsOf(dialog.NodeOf(each)));
    dialogs.DestroyBoth();
    DeleteMadeBelow(maker);
    EXPECT_EQ(CountedIterator::sLive, 1);  // the maker's own
  }
}

// The host takes a node that the dialog shows out of its parent and deletes
// it with its rows: the item that showed it goes, with the items below it,
// and no click, frame or rebuild reads the node again. When the selection
// goes with them, the list empties and the armed callback draws nothing.
TEST(SceneSharingTest, TheHostDeletesANodeThatTheDialogShows) {
  const struct {
    const char* name;
    View view;
    Path node;
    Path selected;  // empty: the root item, which has no rows
    bool selectionGoes;
    std::vector<ISpatialNode*> (*left)(BasicScene&);  // under the node's parent item, after
  } cases[] = {
      {"a child of the root", View::kLogical, {0}, {}, false,
       [](BasicScene& s) { return std::vector<ISpatialNode*>{&s.g, &s.s}; }},
      {"a selected child of the root", View::kLogical, {0}, {0}, true,
       [](BasicScene& s) { return std::vector<ISpatialNode*>{&s.g, &s.s}; }},
      {"an opened cell, its child selected", View::kSpatial, {1}, {1, 0}, true,
       [](BasicScene& s) { return std::vector<ISpatialNode*>{&s.r}; }},
      {"an opened cell, its sibling selected", View::kSpatial, {1}, {0}, false,
       [](BasicScene& s) { return std::vector<ISpatialNode*>{&s.r}; }},
      {"a selected child of an opened cell", View::kSpatial, {1, 0}, {1, 0}, true,
       [](BasicScene& s) { return std::vector<ISpatialNode*>{&s.s}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoDialogs dialogs;
    DialogDriver& dialog = dialogs.first;
    if (c.view == View::kSpatial) dialog.ClickRadio(kSpatial);
    HTREEITEM item = TwoDialogs::OpenPath(dialog, c.node);
    TwoDialogs::OpenPath(dialog, c.selected);
    HTREEITEM selected = TwoDialogs::ItemAt(dialog, c.selected);
    Select(dialog.tree, selected);
    const Rows listed = dialog.ListRows();
    ASSERT_TRUE(dialog.Armed());

    SceneNode* node = &dialog.NodeOf(item);
    HTREEITEM parentItem = TwoDialogs::ItemAt(dialog, Path(c.node.begin(), c.node.end() - 1));
    dialog.NodeOf(parentItem).RemoveChild(node);
    DeleteWithRows(node);

    TreeItemState state;
    EXPECT_FALSE(TreeItem(dialog.tree, item, state));
    EXPECT_FALSE(Select(dialog.tree, item));
    std::vector<ISpatialNode*> left = c.left(dialogs.scene);
    std::vector<std::wstring> labels;
    for (ISpatialNode* each : left) labels.push_back(Label(*each));
    EXPECT_EQ(dialog.TextsUnder(parentItem), labels);
    EXPECT_TRUE(dialog.Armed());
    if (c.selectionGoes) {
      EXPECT_EQ(TreeSelection(dialog.tree), nullptr);
      EXPECT_EQ(ListRowCount(dialog.list), 0);
      EXPECT_TRUE(dialog.DrawFrame().empty());
    } else {
      EXPECT_EQ(TreeSelection(dialog.tree), selected);
      EXPECT_EQ(dialog.ListRows(), listed);
    }
    // What is left reads whole.
    for (HTREEITEM each : TreeChildren(dialog.tree, parentItem)) {
      SceneNode& shown = dialog.NodeOf(each);
      EXPECT_EQ(RowsShown(dialog, each).size(), static_cast<std::size_t>(shown.Attributes().mCount));
    }

    dialog.ClickRadio(c.view == View::kLogical ? kSpatial : kLogical);
    EXPECT_EQ(CountedIterator::sLive, 1);
    dialog.dialog.reset();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

// Nodes that two dialogs show, and a dialog's root, deleted by the host:
// every item that showed one goes, in each dialog, and no dialog deletes it
// again.
TEST(SceneSharingTest, TheHostDeletesANodeThatTwoDialogsShowOrADialogsRoot) {
  TwoDialogs dialogs;
  BasicScene& scene = dialogs.scene;
  HTREEITEM firstCell = dialogs.SecondOnTheOpenedCell();
  SceneNode& cell = dialogs.first.NodeOf(firstCell);
  HTREEITEM secondRoot = TwoDialogs::OpenPath(dialogs.second, {});
  Select(dialogs.second.tree, dialogs.second.ChildItem(secondRoot, 0));

  // The first one's g, shown by both.
  SceneNode* g = cell.Children().mData[0];
  cell.RemoveChild(g);
  DeleteWithRows(g);
  EXPECT_EQ(dialogs.first.TextsUnder(firstCell), Labels({&scene.s}));
  EXPECT_EQ(dialogs.second.TextsUnder(secondRoot), Labels({&scene.s, &scene.g, &scene.s}));
  EXPECT_EQ(TreeSelection(dialogs.second.tree), nullptr);
  EXPECT_EQ(ListRowCount(dialogs.second.list), 0);
  EXPECT_TRUE(dialogs.second.DrawFrame().empty());

  // The second one's root, which the first shows as well.
  dialogs.first.NodeOf(dialogs.first.RootItem()).RemoveChild(&cell);
  DeleteWithRows(&cell);
  EXPECT_EQ(dialogs.first.TextsUnder(dialogs.first.RootItem()), Labels({&scene.r}));
  EXPECT_EQ(TreeCount(dialogs.second.tree), 0);
  EXPECT_TRUE(dialogs.second.Armed());
  EXPECT_TRUE(dialogs.second.DrawFrame().empty());
  // A rebuild of the second one has no root node left to show.
  dialogs.second.ClickRadio(kSpatial);
  EXPECT_EQ(dialogs.second.TextsUnder(TVI_ROOT), std::vector<std::wstring>{L""});
  EXPECT_FALSE(Expand(dialogs.second.tree, dialogs.second.RootItem()));

  dialogs.DestroyBoth();
  EXPECT_EQ(CountedIterator::sLive, 0);
}


// Nodes and rows that no dialog holds touch nothing that the dialogs touch.
// While the dialogs' thread opens, rebuilds and destroys dialogs, another
// thread makes, copies and deletes nodes of its own, and deletes a node and
// a row of the host's that a dialog showed, opened and listed and has let go
// of since (ThreadSanitizer reads this run).
TEST(SceneSharingThreadsTest, WhatNoDialogHoldsSharesNothingWithTheDialogs) {
  TwoDialogs dialogs;
  // The host's node over a cell of the stand-in's own, whose iterator counts
  // nothing, with a row of the host's.
  Qel::Graphics::ISpatialCell cell;
  cell.AddSpatialChild(&dialogs.scene.g);
  auto* hosts = new SceneNode(nullptr);
  hosts->Name(Qel::Objects::Intern(L"Host's cell"));
  hosts->QelEntity(&cell);
  hosts->WorldIterator(cell.WorldIterator());
  dialogs.root->AddChild(hosts);
  HTREEITEM item = TwoDialogs::OpenPath(dialogs.first, {0});
  // A copy of a row that the opening made, as the host makes its rows.
  auto* row = new Qel::Utilities::Attribute(*dialogs.root->Children().mData[1]->Attributes().mData[0]);
  row->mName = L"Host's row";
  row->mValue = L"1";
  hosts->AddAttribute(row);
  ASSERT_EQ(dialogs.first.TextsUnder(item), Labels({&dialogs.scene.g}));
  EXPECT_EQ(RowsShown(dialogs.first, item), (Rows{{L"Host's row", L"1"}}));
  dialogs.first.ClickRadio(kSpatial);  // lets go of the node, its row and what its opening made
  dialogs.root->RemoveChild(hosts);
  hosts->Attributes().mCount = 0;

  std::thread other([hosts, row] {
    MakeNodesOfItsOwn(50);
    delete row;
    delete hosts;
  });
  for (int round = 0; round < 50; ++round) {
    dialogs.second.Open(dialogs.root, &dialogs.host);
    HTREEITEM cellItem = TwoDialogs::OpenPath(dialogs.second, {1});
    Select(dialogs.second.tree, dialogs.second.ChildItem(cellItem, 0));
    dialogs.second.Draw();
    dialogs.second.ClickRadio(round % 2 ? kLogical : kSpatial);
    dialogs.second.dialog.reset();
  }
  other.join();
}

}  // namespace
