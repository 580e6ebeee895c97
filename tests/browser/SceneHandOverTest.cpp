// Scene nodes passed between several dialogs and the host, step by step:
// three dialogs whose roots each lie in the one before, two dialogs on one
// root, a node shown twice in one dialog, copies of nodes shown as roots, and
// host deletions of a root or of a parent but not its child. After every
// step each dialog left reads whole: every item's text is its node's label,
// selecting it lists its node's rows and draws its box, and opening and
// double-clicking every item works; under AddressSanitizer nothing freed is
// read, and the leak checker sees what is never freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Dialog.h"
#include "Scene.h"
#include "Windows/User.h"
#include "browser/SceneText.h"
#include "support/Allocations.h"
#include "support/HostWindow.h"

namespace {

using namespace BrowserTest;
using namespace Win32StandIn;
using QduTest::HostWindow;

// Every item below `parent` (the placeholders left out), depth first.
void CollectItems(const DialogDriver& dialog, HTREEITEM parent, std::vector<HTREEITEM>& items) {
  for (HTREEITEM child : TreeChildren(dialog.tree, parent)) {
    TreeItemState state;
    TreeItem(dialog.tree, child, state);
    if (state.data == 0 && state.text == L"Dummy") continue;
    items.push_back(child);
    CollectItems(dialog, child, items);
  }
}

std::vector<HTREEITEM> AllItems(const DialogDriver& dialog) {
  std::vector<HTREEITEM> items;
  CollectItems(dialog, TVI_ROOT, items);
  return items;
}

// Each item reads as its node: its label, its rows when selected and the
// box that the armed callback draws for it.
void ExpectWhole(DialogDriver& dialog) {
  for (HTREEITEM item : AllItems(dialog)) {
    TreeItemState state;
    ASSERT_TRUE(TreeItem(dialog.tree, item, state));
    if (state.data == 0) continue;  // a root the host deleted
    SceneNode& node = dialog.NodeOf(item);
    ASSERT_NE(node.Name(), nullptr);
    EXPECT_EQ(state.text, node.Name()->Text());
    Select(dialog.tree, nullptr);
    Select(dialog.tree, item);
    EXPECT_EQ(dialog.ListRows(), RowsOf(node)) << "rows of " << testing::PrintToString(state.text);
    if (ISpatialNode* entity = node.QelEntity()) {
      double buffer[6];
      const double* box = entity->WorldBox(buffer);
      EXPECT_EQ(dialog.DrawFrame(), (std::vector<std::vector<double>>{{box, box + 6}}));
    }
  }
}

// Opens every item not opened yet, then double-clicks each item twice (it
// closes and opens again without adding anything), and checks the dialog.
void OpenAllAndCheck(DialogDriver& dialog) {
  for (bool opened = true; opened;) {
    opened = false;
    for (HTREEITEM item : AllItems(dialog)) {
      std::vector<HTREEITEM> children = TreeChildren(dialog.tree, item);
      TreeItemState first;
      if (children.size() == 1 && TreeItem(dialog.tree, children[0], first) && first.text == L"Dummy" &&
          first.data == 0) {
        Expand(dialog.tree, item);
        opened = true;
      }
    }
  }
  const std::size_t before = AllItems(dialog).size();
  for (HTREEITEM item : AllItems(dialog)) {
    DoubleClick(dialog.tree, item);
    DoubleClick(dialog.tree, item);
  }
  EXPECT_EQ(AllItems(dialog).size(), before);
  ExpectWhole(dialog);
}

struct Scene {
  Scene() {
    CountedIterator::ResetCounts();
    Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
    SetUpRoot(*root, scene);
  }

  BasicScene scene;
  HostWindow host;
  SceneNode* root = new SceneNode(nullptr);  // a dialog's, once one is opened on it
  std::array<DialogDriver, 3> dialogs;

  void CheckAll() {
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
      if (!dialogs[i].dialog) continue;
      SCOPED_TRACE("dialog " + std::to_string(i));
      OpenAllAndCheck(dialogs[i]);
    }
  }
  void Rebuild(DialogDriver& dialog) {
    dialog.ClickRadio(Peek::Logical(*dialog.dialog) ? kSpatial : kLogical);
  }
  void DestroyAll() {
    for (DialogDriver& dialog : dialogs) dialog.dialog.reset();
  }
  // The first dialog, on the root, in the spatial view with the cell
  // opened; answers the cell's item.
  HTREEITEM FirstWithTheCellOpened() {
    DialogDriver& first = dialogs[0];
    first.Open(root, &host);
    first.ClickRadio(kSpatial);
    Expand(first.tree, first.RootItem());
    HTREEITEM cell = first.ChildItem(first.RootItem(), 1);
    Expand(first.tree, cell);
    return cell;
  }
  // That, and the second dialog on the cell's node, opened: the first's g
  // and s, then its own.
  void SecondOnTheOpenedCell() {
    dialogs[1].Open(&dialogs[0].NodeOf(FirstWithTheCellOpened()), &host);
    Expand(dialogs[1].tree, dialogs[1].RootItem());
  }
};

// Three dialogs whose roots each lie in the one before: the second on the
// cell that the first opened, the third on a node that the second's opening
// made below it, or on the second's root as well. Each dialog in turn rebuilds or goes, in every order; after
// each step what is left reads whole, and at the end every iterator is
// released.
TEST(SceneHandOverTest, ThreeDialogsAlongAChainInEveryOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    for (bool rebuildFirst : {false, true}) {
      for (bool onTheSameCell : {false, true}) {
        SCOPED_TRACE(testing::PrintToString(order) + (rebuildFirst ? ", each rebuilds, then goes" : ", each goes") +
                     (onTheSameCell ? ", the third on the second's root" : ""));
        Scene s;
        DialogDriver& a = s.dialogs[0];
        DialogDriver& b = s.dialogs[1];
        DialogDriver& c = s.dialogs[2];
        HTREEITEM cellInA = s.FirstWithTheCellOpened();
        b.Open(&a.NodeOf(cellInA), &s.host);
        Expand(b.tree, b.RootItem());  // the cell's list: a's g and s, then b's
        ASSERT_EQ(b.TextsUnder(b.RootItem()), Labels({&s.scene.g, &s.scene.s, &s.scene.g, &s.scene.s}));
        if (onTheSameCell) {
          c.Open(&b.NodeOf(b.RootItem()), &s.host);
          Expand(c.tree, c.RootItem());  // a's g and s, b's, then c's
        } else {
          c.Open(&b.NodeOf(b.ChildItem(b.RootItem(), 2)), &s.host);  // b's g
        }
        s.CheckAll();

        for (int i : order) {
          SCOPED_TRACE("step on dialog " + std::to_string(i));
          if (rebuildFirst) {
            s.Rebuild(s.dialogs[i]);
            s.CheckAll();
          }
          s.dialogs[i].dialog.reset();
          s.CheckAll();
        }
        EXPECT_EQ(CountedIterator::sLive, 0);
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// Two dialogs on the one root, both opened, in both views: whichever
// rebuilds or goes first, the other reads whole, and the root is freed once.
TEST(SceneHandOverTest, TwoDialogsOnOneRoot) {
  const struct {
    const char* name;
    std::vector<std::pair<int, bool>> steps;  // dialog, and whether it rebuilds (else it goes)
  } cases[] = {
      {"the first goes", {{0, false}, {1, false}}},
      {"the second goes", {{1, false}, {0, false}}},
      {"the first rebuilds, then goes", {{0, true}, {0, false}, {1, true}, {1, false}}},
      {"the second rebuilds, then the first goes", {{1, true}, {0, false}, {1, false}}},
      {"both rebuild twice", {{0, true}, {1, true}, {0, true}, {1, true}, {1, false}, {0, false}}},
  };
  for (const auto& c : cases) {
    for (bool spatial : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (spatial ? ", spatial" : ", logical"));
      Scene s;
      s.dialogs[0].Open(s.root, &s.host);
      s.dialogs[1].Open(s.root, &s.host);
      if (spatial) {
        s.dialogs[0].ClickRadio(kSpatial);
        s.dialogs[1].ClickRadio(kSpatial);
      }
      s.CheckAll();
      for (const auto& [i, rebuilds] : c.steps) {
        SCOPED_TRACE("dialog " + std::to_string(i) + (rebuilds ? " rebuilds" : " goes"));
        if (rebuilds)
          s.Rebuild(s.dialogs[i]);
        else
          s.dialogs[i].dialog.reset();
        s.CheckAll();
      }
      EXPECT_EQ(CountedIterator::sLive, 0);
    }
  }
}

// A node of the host's own twice below the root, each item opened: the
// openings' children go with a rebuild, and when the host deletes the node
// both items go.
TEST(SceneHandOverTest, ANodeShownTwiceInOneDialog) {
  for (bool hostDeletes : {false, true}) {
    SCOPED_TRACE(hostDeletes ? "the host deletes it" : "the dialog rebuilds");
    Scene s;
    DialogDriver& dialog = s.dialogs[0];
    auto* twice = new SceneNode(nullptr);
    twice->Name(Qel::Objects::Intern(L"Twice"));
    twice->QelEntity(&s.scene.c);
    twice->WorldIterator(s.scene.c.WorldIterator());
    s.root->AddChild(twice);
    s.root->AddChild(twice);
    dialog.Open(s.root, &s.host);
    s.CheckAll();
    HTREEITEM rootItem = dialog.RootItem();
    EXPECT_EQ(dialog.TextsUnder(rootItem).size(), 5u);  // twice, twice, r, g, s
    if (hostDeletes) {
      Select(dialog.tree, dialog.ChildItem(dialog.ChildItem(rootItem, 1), 0));
      s.root->RemoveChild(twice);
      s.root->RemoveChild(twice);
      delete twice;
      EXPECT_EQ(dialog.TextsUnder(rootItem), Labels({&s.scene.r, &s.scene.g, &s.scene.s}));
      EXPECT_EQ(TreeSelection(dialog.tree), nullptr);
      EXPECT_TRUE(dialog.DrawFrame().empty());
      s.CheckAll();
      s.Rebuild(dialog);
      s.CheckAll();
    } else {
      s.Rebuild(dialog);
      EXPECT_EQ(twice->ChildCount(), 0);
      s.CheckAll();
      s.DestroyAll();
      delete twice;
    }
    s.DestroyAll();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

// A copy of a node that the first dialog's opening made, the root of a
// second dialog: it shares the made node's rows, which stay the made node's.
// When the second goes first it deletes its root, not the rows, and the
// first still lists them. Before the first lets go of the made node, which
// deletes the rows, the host takes them out of the copy, as it does for
// whatever it deletes; the second then shows its root with no rows.
TEST(SceneHandOverTest, ACopyShownAsASecondDialogsRootSharesTheRowsOfTheNodeItCopies) {
  const struct {
    const char* name;
    bool spatial;
    std::size_t position;  // of the made node below the root
    bool assigned;         // operator= rather than the copy constructor
  } cases[] = {
      {"a render node, copy constructed", false, 0, false},
      {"a render node, assigned", false, 0, true},
      {"an opened cell, copy constructed", true, 1, false},
      {"an opened cell, assigned", true, 1, true},
  };
  enum class Ending { kSecondGoes, kFirstRebuilds, kFirstGoes };
  for (const auto& c : cases) {
    for (Ending ending : {Ending::kSecondGoes, Ending::kFirstRebuilds, Ending::kFirstGoes}) {
      SCOPED_TRACE(std::string(c.name) + ", ending " + std::to_string(static_cast<int>(ending)));
      Scene s;
      DialogDriver& first = s.dialogs[0];
      DialogDriver& second = s.dialogs[1];
      first.Open(s.root, &s.host);
      if (c.spatial) first.ClickRadio(kSpatial);
      Expand(first.tree, first.RootItem());
      HTREEITEM madeItem = first.ChildItem(first.RootItem(), c.position);
      Expand(first.tree, madeItem);
      SceneNode& made = first.NodeOf(madeItem);
      const Rows rows = RowsOf(made);
      ASSERT_FALSE(rows.empty());
      SceneNode* copy = nullptr;
      if (c.assigned) {
        copy = new SceneNode(nullptr);
        *copy = made;
      } else {
        copy = new SceneNode(made);
      }
      second.Open(copy, &s.host);
      Select(second.tree, second.RootItem());
      EXPECT_EQ(second.ListRows(), rows);
      s.CheckAll();

      if (ending == Ending::kSecondGoes) {
        second.dialog.reset();
        Select(first.tree, madeItem);
        EXPECT_EQ(first.ListRows(), rows);
      } else {
        Select(second.tree, nullptr);
        Select(second.tree, second.RootItem());  // the made node's rows
        copy->Attributes().mCount = 0;
        copy->Children().mCount = 0;
        if (ending == Ending::kFirstGoes)
          first.dialog.reset();
        else
          s.Rebuild(first);
        // The rows that went with the made node left the list.
        EXPECT_EQ(ListRowCount(second.list), 0);
        Select(second.tree, nullptr);
        Select(second.tree, second.RootItem());
        EXPECT_TRUE(second.ListRows().empty());
      }
      s.CheckAll();
      s.DestroyAll();
      EXPECT_EQ(CountedIterator::sLive, 0);
    }
  }
}

// The host deletes the root of a dialog, opened with a child selected and
// the callback armed: the tree empties, and selecting, double-clicking,
// drawing, rebuilding and opening afterwards read nothing of it.
TEST(SceneHandOverTest, TheHostDeletesTheRootThatADialogOwns) {
  for (bool spatial : {false, true}) {
    SCOPED_TRACE(spatial ? "spatial" : "logical");
    Scene s;
    DialogDriver& dialog = s.dialogs[0];
    dialog.Open(s.root, &s.host);
    if (spatial) dialog.ClickRadio(kSpatial);
    s.CheckAll();
    Select(dialog.tree, dialog.ChildItem(dialog.RootItem(), 1));
    ASSERT_TRUE(dialog.Armed());
    delete s.root;
    EXPECT_EQ(TreeCount(dialog.tree), 0);
    EXPECT_EQ(ListRowCount(dialog.list), 0);
    EXPECT_TRUE(dialog.DrawFrame().empty());
    DoubleClick(dialog.tree, nullptr);
    s.Rebuild(dialog);
    ASSERT_NE(dialog.RootItem(), nullptr);
    DoubleClick(dialog.tree, dialog.RootItem());
    EXPECT_TRUE(dialog.DrawFrame().empty());
    s.CheckAll();
    s.DestroyAll();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

// The host deletes an opened cell that the first dialog made but not the
// children below it, one of them a second dialog's root, which it leaves in
// the cell's list or takes out of it first: the first loses the cell's
// items, the second keeps its root whole, and no later deletion looks for
// the cell's list.
TEST(SceneHandOverTest, TheHostDeletesAParentButNotItsChild) {
  for (bool takenOut : {false, true}) {
    for (int ending = 0; ending < 3; ++ending) {
      SCOPED_TRACE(std::string(takenOut ? "taken out of the cell, " : "left in the cell, ") + std::to_string(ending));
      Scene s;
      DialogDriver& first = s.dialogs[0];
      DialogDriver& second = s.dialogs[1];
      HTREEITEM cellItem = s.FirstWithTheCellOpened();
      SceneNode* cell = &first.NodeOf(cellItem);
      SceneNode* g = &first.NodeOf(first.ChildItem(cellItem, 0));
      second.Open(g, &s.host);
      Select(first.tree, first.ChildItem(cellItem, 1));  // s
      if (takenOut) cell->RemoveChild(g);
      s.root->RemoveChild(cell);
      DeleteWithRows(cell);
      EXPECT_EQ(first.TextsUnder(first.RootItem()), Labels({&s.scene.r}));
      EXPECT_TRUE(first.DrawFrame().empty());
      s.CheckAll();
      if (ending == 0) s.Rebuild(first);
      if (ending == 1) first.dialog.reset();
      if (ending == 2) second.dialog.reset();
      s.CheckAll();
      s.DestroyAll();
      EXPECT_EQ(CountedIterator::sLive, 0);
    }
  }
}

// The host deletes a node that the first dialog's opening made, with its
// rows, while a copy of a node that lists it (a copy of its parent, or of the
// node itself, whose rows it shares) is a second dialog's root, selected: it
// takes the node or its rows out of the copy too, as out of every list that
// holds them. The second then lists none of the rows and reads nothing of
// what was deleted.
TEST(SceneHandOverTest, TheHostDeletesANodeThatACopyShownInASecondDialogLists) {
  const struct {
    const char* name;
    bool copyTheParent;  // the cell whose child goes; else the node itself
  } cases[] = {
      {"a child that a copy of its parent lists", true},
      {"a node whose rows its copy lists", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    DialogDriver& first = s.dialogs[0];
    DialogDriver& second = s.dialogs[1];
    HTREEITEM cellItem = s.FirstWithTheCellOpened();
    SceneNode& cell = first.NodeOf(cellItem);
    SceneNode* g = &first.NodeOf(first.ChildItem(cellItem, 0));
    SceneNode* copy = new SceneNode(c.copyTheParent ? cell : *g);
    second.Open(copy, &s.host);
    Select(second.tree, second.RootItem());
    const Rows listed = second.ListRows();

    cell.RemoveChild(g);
    if (c.copyTheParent)
      copy->RemoveChild(g);
    else
      copy->Attributes().mCount = 0;
    DeleteWithRows(g);

    // The copy of the cell lists the cell's rows still; the copy of g none.
    // Opening the copy of the cell shows the s it still lists, then what the
    // opening makes.
    EXPECT_EQ(second.ListRows(), c.copyTheParent ? listed : Rows{});
    Expand(second.tree, second.RootItem());
    EXPECT_EQ(second.TextsUnder(second.RootItem()),
              c.copyTheParent ? Labels({&s.scene.s, &s.scene.g, &s.scene.s}) : std::vector<std::wstring>{});
    s.CheckAll();
    s.DestroyAll();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

// What a host session checks after each step, without changing what any
// dialog shows: every item reads as its node's label; the items below an
// opened item show, in order, entries of its node's child list, so that no
// list lost what a dialog shows; the property list shows the rows that the
// selected node lists. Every row met is watched while it lives, so that the
// session's end can tell that each was freed once.
void ExpectTreeMatchesLists(const DialogDriver& dialog, std::set<const void*>& rowsMet) {
  for (HTREEITEM item : AllItems(dialog)) {
    TreeItemState state;
    ASSERT_TRUE(TreeItem(dialog.tree, item, state));
    if (state.data == 0) continue;  // a root the host deleted
    SceneNode& node = dialog.NodeOf(item);
    EXPECT_EQ(state.text, Qel::Utilities::TextOf(node.Name()));
    for (int i = 0; i < node.Attributes().mCount; ++i) {
      rowsMet.insert(node.Attributes().mData[i]);
      QduTest::Allocations::Watch(node.Attributes().mData[i]);
    }
    const SceneNode::NodeList& listed = node.Children();
    int at = 0;
    for (HTREEITEM child : TreeChildren(dialog.tree, item)) {
      TreeItemState childState;
      TreeItem(dialog.tree, child, childState);
      if (childState.data == 0) continue;  // the placeholder
      while (at < listed.mCount && reinterpret_cast<LPARAM>(listed.mData[at]) != childState.data) ++at;
      EXPECT_LT(at, listed.mCount) << testing::PrintToString(childState.text) << " is not listed by "
                                   << testing::PrintToString(state.text) << " where it is shown";
      ++at;
    }
  }
  TreeItemState selected;
  if (HTREEITEM item = TreeSelection(dialog.tree); item && TreeItem(dialog.tree, item, selected) && selected.data) {
    EXPECT_EQ(dialog.ListRows(), RowsOf(dialog.NodeOf(item)));
  }
}

// A host session: the scene of the tests above, its root named as the
// session says, up to three dialogs and the steps a host and a user take.
struct Session : Scene {
  explicit Session(const wchar_t* rootName) { root->Name(Qel::Objects::Intern(rootName)); }

  void Check() {
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
      if (!dialogs[i].dialog) continue;
      SCOPED_TRACE("dialog " + std::to_string(i));
      ExpectTreeMatchesLists(dialogs[i], rowsMet);
    }
  }
  DialogDriver& D(int i) { return dialogs[static_cast<std::size_t>(i)]; }
  // The first dialog on the root, opened, and the second on the r that the
  // opening made.
  void SecondOnR() {
    D(0).Open(root, &host);
    Expand(D(0).tree, D(0).RootItem());
    D(1).Open(&D(0).NodeOf(At(0, {0})), &host);
  }
  // A node of the host's over the cell, first below the root, and the first
  // dialog on the root, opened; answers the node.
  SceneNode* FirstWithAHostsCell() {
    auto* cell = new SceneNode(root);
    cell->Name(Qel::Objects::Intern(L"Host's cell"));
    cell->QelEntity(&scene.c);
    cell->WorldIterator(scene.c.WorldIterator());
    root->AddChild(cell);
    D(0).Open(root, &host);
    Expand(D(0).tree, D(0).RootItem());
    return cell;
  }
  HTREEITEM At(int i, std::initializer_list<std::size_t> path) {
    HTREEITEM item = D(i).RootItem();
    for (std::size_t each : path) item = D(i).ChildItem(item, each);
    return item;
  }
  // What a host does to delete a node that a dialog shows: out of its
  // parent's list, then deleted with its rows.
  void HostDeletes(SceneNode& parent, SceneNode* node) {
    parent.RemoveChild(node);
    DeleteWithRows(node);
  }
  // Rows of `node` that the host deletes: the one at `position` taken out of
  // the list first, or deleted first and taken out after, as a host that
  // deletes every row and then empties the list does.
  void HostDeletesRow(SceneNode& node, int position, bool deletedFirst) {
    SceneNode::AttributeList& rows = node.Attributes();
    Qel::Utilities::Attribute* row = rows.mData[position];
    if (deletedFirst) delete row;
    for (int i = position; i + 1 < rows.mCount; ++i) rows.mData[i] = rows.mData[i + 1];
    --rows.mCount;
    if (!deletedFirst) delete row;
  }

  std::set<const void*> rowsMet;
  // What the host made and listed in the dialogs' nodes, to delete at the
  // end.
  std::vector<SceneNode*> hostsNodes;
  std::vector<Qel::Utilities::Attribute*> hostsRows;
};

using Step = std::function<void(Session&)>;

// Host sessions that the dialogs' bookkeeping got wrong, each run twice: as
// the allocator hands out addresses, and with every freed block handed out
// again at once (which AddressSanitizer's quarantine otherwise prevents), so
// that a node or row made later lies where a freed one lay. After each step
// every dialog's tree matches the nodes' lists; at the end every row met was
// freed exactly once and every iterator released.
TEST(SceneHandOverTest, HostSessions) {
  const struct {
    const char* name;
    const wchar_t* rootName;
    std::vector<Step> steps;
  } sessions[] = {
      {"a root named as the placeholder, double-clicked with nothing selected, then let go by a second dialog",
       L"Dummy",
       {
           [](Session& s) { s.D(0).Open(s.root, &s.host); },
           [](Session& s) { s.D(1).Open(s.root, &s.host); },
           [](Session& s) {
             DoubleClick(s.D(0).tree, nullptr);
             EXPECT_EQ(s.D(0).TextsUnder(TVI_ROOT), std::vector<std::wstring>{L"Dummy"});
             EXPECT_EQ(s.D(0).TextsUnder(s.D(0).RootItem()), std::vector<std::wstring>{L"Dummy"});
           },
           [](Session& s) { s.D(1).dialog.reset(); },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
       }},
      {"a root named as the placeholder, double-clicked with nothing selected, then deleted by the host",
       L"Dummy",
       {
           [](Session& s) { s.D(0).Open(s.root, &s.host); },
           [](Session& s) { DoubleClick(s.D(0).tree, nullptr); },
           [](Session& s) {
             delete s.root;
             EXPECT_EQ(TreeCount(s.D(0).tree), 0);
           },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) { EXPECT_FALSE(Expand(s.D(0).tree, s.D(0).RootItem())); },
       }},
      {"two dialogs on one root, both opened, one switches its view, then a third opens the root",
       L"World",
       {
           [](Session& s) {
             s.D(0).Open(s.root, &s.host);
             s.D(1).Open(s.root, &s.host);
             Expand(s.D(0).tree, s.D(0).RootItem());
             Expand(s.D(1).tree, s.D(1).RootItem());  // the first's children, then its own
             EXPECT_EQ(s.root->ChildCount(), 6);
           },
           [](Session& s) {
             s.Rebuild(s.D(0));
             // The root lists what the second shows, as it shows it.
             const SceneNode::NodeList& listed = s.root->Children();
             std::vector<HTREEITEM> shown = TreeChildren(s.D(1).tree, s.D(1).RootItem());
             ASSERT_EQ(listed.mCount, static_cast<int>(shown.size()));
             for (int i = 0; i < listed.mCount; ++i) EXPECT_EQ(&s.D(1).NodeOf(shown[i]), listed.mData[i]);
           },
           [](Session& s) {
             // What the root lists, then what the third's opening makes.
             s.D(2).Open(s.root, &s.host);
             Expand(s.D(2).tree, s.D(2).RootItem());
             EXPECT_EQ(s.D(2).TextsUnder(s.D(2).RootItem()),
                       Labels({&s.scene.r, &s.scene.g, &s.scene.s, &s.scene.r, &s.scene.g, &s.scene.s, &s.scene.r,
                               &s.scene.g, &s.scene.s}));
           },
           [](Session& s) { s.Rebuild(s.D(1)); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
           [](Session& s) { s.D(2).dialog.reset(); },
           [](Session& s) { OpenAllAndCheck(s.D(1)); },
       }},
      {"the host deletes rows of a node that two dialogs list",
       L"World",
       {
           [](Session& s) {
             s.SecondOnR();
             Select(s.D(0).tree, s.At(0, {0}));
             Select(s.D(1).tree, s.D(1).RootItem());
             EXPECT_EQ(ListRowCount(s.D(1).list), 11);
           },
           [](Session& s) { s.HostDeletesRow(s.D(0).NodeOf(s.At(0, {0})), 5, false); },  // IsOriginal
           [](Session& s) { s.HostDeletesRow(s.D(0).NodeOf(s.At(0, {0})), 9, true); },   // the last
           [](Session& s) { EXPECT_EQ(ListRowCount(s.D(0).list), 9); },
           [](Session& s) {
             SceneNode& r = s.D(0).NodeOf(s.At(0, {0}));
             SceneNode::AttributeList& rows = r.Attributes();
             for (int i = 0; i < rows.mCount; ++i) delete rows.mData[i];
             rows.mCount = 0;
             EXPECT_EQ(ListRowCount(s.D(0).list), 0);
             EXPECT_EQ(ListRowCount(s.D(1).list), 0);
           },
           [](Session& s) { s.D(0).dialog.reset(); },
           [](Session& s) { OpenAllAndCheck(s.D(1)); },
       }},
      {"the dialogs' windows destroyed, then the nodes they showed deleted, then the dialogs",
       L"World",
       {
           [](Session& s) {
             s.SecondOnTheOpenedCell();
             Select(s.D(1).tree, s.At(1, {0}));
           },
           [](Session& s) {
             s.D(0).dialog->DestroyWindow();
             s.D(1).dialog->DestroyWindow();
             EXPECT_FALSE(::IsWindow(s.D(0).window));
             EXPECT_FALSE(::IsWindow(s.D(1).window));
           },
           [](Session& s) {  // the cell, which the first showed and the second holds as its root
             SceneNode* cell = s.root->Children().mData[1];
             s.HostDeletes(*s.root, cell);
             EXPECT_EQ(s.D(1).dialog->DrawBoxCB(), Peek::DrawBoundingBoxMember());
             s.D(1).Draw();  // draws nothing, and reads nothing of the cell
           },
           [](Session& s) { delete s.root; },
       }},
      {"three dialogs along a chain, host deletions and rebuilds in between",
       L"World",
       {
           [](Session& s) {
             s.SecondOnTheOpenedCell();
             s.D(2).Open(&s.D(1).NodeOf(s.At(1, {2})), &s.host);  // the second's g
           },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
           [](Session& s) {  // the first's s, which the second shows below its root
             SceneNode& cell = s.D(1).NodeOf(s.D(1).RootItem());
             s.HostDeletes(cell, &s.D(1).NodeOf(s.At(1, {1})));
           },
           [](Session& s) { s.D(0).dialog.reset(); },
           [](Session& s) { s.Rebuild(s.D(1)); },
           [](Session& s) { OpenAllAndCheck(s.D(1)); },
           [](Session& s) { s.D(1).dialog.reset(); },
           [](Session& s) { OpenAllAndCheck(s.D(2)); },
       }},
      {"the host assigns to its root, opened, while a second dialog holds a node that the opening made",
       L"World",
       {
           [](Session& s) { s.SecondOnR(); },
           [](Session& s) {  // a root over the scene that lists nothing yet
             SceneNode fresh(nullptr);
             SetUpRoot(fresh, s.scene);
             fresh.Name(s.root->Name());
             *s.root = fresh;
             s.Rebuild(s.D(0));
           },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
           [](Session& s) { s.D(0).dialog.reset(); },
           [](Session& s) { s.D(1).dialog.reset(); },
       }},
      {"the host assigns a node of its own, listed nowhere, to the r that the opening made, then the view switches "
       "while a second dialog holds the cell, and the root is opened again",
       L"World",
       {
           [](Session& s) {
             s.D(0).Open(s.root, &s.host);
             s.D(0).ClickRadio(kSpatial);
             Expand(s.D(0).tree, s.D(0).RootItem());
             s.D(1).Open(&s.D(0).NodeOf(s.At(0, {1})), &s.host);
           },
           [](Session& s) {
             SceneNode& r = s.D(0).NodeOf(s.At(0, {0}));
             SceneNode fresh(nullptr);  // over r's spatial node, listing r's rows while it lives
             fresh.Name(r.Name());
             fresh.QelEntity(r.QelEntity());
             fresh.Attributes() = r.Attributes();
             r = fresh;
           },
           [](Session& s) {
             s.Rebuild(s.D(0));  // r goes, and the cell stays
             EXPECT_EQ(s.root->ChildCount(), 1);
           },
           [](Session& s) { OpenAllAndCheck(s.D(1)); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
       }},
      {"the host adds a row of its own to a node that the opening made, which goes with the node at a view switch",
       L"World",
       {
           [](Session& s) {
             s.D(0).Open(s.root, &s.host);
             Expand(s.D(0).tree, s.D(0).RootItem());
             SceneNode& r = s.D(0).NodeOf(s.At(0, {0}));
             auto* row = new Qel::Utilities::Attribute(*r.Attributes().mData[0]);
             row->mName = L"Host's row";
             r.AddAttribute(row);
             Select(s.D(0).tree, s.At(0, {0}));
             EXPECT_EQ(s.D(0).ListRows().back().first, L"Host's row");
           },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
       }},
      {"the host assigns to a node of its own below the root, opened, then deletes it, while a second dialog holds "
       "a node that the opening made",
       L"World",
       {
           [](Session& s) {
             s.FirstWithAHostsCell();
             Expand(s.D(0).tree, s.At(0, {0}));
             s.D(1).Open(&s.D(0).NodeOf(s.At(0, {0, 0})), &s.host);  // the g made below the host's cell
           },
           [](Session& s) {
             SceneNode& cell = s.D(0).NodeOf(s.At(0, {0}));
             SceneNode emptied(nullptr);
             emptied.Name(cell.Name());
             emptied.QelEntity(&s.scene.c);
             cell = emptied;
             s.Rebuild(s.D(0));
           },
           [](Session& s) { s.HostDeletes(*s.root, s.root->Children().mData[0]); },
           [](Session& s) { s.D(1).dialog.reset(); },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
       }},
      {"the host's own ExpandChild on a cell that a dialog made and a nested row it adds there, deleted once every "
       "dialog is gone",
       L"World",
       {
           [](Session& s) {
             s.D(0).Open(s.root, &s.host);
             s.D(0).ClickRadio(kSpatial);
             Expand(s.D(0).tree, s.D(0).RootItem());
             SceneNode& cell = s.D(0).NodeOf(s.At(0, {1}));
             cell.ExpandChild(cell.WorldIterator(), false);  // the host's g and s
             s.hostsNodes.assign(cell.Children().mData, cell.Children().mData + cell.ChildCount());
             auto* nested = new Qel::Utilities::Attribute(*cell.Attributes().mData[0]);
             nested->mName = L"Host's row";
             cell.Attributes().mData[2]->mSubAttributes.Add(nested);  // below "World Box"
             s.hostsRows.push_back(nested);
             s.D(1).Open(&cell, &s.host);
           },
           [](Session& s) {
             Expand(s.D(0).tree, s.At(0, {1}));  // the host's g and s, then the dialog's
             EXPECT_EQ(s.D(0).TextsUnder(s.At(0, {1})),
                       Labels({&s.scene.g, &s.scene.s, &s.scene.g, &s.scene.s}));
             Expand(s.D(0).tree, s.At(0, {1, 0}));
             Select(s.D(1).tree, s.D(1).RootItem());
             EXPECT_EQ(s.D(1).ListRows().at(3).first, L"Host's row");
           },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) { OpenAllAndCheck(s.D(1)); },
           [](Session& s) { s.Rebuild(s.D(1)); },
           [](Session& s) {
             s.DestroyAll();
             for (SceneNode* node : s.hostsNodes) DeleteWithRows(node);
             for (Qel::Utilities::Attribute* row : s.hostsRows) delete row;
           },
       }},
      {"a node of the host's below the root, a second dialog's root, which the host takes out of the root before "
       "the second goes",
       L"World",
       {
           [](Session& s) {
             s.D(1).Open(s.FirstWithAHostsCell(), &s.host);
             Expand(s.D(1).tree, s.D(1).RootItem());
           },
           [](Session& s) { s.Rebuild(s.D(0)); },
           [](Session& s) {
             s.root->RemoveChild(&s.D(1).NodeOf(s.D(1).RootItem()));
             s.D(1).dialog.reset();
           },
           [](Session& s) { OpenAllAndCheck(s.D(0)); },
       }},
  };
  Qel::Devices::Sys::mDrawManager->ClearDrawnBoxes();
  for (bool reuse : {false, true}) {
    const std::uint64_t reusedBefore = QduTest::Allocations::Reused();
    for (const auto& session : sessions) {
      SCOPED_TRACE(std::string(session.name) + (reuse ? ", freed blocks handed out again" : ""));
      const std::uint64_t freedTwice = QduTest::Allocations::FreedTwice();
      QduTest::Allocations::ReuseFreedBlocks(reuse);
      {
        Session s(session.rootName);
        for (std::size_t i = 0; i < session.steps.size(); ++i) {
          SCOPED_TRACE("after step " + std::to_string(i));
          session.steps[i](s);
          s.Check();
        }
        s.DestroyAll();
        for (const void* row : s.rowsMet) EXPECT_EQ(QduTest::Allocations::FreesOf(row), 1) << row;
        EXPECT_EQ(CountedIterator::sLive, 0);
      }
      QduTest::Allocations::ReuseFreedBlocks(false);
      QduTest::Allocations::Unwatch();
      EXPECT_EQ(QduTest::Allocations::FreedTwice(), freedTwice);
    }
    if (reuse) {
      EXPECT_GT(QduTest::Allocations::Reused(), reusedBefore + 100);
    }
  }
}

}  // namespace
