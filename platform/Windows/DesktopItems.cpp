// The rows of the desktop tree view: a tree model of the toolkit's kind
// (GtkTreeModel) over rows that the tree mirror adds and removes as the tree
// control reports its items. A row knows its parent and its children in
// order, and its position among its siblings, which stays right for the
// siblings before the first change of a parent's children and is counted
// again, from there on, only when it is asked for: rows added at the end or
// removed from the front, as a tree control's items come and go, never make
// the positions of the others be counted again.
#include <deque>
#include <unordered_map>

#include "Windows/DesktopMirror.h"

namespace Win32StandIn::Desktop {

namespace {

// Rows refer to each other by plain pointers. Rows::byItem owns them, each through a unique_ptr,
// so a row keeps its address while the map grows.
struct Row {
  HTREEITEM item = nullptr;
  Row* parent = nullptr;
  std::string text;
  std::deque<Row*> children;
  std::size_t index = 0;  // among the parent's children, where the parent's `valid` covers it
  std::size_t valid = 0;  // children[0, valid) have their index right
};

// `top` is not in byItem and has no parent, which is what ends a climb through `parent`. No
// iterator is set to it, so a row reached from an iterator has a parent.
struct Rows {
  Row top;  // holds the top-level rows
  std::unordered_map<HTREEITEM, std::unique_ptr<Row>> byItem;

  Row* Find(HTREEITEM item) const {
    auto found = item ? byItem.find(item) : byItem.end();
    return found == byItem.end() ? nullptr : found->second.get();
  }

  static std::size_t IndexOf(Row* row) {
    Row* parent = row->parent;
    // An index below `valid` may still be stale, hence the look at the child itself. With a, b, c
    // counted and x inserted after a, x has index 1 and `valid` is 2, but b still says 1.
    // children[1] is x, so b is counted again and gets 2.
    if (row->index < parent->valid && parent->children[row->index] == row) return row->index;
    for (std::size_t i = parent->valid; i < parent->children.size(); ++i) {
      parent->children[i]->index = i;
      parent->valid = i + 1;
      if (parent->children[i] == row) break;
    }
    return row->index;
  }

  // Forgets the rows below `row`, which go with it.
  void Forget(Row* row) {
    // Depth first, since erasing a child from the map destroys it along with its list of children.
    for (Row* child : row->children) {
      Forget(child);
      byItem.erase(child->item);
    }
    row->children.clear();
  }
};

}  // namespace

// The model's object.
struct QduItemStore {
  // Must stay the first member: the casts between GObject, GtkTreeModel and QduItemStore rely on
  // it.
  GObject parent;
  // A pointer, because GObject allocates the instance as plain memory and runs no C++ constructor;
  // qdu_item_store_init makes it and Finalize deletes it.
  Rows* rows;
  // Copied into the iterators of this store, so that RowOf can tell them from those of another
  // model and from unset ones.
  gint stamp;
};

struct QduItemStoreClass {
  GObjectClass parent;
};

namespace {

void qdu_item_store_tree_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(QduItemStore, qdu_item_store, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, qdu_item_store_tree_model_init))

QduItemStore* StoreOf(GtkTreeModel* model) { return reinterpret_cast<QduItemStore*>(model); }

void qdu_item_store_init(QduItemStore* store) {
  store->rows = new Rows;
  store->stamp = g_random_int();
}

void Finalize(GObject* object) {
  // Before the parent class's finalize, after which the object must no longer be touched.
  delete reinterpret_cast<QduItemStore*>(object)->rows;
  G_OBJECT_CLASS(qdu_item_store_parent_class)->finalize(object);
}

void qdu_item_store_class_init(QduItemStoreClass* type) { G_OBJECT_CLASS(type)->finalize = Finalize; }

enum Column { kText, kItem, kColumns };

// The stamp shows only that the iterator came from this store, not that its row still exists: an
// iterator must not be used once its row is removed.
Row* RowOf(GtkTreeModel* model, GtkTreeIter* iter) {
  return iter && iter->stamp == StoreOf(model)->stamp ? static_cast<Row*>(iter->user_data) : nullptr;
}

// A null row makes the iterator invalid (stamp 0) and returns FALSE, so the model's functions can
// return this result directly for "no such row".
gboolean SetIter(GtkTreeModel* model, GtkTreeIter* iter, Row* row) {
  iter->stamp = row ? StoreOf(model)->stamp : 0;
  iter->user_data = row;
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return row != nullptr;
}

// The parent row that an iterator names, or the top for none.
Row* Under(GtkTreeModel* model, GtkTreeIter* parent) {
  return parent ? RowOf(model, parent) : &StoreOf(model)->rows->top;
}

// Iterators persist because they hold the Row's address, which changes neither when siblings come
// and go nor when the map grows.
GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; }
gint GetNColumns(GtkTreeModel*) { return kColumns; }
GType GetColumnType(GtkTreeModel*, gint column) { return column == kText ? G_TYPE_STRING : G_TYPE_POINTER; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  int depth = 0;
  int* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  Row* row = &StoreOf(model)->rows->top;
  for (int i = 0; i < depth; ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= row->children.size())
      return SetIter(model, iter, nullptr);
    row = row->children[indices[i]];
  }
  // The path 2:0 leads to the third top-level row and then to its first child. An empty path names
  // no row, so it fails rather than yielding `top`.
  return SetIter(model, iter, depth > 0 ? row : nullptr);
}

// Climbs from the row to the top, putting each index in front: the second child of the third
// top-level row gives 1, then 2:1. The caller frees the path.
GtkTreePath* PathOfRow(Row* row) {
  GtkTreePath* path = gtk_tree_path_new();
  for (; row->parent; row = row->parent) gtk_tree_path_prepend_index(path, static_cast<int>(Rows::IndexOf(row)));
  return path;
}

GtkTreePath* GetPath(GtkTreeModel* model, GtkTreeIter* iter) {
  Row* row = RowOf(model, iter);
  return row ? PathOfRow(row) : nullptr;
}

// The value is initialised even when the iterator names no row, since the caller reads and unsets
// it either way.
void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value) {
  Row* row = RowOf(model, iter);
  if (column == kText) {
    g_value_init(value, G_TYPE_STRING);
    g_value_set_string(value, row ? row->text.c_str() : "");
  } else {
    g_value_init(value, G_TYPE_POINTER);
    g_value_set_pointer(value, row ? row->item : nullptr);
  }
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
  Row* row = RowOf(model, iter);
  if (!row) return SetIter(model, iter, nullptr);
  std::size_t next = Rows::IndexOf(row) + 1;
  return SetIter(model, iter, next < row->parent->children.size() ? row->parent->children[next] : nullptr);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
  Row* row = RowOf(model, iter);
  std::size_t index = row ? Rows::IndexOf(row) : 0;
  // Index 0 stands both for a first row and for no row, so `row` is not touched when it is null.
  return SetIter(model, iter, index > 0 ? row->parent->children[index - 1] : nullptr);
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  Row* under = Under(model, parent);
  bool inside = under && n >= 0 && static_cast<std::size_t>(n) < under->children.size();
  return SetIter(model, iter, inside ? under->children[n] : nullptr);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) {
  Row* row = RowOf(model, iter);
  return row && !row->children.empty();
}

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
  Row* under = Under(model, iter);
  return under ? static_cast<gint>(under->children.size()) : 0;
}

gboolean IterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
  Row* row = RowOf(model, child);
  // A top-level row's parent is `top`, which is no row of the model, so such a row reports no
  // parent.
  return SetIter(model, iter, row && row->parent && row->parent->parent ? row->parent : nullptr);
}

void qdu_item_store_tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_previous = IterPrevious;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

}  // namespace

ItemRows::ItemRows() : mModel(GTK_TREE_MODEL(g_object_new(qdu_item_store_get_type(), nullptr))) {}

ItemRows::~ItemRows() { g_object_unref(mModel); }

bool ItemRows::Insert(HTREEITEM item, HTREEITEM parent, HTREEITEM previous, const std::string& text) {
  Rows& rows = *StoreOf(mModel)->rows;
  Row* under = parent ? rows.Find(parent) : &rows.top;
  Row* before = rows.Find(previous);
  // Refuses an unknown parent, a previous row that is unknown or lies under another parent, and an
  // item that already has a row. Nothing has changed by then.
  if (!under || (previous && (!before || before->parent != under)) || rows.Find(item)) return false;

  auto made = std::make_unique<Row>();
  Row* row = made.get();
  row->item = item;
  row->parent = under;
  row->text = text;
  rows.byItem.emplace(item, std::move(made));
  const std::size_t at = before ? Rows::IndexOf(before) + 1 : 0;
  under->children.insert(under->children.begin() + static_cast<std::ptrdiff_t>(at), row);
  row->index = at;
  // The rows up to and including the new one are right; those after it have moved by one and wait
  // for IndexOf. Appending to ten counted rows gives `at` 10 and `valid` 11, so nothing is counted
  // again.
  under->valid = under->valid >= at ? at + 1 : under->valid;

  GtkTreeIter iter;
  SetIter(mModel, &iter, row);
  GtkTreePath* path = PathOfRow(row);
  // Only now that the row is linked and indexed, as the view reads the model back while it handles
  // the signal.
  gtk_tree_model_row_inserted(mModel, path, &iter);
  // A first child gives the parent something to expand, which the view must hear after the
  // insertion. `top` has no row to report.
  if (under->children.size() == 1 && under->parent) {
    gtk_tree_path_up(path);
    SetIter(mModel, &iter, under);
    gtk_tree_model_row_has_child_toggled(mModel, path, &iter);
  }
  gtk_tree_path_free(path);
  return true;
}

void ItemRows::Remove(HTREEITEM item) {
  Rows& rows = *StoreOf(mModel)->rows;
  Row* row = rows.Find(item);
  if (!row) return;
  Row* under = row->parent;
  // The path and the index must be taken while the row is still among its parent's children, where
  // IndexOf looks for it.
  GtkTreePath* path = PathOfRow(row);
  const std::size_t at = Rows::IndexOf(row);
  under->children.erase(under->children.begin() + static_cast<std::ptrdiff_t>(at));
  // Later siblings have moved down by one. Removing the first row sets `valid` to 0, and the next
  // removal from the front then counts a single row.
  under->valid = std::min(under->valid, at);
  rows.Forget(row);
  rows.byItem.erase(item);  // the row itself
  // Sent once the row is gone, with the path it had. One signal covers the rows below it too.
  gtk_tree_model_row_deleted(mModel, path);
  if (under->children.empty() && under->parent) {
    gtk_tree_path_up(path);
    GtkTreeIter iter;
    SetIter(mModel, &iter, under);
    gtk_tree_model_row_has_child_toggled(mModel, path, &iter);
  }
  gtk_tree_path_free(path);
}

void ItemRows::SetText(HTREEITEM item, const std::string& text) {
  Row* row = StoreOf(mModel)->rows->Find(item);
  if (!row || row->text == text) return;
  row->text = text;
  GtkTreeIter iter;
  SetIter(mModel, &iter, row);
  GtkTreePath* path = PathOfRow(row);
  gtk_tree_model_row_changed(mModel, path, &iter);
  gtk_tree_path_free(path);
}

bool ItemRows::IterOf(HTREEITEM item, GtkTreeIter* iter) const {
  return SetIter(mModel, iter, StoreOf(mModel)->rows->Find(item));
}

GtkTreePath* ItemRows::PathOf(HTREEITEM item) const {
  Row* row = StoreOf(mModel)->rows->Find(item);
  return row ? PathOfRow(row) : nullptr;
}

// Reads the row without a check of the stamp, so the iterator must be a valid one of this model.
HTREEITEM ItemRows::ItemAt(GtkTreeIter* iter) { return iter ? static_cast<Row*>(iter->user_data)->item : nullptr; }

int ItemRows::DepthOf(GtkTreeIter* iter) {
  int depth = 0;
  // Counts the steps up to `top`: 1 for a top-level row, 2 for its child, 0 for a null iterator.
  for (Row* row = iter ? static_cast<Row*>(iter->user_data) : nullptr; row && row->parent; row = row->parent) ++depth;
  return depth;
}

}  // namespace Win32StandIn::Desktop
