// The desktop presentation's tree and list: a GTK tree view whose rows are a
// tree control's items, opened, closed and selected as the items are, and a
// list whose columns and rows are a list view's. A user's opening, closing,
// selecting and double clicking in the tree become the tree's own actions
// (User.h); the toolkit opens, closes and selects its rows only when the
// tree control reports that its items did, so the two never disagree.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Windows/DesktopMirror.h"

namespace Win32StandIn::Desktop {

namespace {

GtkWidget* Scrolled(GtkWidget* view, DWORD style) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), (style & WS_BORDER) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  return scrolled;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)); }

// The store's columns: the item's text, and the item.
enum TreeColumn { kText, kItem };

HTREEITEM ItemAt(GtkTreeModel* model, GtkTreeIter* iter) {
  gpointer item = nullptr;
  gtk_tree_model_get(model, iter, kItem, &item, -1);
  return static_cast<HTREEITEM>(item);
}

class TreeMirror : public ControlMirror {
 public:
  TreeMirror(HWND tree, GtkWidget* view, GtkTreeStore* store)
      : ControlMirror(tree, Scrolled(view, StyleOf(tree))), mView(view), mStore(store) {
    AddChildren(nullptr, nullptr);
    ShowOpenChildren(nullptr);
    ShowSelection();
  }

  GtkWidget* FocusWidget() const override { return mView; }

  void Changed(const ChangeEvent& event) override {
    if (!mWidget) return;
    switch (event.change) {
      case Change::ItemInserted: Insert(event.item); break;
      case Change::ItemDeleted: Remove(event.item); break;
      case Change::ItemChanged: ShowText(event.item); break;
      case Change::ItemExpanded: Open(event.item); break;
      case Change::ItemCollapsed: Close(event.item); break;
      case Change::SelectionChanged: ShowSelection(); break;
      default:
        ControlMirror::Changed(event);
        if (!mWidget) mRows.clear();
        break;
    }
  }

  // The row of the selected item is the selected row: none while the item is
  // hidden in a closed parent, as the toolkit cannot select such a row.
  void ShowSelection() {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(mView));
    GtkTreeIter iter;
    if (Find(TreeSelection(mControl), iter)) {
      if (gtk_tree_selection_iter_is_selected(selection, &iter)) return;
      GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(mStore), &iter);
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(mView), path, nullptr, FALSE);
      gtk_tree_path_free(path);
      if (gtk_tree_selection_iter_is_selected(selection, &iter)) return;
    }
    gtk_tree_selection_unselect_all(selection);
  }

 private:
  bool Find(HTREEITEM item, GtkTreeIter& iter) const {
    auto found = item ? mRows.find(item) : mRows.end();
    if (found == mRows.end()) return false;
    iter = found->second;
    return true;
  }

  // A row for the item, after the row of the item before it: the item's
  // neighbours are at hand, so an item costs the same among ten thousand.
  void Insert(HTREEITEM item) {
    TreeItemState state;
    if (!TreeItem(mControl, item, state)) return;
    GtkTreeIter parent;
    if (state.parent && !Find(state.parent, parent)) return;
    auto previous = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(mControl, TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(item)));
    GtkTreeIter before;
    GtkTreeIter iter;
    if (Find(previous, before)) {
      gtk_tree_store_insert_after(mStore, &iter, nullptr, &before);
    } else {
      gtk_tree_store_prepend(mStore, &iter, state.parent ? &parent : nullptr);
    }
    gtk_tree_store_set(mStore, &iter, kText, Utf8(state.text).c_str(), kItem, item, -1);
    mRows[item] = iter;
  }

  // The rows of the items under `parent` (null: the top-level items), in
  // order, and of everything below them.
  void AddChildren(HTREEITEM parent, GtkTreeIter* parentRow) {
    GtkTreeIter previous;
    bool first = true;
    for (HTREEITEM item : TreeChildren(mControl, parent ? parent : TVI_ROOT)) {
      TreeItemState state;
      TreeItem(mControl, item, state);
      GtkTreeIter iter;
      if (first) {
        gtk_tree_store_prepend(mStore, &iter, parentRow);
      } else {
        gtk_tree_store_insert_after(mStore, &iter, nullptr, &previous);
      }
      gtk_tree_store_set(mStore, &iter, kText, Utf8(state.text).c_str(), kItem, item, -1);
      mRows[item] = iter;
      AddChildren(item, &iter);
      previous = iter;
      first = false;
    }
  }

  // Deleted items go after their descendants, so the row has none left.
  void Remove(HTREEITEM item) {
    auto found = mRows.find(item);
    if (found == mRows.end()) return;
    GtkTreeIter iter = found->second;
    mRows.erase(found);
    gtk_tree_store_remove(mStore, &iter);
    // The toolkit moves the selection off a removed row; the tree does not.
    ShowSelection();
  }

  void ShowText(HTREEITEM item) {
    TreeItemState state;
    GtkTreeIter iter;
    if (TreeItem(mControl, item, state) && Find(item, iter))
      gtk_tree_store_set(mStore, &iter, kText, Utf8(state.text).c_str(), -1);
  }

  // True when the row is now shown open; a row in a closed parent cannot be,
  // until the parent opens.
  bool ExpandRow(HTREEITEM item) {
    GtkTreeIter iter;
    if (!Find(item, iter)) return false;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(mStore), &iter);
    gtk_tree_view_expand_row(GTK_TREE_VIEW(mView), path, FALSE);
    bool open = gtk_tree_view_row_expanded(GTK_TREE_VIEW(mView), path);
    gtk_tree_path_free(path);
    return open;
  }

  // The toolkit shows the children of a row it opens closed; the items that
  // are open below it open again.
  void ShowOpenChildren(HTREEITEM parent) {
    for (HTREEITEM item : TreeChildren(mControl, parent ? parent : TVI_ROOT)) {
      TreeItemState state;
      if (TreeItem(mControl, item, state) && state.expanded && ExpandRow(item)) ShowOpenChildren(item);
    }
  }

  void Open(HTREEITEM item) {
    if (ExpandRow(item)) ShowOpenChildren(item);
    ShowSelection();
  }

  void Close(HTREEITEM item) {
    GtkTreeIter iter;
    if (!Find(item, iter)) return;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(mStore), &iter);
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(mView), path);
    gtk_tree_path_free(path);
    ShowSelection();
  }

  GtkWidget* mView;
  GtkTreeStore* mStore;  // the view's
  std::unordered_map<HTREEITEM, GtkTreeIter> mRows;  // the store's rows persist
};

// What the user does to the tree. The toolkit's own opening and closing is
// refused: the row follows when the item opens or closes.

gboolean OnTestExpand(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer tree) {
  if (Updating::Active()) return FALSE;
  Expand(static_cast<HWND>(tree), ItemAt(gtk_tree_view_get_model(view), iter));
  return TRUE;
}

gboolean OnTestCollapse(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath*, gpointer tree) {
  if (Updating::Active()) return FALSE;
  Collapse(static_cast<HWND>(tree), ItemAt(gtk_tree_view_get_model(view), iter));
  return TRUE;
}

void OnSelectionChanged(GtkTreeSelection* selection, gpointer data) {
  if (Updating::Active()) return;
  auto tree = static_cast<HWND>(data);
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (gtk_tree_selection_get_selected(selection, &model, &iter)) Select(tree, ItemAt(model, &iter));
  // The tree may have refused, or the user emptied the selection, which a
  // tree's user cannot.
  if (auto* mirror = dynamic_cast<TreeMirror*>(MirrorOf(tree))) {
    Updating updating;
    mirror->ShowSelection();
  }
}

// A double click on a row's text (not on its expander, whose clicks open
// and close it).
gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer tree) {
  auto view = GTK_TREE_VIEW(widget);
  if (Updating::Active() || event->type != GDK_2BUTTON_PRESS || event->button != 1 ||
      event->window != gtk_tree_view_get_bin_window(view))
    return FALSE;
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  if (!gtk_tree_view_get_path_at_pos(view, static_cast<int>(event->x), static_cast<int>(event->y), &path, &column,
                                     nullptr, nullptr))
    return FALSE;
  GdkRectangle cell{};
  gtk_tree_view_get_cell_area(view, path, column, &cell);
  GtkTreeIter iter;
  bool onText = event->x >= cell.x && gtk_tree_model_get_iter(gtk_tree_view_get_model(view), &iter, path);
  gtk_tree_path_free(path);
  if (!onText) return FALSE;
  DoubleClick(static_cast<HWND>(tree), ItemAt(gtk_tree_view_get_model(view), &iter));
  return TRUE;
}

// The list's store has one text per column, in column order.
class ListMirror : public ControlMirror {
 public:
  ListMirror(HWND list, GtkWidget* view) : ControlMirror(list, Scrolled(view, StyleOf(list))), mView(view) {
    ShowColumns();
  }

  GtkWidget* FocusWidget() const override { return mView; }

  void Changed(const ChangeEvent& event) override {
    if (!mWidget) return;
    GtkTreeIter iter;
    switch (event.change) {
      case Change::ColumnInserted: ShowColumns(); break;
      case Change::RowInserted:
        gtk_list_store_insert(mStore, &iter, event.row);
        ShowRow(event.row, iter);
        break;
      case Change::CellChanged:
        if (event.column >= 0 && event.column < mColumnCount &&
            gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(mStore), &iter, nullptr, event.row))
          gtk_list_store_set(mStore, &iter, event.column, Utf8(ListText(mControl, event.row, event.column)).c_str(), -1);
        break;
      case Change::RowsDeleted: gtk_list_store_clear(mStore); break;
      default: ControlMirror::Changed(event); break;
    }
  }

 private:
  void ShowRow(int row, GtkTreeIter& iter) {
    for (int column = 0; column < mColumnCount; ++column)
      gtk_list_store_set(mStore, &iter, column, Utf8(ListText(mControl, row, column)).c_str(), -1);
  }

  // A new store and view columns for the columns the list has now, filled
  // with its rows. Columns keep the widths the list gives them.
  void ShowColumns() {
    GtkTreeView* view = GTK_TREE_VIEW(mView);
    while (GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0)) gtk_tree_view_remove_column(view, column);
    const std::vector<ListColumnState> columns = ListColumns(mControl);
    mColumnCount = static_cast<int>(columns.size());
    std::vector<GType> types(std::max(mColumnCount, 1), G_TYPE_STRING);
    mStore = gtk_list_store_newv(static_cast<int>(types.size()), types.data());
    gtk_tree_view_set_model(view, GTK_TREE_MODEL(mStore));
    g_object_unref(mStore);
    for (int i = 0; i < mColumnCount; ++i) {
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      const float align = columns[i].format == LVCFMT_RIGHT ? 1.0f : columns[i].format == LVCFMT_CENTER ? 0.5f : 0.0f;
      g_object_set(text, "xalign", align, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
      GtkTreeViewColumn* column =
          gtk_tree_view_column_new_with_attributes(Utf8(columns[i].heading).c_str(), text, "text", i, nullptr);
      gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
      gtk_tree_view_column_set_fixed_width(column, std::max(columns[i].width, 1));
      gtk_tree_view_column_set_alignment(column, align);
      gtk_tree_view_append_column(view, column);
    }
    for (int row = 0, rows = ListRowCount(mControl); row < rows; ++row) {
      GtkTreeIter iter;
      gtk_list_store_append(mStore, &iter);
      ShowRow(row, iter);
    }
  }

  GtkWidget* mView;
  GtkListStore* mStore = nullptr;  // the view's
  int mColumnCount = 0;
};

}  // namespace

std::unique_ptr<ControlMirror> MakeTreeMirror(HWND tree) {
  const DWORD style = StyleOf(tree);
  GtkTreeStore* store = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_POINTER);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  GtkTreeView* treeView = GTK_TREE_VIEW(view);
  gtk_tree_view_set_headers_visible(treeView, FALSE);
  gtk_tree_view_set_enable_search(treeView, FALSE);
  gtk_tree_view_set_enable_tree_lines(treeView, (style & TVS_HASLINES) != 0);
  gtk_tree_view_set_show_expanders(treeView, (style & TVS_HASBUTTONS) != 0);
  gtk_tree_view_insert_column_with_attributes(treeView, -1, "", gtk_cell_renderer_text_new(), "text", kText, nullptr);
  // As in a tree control, the user moves the selection but cannot empty it.
  GtkTreeSelection* selection = gtk_tree_view_get_selection(treeView);
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);

  auto mirror = std::make_unique<TreeMirror>(tree, view, store);
  g_signal_connect(view, "test-expand-row", G_CALLBACK(OnTestExpand), tree);
  g_signal_connect(view, "test-collapse-row", G_CALLBACK(OnTestCollapse), tree);
  g_signal_connect(view, "button-press-event", G_CALLBACK(OnButtonPress), tree);
  g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), tree);
  return mirror;
}

std::unique_ptr<ControlMirror> MakeListMirror(HWND list) {
  GtkWidget* view = gtk_tree_view_new();
  // The list control keeps no selection of its own to show.
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), GTK_SELECTION_NONE);
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
  return std::make_unique<ListMirror>(list, view);
}

}  // namespace Win32StandIn::Desktop
