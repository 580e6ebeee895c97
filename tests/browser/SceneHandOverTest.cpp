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
#include <string>
#include <vector>

#include "Dialog.h"
#include "Scene.h"
#include "Windows/User.h"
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
// second dialog: it shares the made node's rows. When the first lets go of
// the made node, the second still shows its copy and lists its rows.
TEST(SceneHandOverTest, ACopyShownAsASecondDialogsRootKeepsItsRows) {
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
  for (const auto& c : cases) {
    for (bool firstGoes : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (firstGoes ? ", the first goes" : ", the first rebuilds"));
      Scene s;
      DialogDriver& first = s.dialogs[0];
      DialogDriver& second = s.dialogs[1];
      first.Open(s.root, &s.host);
      if (c.spatial) first.ClickRadio(kSpatial);
      Expand(first.tree, first.RootItem());
      HTREEITEM madeItem = first.ChildItem(first.RootItem(), c.position);
      Expand(first.tree, madeItem);
      SceneNode& made = first.NodeOf(madeItem);
      SceneNode* copy = nullptr;
      if (c.assigned) {
        copy = new SceneNode(nullptr);
        *copy = made;
      } else {
        copy = new SceneNode(made);
      }
      second.Open(copy, &s.host);
      Expand(second.tree, second.RootItem());
      const Rows rows = RowsOf(*copy);
      ASSERT_FALSE(rows.empty());
      s.CheckAll();

      if (firstGoes)
        first.dialog.reset();
      else
        s.Rebuild(first);
      Select(second.tree, nullptr);
      Select(second.tree, second.RootItem());
      EXPECT_EQ(second.ListRows(), rows);
      EXPECT_EQ(RowsOf(*copy), rows);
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
// children below it, one of them a second dialog's root: the first loses the
// cell's items, the second keeps its root whole.
TEST(SceneHandOverTest, TheHostDeletesAParentButNotItsChild) {
  for (int ending = 0; ending < 3; ++ending) {
    SCOPED_TRACE(ending);
    Scene s;
    DialogDriver& first = s.dialogs[0];
    DialogDriver& second = s.dialogs[1];
    HTREEITEM cellItem = s.FirstWithTheCellOpened();
    SceneNode* cell = &first.NodeOf(cellItem);
    second.Open(&first.NodeOf(first.ChildItem(cellItem, 0)), &s.host);  // g
    Select(first.tree, first.ChildItem(cellItem, 1));                   // s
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

// The host takes a node that the first dialog's opening made out of its
// parent and deletes it with its rows, as a host deletes a node, while a
// copy of a node that lists it (a copy of its parent, or of the node
// itself, which shares its rows) is a second dialog's root: the second then
// opens or selects its root and reads nothing of what was deleted.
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

    cell.RemoveChild(g);
    DeleteWithRows(g);

    // Opening and selecting read nothing of g (ASan); what is shown reads
    // whole (CheckAll below).
    Expand(second.tree, second.RootItem());
    Select(second.tree, second.RootItem());
    if (!c.copyTheParent) {
      EXPECT_TRUE(second.ListRows().empty());  // the copy lists only the rows deleted with g
      copy->Attributes().mCount = 0;           // which the host, knowing so, forgets
    }
    s.CheckAll();  // opens the second's root and selects it
    s.DestroyAll();
    EXPECT_EQ(CountedIterator::sLive, 0);
  }
}

}  // namespace
