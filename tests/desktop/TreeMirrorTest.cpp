// The desktop tree view against the tree control it shows: a long run of
// random insertions (first, last and after any sibling), deletions of items
// with what lies below them, new texts, openings, closings and selections
// through the control's own messages, with the view's rows, their order,
// paths, open state and selection checked against the control's items after
// every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Screen.h"
#include "Windows/DialogTemplate.h"
#include "Windows/Desktop.h"
#include "Windows/User.h"

namespace {

using namespace DesktopTest;
using namespace Win32StandIn;

// The id under which MakeDialog registers its template and then creates the dialog from it.
constexpr WORD kTemplate = 4242;
// Ties three lookups together: the control in the template, GetDlgItem, and Control(), which
// searches for a widget named "control-10".
constexpr int kTree = 10;

INT_PTR DialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// With `visible` false the dialog is created hidden, so a caller can attach an observer before
// ShowWindow.
HWND MakeDialog(bool visible = true) {
  DialogTemplate dialog;
  dialog.id = kTemplate;
  dialog.caption = L"Tree Mirror";
  dialog.cx = 200;
  dialog.cy = 200;
  dialog.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | (visible ? WS_VISIBLE : 0);
  dialog.items = {{kTree, L"SysTreeView32", L"", 5, 5, 190, 190,
                   TVS_HASBUTTONS | TVS_HASLINES | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP}};
  RegisterDialogTemplate(dialog);
  return CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kTemplate), nullptr, &DialogProcedure, 0);
}

// Cuts each wide character to one char, which keeps the text intact only for ASCII, all that these
// tests use.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class TreeMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server().Ready())
      GTEST_SKIP() << "Xvfb cannot start, so the tree's window is not tested: " << Server().Problem();
    ASSERT_NE(DesktopPresenter(), nullptr);
    // Set before the dialog is made, because MakeDialog creates it already visible.
    SetPresenter(DesktopPresenter());
    dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    tree = ::GetDlgItem(dialog, kTree);
    // WindowTitled finds only visible windows, so the toolkit has to catch up first.
    Pump();
    GtkWidget* window = WindowTitled("Tree Mirror");
    ASSERT_NE(window, nullptr);
    view = ViewOf(Control(window, kTree));
    model = gtk_tree_view_get_model(view);
  }
  // GoogleTest calls this after a skipped or failed SetUp too, when `dialog` can still be null.
  void TearDown() override { ::DestroyWindow(dialog); }

  // Depth first, each item before what lies below it, closed items included: A with child B, then
  // C, gives A, B, C.
  std::vector<HTREEITEM> AllItems(HTREEITEM parent = TVI_ROOT) const {
    std::vector<HTREEITEM> all;
    for (HTREEITEM item : TreeChildren(tree, parent)) {
      all.push_back(item);
      for (HTREEITEM below : AllItems(item)) all.push_back(below);
    }
    return all;
  }

  HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const std::wstring& text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  // The rows under `parent` (null: the top) are the items under `item`, in
  // order, with their texts; each row's path leads back to it; rows are open
  // where their items are, as far as the toolkit shows them.
  void ExpectRowsOf(HTREEITEM item, GtkTreeIter* parent, bool shown) {
    std::vector<HTREEITEM> items = TreeChildren(tree, item);
    // A failed ASSERT leaves only this call of the recursion; the calls above go on, so the test
    // looks for failures itself after each step.
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, parent), static_cast<int>(items.size()));
    GtkTreeIter row;
    bool more = gtk_tree_model_iter_children(model, &row, parent);
    for (HTREEITEM child : items) {
      ASSERT_TRUE(more);
      TreeItemState state;
      TreeItem(tree, child, state);
      gchar* text = nullptr;
      gpointer data = nullptr;
      gtk_tree_model_get(model, &row, 0, &text, 1, &data, -1);
      EXPECT_EQ(text, Narrow(state.text));
      // Column 1 holds the item's handle, so a row is matched by identity and not by its text
      // alone.
      EXPECT_EQ(data, child);
      g_free(text);
      GtkTreePath* path = gtk_tree_model_get_path(model, &row);
      GtkTreeIter again;
      ASSERT_TRUE(gtk_tree_model_get_iter(model, &again, path));
      EXPECT_EQ(again.user_data, row.user_data);
      bool open = gtk_tree_view_row_expanded(view, path);
      // GTK reports a row as expanded only when it can be, so below a closed row the open state is
      // not compared.
      if (shown) {
        // An item can stay marked expanded after its last child is deleted, while a row without
        // children cannot be open.
        EXPECT_EQ(open, state.expanded && !TreeChildren(tree, child).empty()) << Narrow(state.text);
      }
      if (state.selected) {
        // A selected item below a closed row has to be unselected in the view, since `shown` is
        // false there.
        EXPECT_EQ(gtk_tree_selection_iter_is_selected(gtk_tree_view_get_selection(view), &row), shown);
        selectionSeen = true;
      }
      gtk_tree_path_free(path);
      // One closed row turns `shown` off for everything below it, but counts, order, texts and
      // paths are still compared down there.
      ExpectRowsOf(child, &row, shown && open);
      more = gtk_tree_model_iter_next(model, &row);
    }
    EXPECT_FALSE(more);
  }

  void ExpectSame() {
    selectionSeen = false;
    ExpectRowsOf(TVI_ROOT, nullptr, true);
    // The walk compares selection only at selected items, so a view selection left over when the
    // control has none is caught here.
    if (!selectionSeen) {
      EXPECT_EQ(gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(view)), 0);
    }
  }

  HWND dialog = nullptr;
  HWND tree = nullptr;
  // Borrowed from the window, as is `model`; neither is released here.
  GtkTreeView* view = nullptr;
  GtkTreeModel* model = nullptr;
  bool selectionSeen = false;
};

TEST_F(TreeMirrorTest, TheRowsFollowEveryChangeOfTheItems) {
  // The fixed seed repeats the same steps on every run, so a failing step number can be
  // reproduced.
  std::mt19937 random(20240611);
  // Needs a non-empty list, as the remainder is taken by its size.
  auto pick = [&](const std::vector<HTREEITEM>& items) { return items[random() % items.size()]; };
  int made = 0;
  for (int i = 0; i < 40; ++i) Insert(TVI_ROOT, TVI_LAST, L"top " + std::to_wstring(made++));
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    std::vector<HTREEITEM> items = AllItems();
    // An empty tree forces an insertion, since the other operations pick an existing item.
    // Otherwise 0 to 4 insert, half of the steps, and 5 to 9 get a tenth each.
    const unsigned op = items.empty() ? 0 : random() % 10;
    if (op <= 4) {  // insert, half of the time below an item
      HTREEITEM parent = items.empty() || random() % 2 ? TVI_ROOT : pick(items);
      std::vector<HTREEITEM> siblings = TreeChildren(tree, parent);
      const unsigned where = random() % 3;
      // 0 is first, 1 is last, 2 is after a random sibling; a parent without children turns 2 into
      // last.
      HTREEITEM after = where == 0 ? TVI_FIRST : where == 1 || siblings.empty() ? TVI_LAST : pick(siblings);
      ASSERT_NE(Insert(parent, after, L"item " + std::to_wstring(made++)), nullptr);
    } else if (op == 5) {
      ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(pick(items)));
    } else if (op == 6) {
      TVITEMW fields{};
      fields.mask = TVIF_TEXT;
      fields.hItem = pick(items);
      std::wstring text = L"renamed " + std::to_wstring(step);
      fields.pszText = text.data();
      ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    } else if (op == 7) {
      ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(pick(items)));
    } else if (op == 8) {
      ::SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(pick(items)));
    } else {
      ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pick(items)));
    }
    // No Pump comes before this, so the view must already match when SendMessageW returns.
    ExpectSame();
    if (HasFatalFailure() || HasFailure()) return;
  }
  ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  ExpectSame();
  // ExpectSame only compares the two sides; this makes sure that both are really empty.
  EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 0);
}

// An observer that a control had before its dialog was shown goes on hearing
// every change beside the presentation, and has the control to itself again
// once the presentation is gone.
TEST(DesktopObserverTest, AnEarlierObserverKeepsHearingAndIsGivenBack) {
  if (!Server().Ready())
    GTEST_SKIP() << "Xvfb cannot start, so the tree's window is not tested: " << Server().Problem();
  ASSERT_NE(DesktopPresenter(), nullptr);
  SetPresenter(DesktopPresenter());
  HWND dialog = MakeDialog(false);
  HWND tree = ::GetDlgItem(dialog, kTree);
  std::vector<Change> heard;
  // Records into `heard` by reference, so the vector has to outlive DestroyWindow, which still
  // reports a change.
  SetObserver(tree, [&](HWND, const ChangeEvent& event) { heard.push_back(event.change); });
  ::ShowWindow(dialog, SW_SHOW);
  Pump();
  GtkTreeView* view = ViewOf(Control(WindowTitled("Tree Mirror"), kTree));

  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(L"first");
  ::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  EXPECT_EQ(RowTexts(view), std::vector<std::string>{"first"});
  // Exactly one entry: showing the dialog added none, and the insertion was heard once although
  // the view got its row too.
  EXPECT_EQ(heard, std::vector<Change>{Change::ItemInserted});

  ::DestroyWindow(dialog);
  EXPECT_EQ(heard, (std::vector<Change>{Change::ItemInserted, Change::Destroying}));
}

}  // namespace
