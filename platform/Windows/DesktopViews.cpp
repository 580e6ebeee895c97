// The desktop presentation's tree and list: a GTK tree view whose rows
// (DesktopItems.cpp) are a tree control's items, opened, closed and selected as the items are, and a
// list whose columns and rows are a list view's. A user's opening, closing,
// selecting and double clicking in the tree become the tree's own actions
// (User.h); the toolkit opens, closes and selects its rows only when the
// tree control reports that its items did, so the two never disagree.
#include <algorithm>
#include <vector>

#include "Windows/DesktopMirror.h"

namespace Win32StandIn::Desktop {

namespace {

GtkWidget* Scrolled(GtkWidget* view, DWORD style) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled),
                                      (style & WS_BORDER) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  return scrolled;
}

// Every row of the view has the one height of a line of text, so the view
// measures one row rather than each of ten thousand; and, as a tree control
// does, the view learns how wide its rows are from those it draws, its one
// column widening to the widest so far.
class TreeMirror : public ControlMirror {
 public:
  TreeMirror(HWND tree, GtkWidget* view, std::unique_ptr<ItemRows> rows)
      : ControlMirror(tree, Scrolled(view, StyleOf(tree))), mView(view), mRows(std::move(rows)) {
    GtkTreeView* treeView = GTK_TREE_VIEW(view);
    mText = gtk_cell_renderer_text_new();
    mColumn = gtk_tree_view_column_new_with_attributes("", mText, "text", 0, nullptr);
    gtk_tree_view_column_set_sizing(mColumn, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(mColumn, mWidth);
    gtk_tree_view_column_set_expand(mColumn, TRUE);
    gtk_tree_view_column_set_cell_data_func(mColumn, mText, &TreeMirror::MeasureDrawn, this, nullptr);
    gtk_tree_view_append_column(treeView, mColumn);
    gtk_tree_view_set_fixed_height_mode(treeView, TRUE);
    int expander = 0;
    gtk_widget_style_get(view, "expander-size", &expander, nullptr);
    mLevelIndent = gtk_tree_view_get_show_expanders(treeView) ? expander + 4 : 0;

    AddChildren(nullptr);
    ShowOpenChildren(nullptr);
    ShowSelection();
  }

  ~TreeMirror() override {
    if (mWidget) gtk_tree_view_column_set_cell_data_func(mColumn, mText, nullptr, nullptr, nullptr);
  }

  GtkWidget* FocusWidget() const override { return mView; }

  void Changed(const ChangeEvent& event) override {
    if (!mWidget) return;
    switch (event.change) {
      case Change::ItemInserted: Insert(event.item); break;
      case Change::ItemDeleted:
        mRows->Remove(event.item);
        // The toolkit moves the selection off a removed row; the tree does not.
        ShowSelection();
        break;
      case Change::ItemChanged: ShowText(event.item); break;
      case Change::ItemExpanded: Open(event.item); break;
      case Change::ItemCollapsed: Close(event.item); break;
      case Change::SelectionChanged: ShowSelection(); break;
      default: ControlMirror::Changed(event); break;
    }
  }

  // The row of the selected item is the selected row: none while the item is
  // hidden in a closed parent, as the toolkit cannot select such a row.
  void ShowSelection() {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(mView));
    GtkTreeIter iter;
    if (mRows->IterOf(TreeSelection(mControl), &iter)) {
      if (gtk_tree_selection_iter_is_selected(selection, &iter)) return;
      GtkTreePath* path = gtk_tree_model_get_path(mRows->Model(), &iter);
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(mView), path, nullptr, FALSE);
      gtk_tree_path_free(path);
      if (gtk_tree_selection_iter_is_selected(selection, &iter)) return;
    }
    gtk_tree_selection_unselect_all(selection);
  }

 private:
  // A row for the item, after the row of the item before it.
  void Insert(HTREEITEM item) {
    TreeItemState state;
    if (!TreeItem(mControl, item, state)) return;
    auto previous = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(mControl, TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(item)));
    mRows->Insert(item, state.parent, previous, Utf8(state.text));
  }

  // The rows of the items under `parent` (null: the top-level items), in
  // order, and of everything below them.
  void AddChildren(HTREEITEM parent) {
    HTREEITEM previous = nullptr;
    for (HTREEITEM item : TreeChildren(mControl, parent ? parent : TVI_ROOT)) {
      TreeItemState state;
      TreeItem(mControl, item, state);
      mRows->Insert(item, parent, previous, Utf8(state.text));
      AddChildren(item);
      previous = item;
    }
  }

  void ShowText(HTREEITEM item) {
    TreeItemState state;
    if (TreeItem(mControl, item, state)) mRows->SetText(item, Utf8(state.text));
  }

  // True when the row is now shown open; a row in a closed parent cannot be,
  // until the parent opens.
  bool ExpandRow(HTREEITEM item) {
    GtkTreePath* path = mRows->PathOf(item);
    if (!path) return false;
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
    if (GtkTreePath* path = mRows->PathOf(item)) {
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(mView), path);
      gtk_tree_path_free(path);
    }
    ShowSelection();
  }

  // The column is as wide as the widest row drawn: its text and the
  // indentation of its level.
  static void MeasureDrawn(GtkTreeViewColumn*, GtkCellRenderer* text, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
    auto* mirror = static_cast<TreeMirror*>(data);
    int minimum = 0, natural = 0;
    gtk_cell_renderer_get_preferred_width(text, mirror->mView, &minimum, &natural);
    const int width = natural + ItemRows::DepthOf(iter) * mirror->mLevelIndent;
    if (width <= mirror->mWidth) return;
    mirror->mWidth = width;
    gtk_tree_view_column_set_fixed_width(mirror->mColumn, width);
  }

  GtkWidget* mView;
  std::unique_ptr<ItemRows> mRows;  // the view's model
  GtkCellRenderer* mText;           // the column's
  GtkTreeViewColumn* mColumn;       // the view's
  int mLevelIndent = 0;
  int mWidth = 1;
};

// What the user does to the tree. The toolkit's own opening and closing is
// refused: the row follows when the item opens or closes.

gboolean OnTestExpand(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer tree) {
  if (Updating::Active()) return FALSE;
  Expand(static_cast<HWND>(tree), ItemRows::ItemAt(iter));
  return TRUE;
}

gboolean OnTestCollapse(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer tree) {
  if (Updating::Active()) return FALSE;
  Collapse(static_cast<HWND>(tree), ItemRows::ItemAt(iter));
  return TRUE;
}

void OnSelectionChanged(GtkTreeSelection* selection, gpointer data) {
  if (Updating::Active()) return;
  auto tree = static_cast<HWND>(data);
  GtkTreeIter iter;
  if (gtk_tree_selection_get_selected(selection, nullptr, &iter)) Select(tree, ItemRows::ItemAt(&iter));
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
  DoubleClick(static_cast<HWND>(tree), ItemRows::ItemAt(&iter));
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
          gtk_list_store_set(mStore, &iter, event.column, Utf8(ListText(mControl, event.row, event.column)).c_str(),
                             -1);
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
  auto rows = std::make_unique<ItemRows>();
  GtkWidget* view = gtk_tree_view_new_with_model(rows->Model());
  GtkTreeView* treeView = GTK_TREE_VIEW(view);
  gtk_tree_view_set_headers_visible(treeView, FALSE);
  gtk_tree_view_set_enable_search(treeView, FALSE);
  gtk_tree_view_set_enable_tree_lines(treeView, (style & TVS_HASLINES) != 0);
  gtk_tree_view_set_show_expanders(treeView, (style & TVS_HASBUTTONS) != 0);
  // As in a tree control, the user moves the selection but cannot empty it.
  GtkTreeSelection* selection = gtk_tree_view_get_selection(treeView);
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);

  auto mirror = std::make_unique<TreeMirror>(tree, view, std::move(rows));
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
