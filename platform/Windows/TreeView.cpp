// The tree view control: its items (text, data, images, order under their
// parent, open or closed), the selection, the messages that read and change
// them, and the notifications of opening and selecting.
//
// Items are linked to their parent and siblings, so that inserting at either
// end, deleting and stepping to a sibling cost the same for ten children as
// for ten thousand. When the selected item is deleted the selection becomes
// none without a notification, as a deletion is no act of the user.
#include <unordered_map>

#include "Windows/User.h"
#include "Windows/WindowTable.h"

namespace Win32StandIn::Detail {

namespace {

struct Item {
  HTREEITEM handle = nullptr;
  Item* parent = nullptr;
  Item* first = nullptr;
  Item* last = nullptr;
  Item* previous = nullptr;
  Item* next = nullptr;
  std::wstring text;
  int image = 0;
  int selectedImage = 0;
  LPARAM data = 0;
  bool expanded = false;
};

// Item handles of every tree come from one count, so that no tree accepts
// another tree's item, nor an item deleted before.
ULONG_PTR gNextItem = 0x100000;

class TreeState : public ControlState {
 public:
  Item root;  // holds the top-level items
  std::unordered_map<ULONG_PTR, std::unique_ptr<Item>> items;
  Item* selection = nullptr;

  Item* Lookup(HTREEITEM handle) {
    auto found = items.find(reinterpret_cast<ULONG_PTR>(handle));
    return found == items.end() ? nullptr : found->second.get();
  }
  // The item under which to insert or list: the root for TVI_ROOT and null.
  Item* Parent(HTREEITEM handle) { return (!handle || handle == TVI_ROOT) ? &root : Lookup(handle); }
};

void Link(Item* item, Item* parent, Item* after) {
  item->parent = parent;
  item->previous = after;
  item->next = after ? after->next : parent->first;
  (item->next ? item->next->previous : parent->last) = item;
  (after ? after->next : parent->first) = item;
}

// True when the parent, open before, lost its last child and so closed.
bool Unlink(Item* item) {
  Item* parent = item->parent;
  (item->previous ? item->previous->next : parent->first) = item->next;
  (item->next ? item->next->previous : parent->last) = item->previous;
  bool closed = !parent->first && parent->expanded;
  if (closed) parent->expanded = false;
  return closed;
}

UINT StateBits(const TreeState& tree, const Item& item) {
  return (item.expanded ? TVIS_EXPANDED : 0u) | (tree.selection == &item ? TVIS_SELECTED : 0u);
}

// An item as a notification carries it: handle, data and state.
TVITEMW Describe(const TreeState& tree, const Item* item) {
  TVITEMW described{};
  if (!item) return described;
  described.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  described.hItem = item->handle;
  described.state = StateBits(tree, *item);
  described.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
  described.lParam = item->data;
  return described;
}

HTREEITEM Insert(HWND window, TreeState& tree, const TVINSERTSTRUCTW& insert) {
  Item* parent = tree.Parent(insert.hParent);
  if (!parent) return nullptr;
  Item* after = parent->last;
  if (insert.hInsertAfter == TVI_FIRST) {
    after = nullptr;
  } else if (Item* sibling = tree.Lookup(insert.hInsertAfter); sibling && sibling->parent == parent) {
    after = sibling;
  }
  auto item = std::make_unique<Item>();
  item->handle = reinterpret_cast<HTREEITEM>(gNextItem);
  gNextItem += 0x10;
  const TVITEMW& fields = insert.item;
  if ((fields.mask & TVIF_TEXT) && fields.pszText) item->text = fields.pszText;
  if (fields.mask & TVIF_IMAGE) item->image = fields.iImage;
  if (fields.mask & TVIF_SELECTEDIMAGE) item->selectedImage = fields.iSelectedImage;
  if (fields.mask & TVIF_PARAM) item->data = fields.lParam;
  HTREEITEM handle = item->handle;
  Link(item.get(), parent, after);
  tree.items.emplace(reinterpret_cast<ULONG_PTR>(handle), std::move(item));
  Notify(window, {Change::ItemInserted, handle});
  return handle;
}

// Deletes an item and everything below it, each descendant before its parent.
void Delete(HWND window, TreeState& tree, Item* item) {
  while (item->first) Delete(window, tree, item->first);
  HTREEITEM handle = item->handle;
  HTREEITEM parent = item->parent->handle;
  bool parentClosed = Unlink(item);
  bool wasSelected = tree.selection == item;
  if (wasSelected) tree.selection = nullptr;
  tree.items.erase(reinterpret_cast<ULONG_PTR>(handle));
  if (wasSelected) Notify(window, {Change::SelectionChanged});
  Notify(window, {Change::ItemDeleted, handle});
  if (parentClosed) Notify(window, {Change::ItemCollapsed, parent});
}

BOOL DeleteItem(HWND window, TreeState& tree, HTREEITEM handle) {
  if (!handle || handle == TVI_ROOT) {
    while (tree.root.first) Delete(window, tree, tree.root.first);
    return TRUE;
  }
  Item* item = tree.Lookup(handle);
  if (!item) return FALSE;
  Delete(window, tree, item);
  return TRUE;
}

BOOL GetItem(TreeState& tree, TVITEMW& fields) {
  Item* item = tree.Lookup(fields.hItem);
  if (!item) return FALSE;
  if (fields.mask & TVIF_TEXT) CopyText(item->text, fields.pszText, fields.cchTextMax);
  if (fields.mask & TVIF_IMAGE) fields.iImage = item->image;
  if (fields.mask & TVIF_SELECTEDIMAGE) fields.iSelectedImage = item->selectedImage;
  if (fields.mask & TVIF_PARAM) fields.lParam = item->data;
  if (fields.mask & TVIF_STATE) fields.state = StateBits(tree, *item) & fields.stateMask;
  if (fields.mask & TVIF_CHILDREN) fields.cChildren = item->first ? 1 : 0;
  return TRUE;
}

// Sets the fields the mask names; TVIS_EXPANDED in the state mask opens or
// closes the item directly, without notifications.
BOOL SetItem(HWND window, TreeState& tree, const TVITEMW& fields) {
  Item* item = tree.Lookup(fields.hItem);
  if (!item) return FALSE;
  if ((fields.mask & TVIF_TEXT) && fields.pszText) item->text = fields.pszText;
  if (fields.mask & TVIF_IMAGE) item->image = fields.iImage;
  if (fields.mask & TVIF_SELECTEDIMAGE) item->selectedImage = fields.iSelectedImage;
  if (fields.mask & TVIF_PARAM) item->data = fields.lParam;
  HTREEITEM handle = item->handle;
  if (fields.mask & (TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM))
    Notify(window, {Change::ItemChanged, handle});
  if ((fields.mask & TVIF_STATE) && (fields.stateMask & TVIS_EXPANDED)) {
    item = tree.Lookup(handle);
    bool open = (fields.state & TVIS_EXPANDED) && item && item->first;
    if (item && item->expanded != open) {
      item->expanded = open;
      Notify(window, {open ? Change::ItemExpanded : Change::ItemCollapsed, handle});
    }
  }
  return TRUE;
}

HTREEITEM NextItem(TreeState& tree, WPARAM relation, HTREEITEM handle) {
  Item* found = nullptr;
  switch (relation) {
    case TVGN_ROOT: found = tree.root.first; break;
    case TVGN_CARET: found = tree.selection; break;
    case TVGN_CHILD:
      if (Item* parent = tree.Parent(handle)) found = parent->first;
      break;
    case TVGN_NEXT:
      if (Item* item = tree.Lookup(handle)) found = item->next;
      break;
    case TVGN_PREVIOUS:
      if (Item* item = tree.Lookup(handle)) found = item->previous;
      break;
    case TVGN_PARENT:
      if (Item* item = tree.Lookup(handle); item && item->parent != &tree.root) found = item->parent;
      break;
    default: break;
  }
  return found ? found->handle : nullptr;
}

// Opens or closes an item. The parent hears of it before the item changes
// and may refuse (a nonzero answer) or change the item's children; the item
// then opens only if it still has children. True when the item ends in the
// state asked for.
bool ExpandItem(HWND window, HTREEITEM handle, UINT action) {
  TreeState* tree = StateOf<TreeState>(window);
  Item* item = tree ? tree->Lookup(handle) : nullptr;
  if (!item || action < TVE_COLLAPSE || action > TVE_TOGGLE) return false;
  bool open = action == TVE_TOGGLE ? !item->expanded : action == TVE_EXPAND;
  if (open == item->expanded) return true;
  if (open && !item->first) return false;

  NMTREEVIEWW notification{};
  notification.action = open ? TVE_EXPAND : TVE_COLLAPSE;
  notification.itemNew = Describe(*tree, item);
  LRESULT refused = SendNotification(window, notification.hdr, TVN_ITEMEXPANDINGW);

  tree = StateOf<TreeState>(window);  // the parent may have changed anything
  item = tree ? tree->Lookup(handle) : nullptr;
  if (!item || refused) return false;
  if (open && !item->first) return false;
  if (item->expanded != open) {
    item->expanded = open;
    Notify(window, {open ? Change::ItemExpanded : Change::ItemCollapsed, handle});
  }
  return true;
}

// Moves the selection (null: to none); TVN_SELCHANGEDW follows the move.
bool SelectItem(HWND window, HTREEITEM handle, UINT cause) {
  TreeState* tree = StateOf<TreeState>(window);
  if (!tree) return false;
  Item* item = handle ? tree->Lookup(handle) : nullptr;
  if (handle && !item) return false;
  if (item == tree->selection) return true;
  NMTREEVIEWW notification{};
  notification.action = cause;
  notification.itemOld = Describe(*tree, tree->selection);
  tree->selection = item;
  notification.itemNew = Describe(*tree, item);
  Notify(window, {Change::SelectionChanged, handle});
  SendNotification(window, notification.hdr, TVN_SELCHANGEDW);
  return true;
}

}  // namespace

std::unique_ptr<ControlState> MakeTreeState() { return std::make_unique<TreeState>(); }

LRESULT TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TreeState* tree = StateOf<TreeState>(window);
  if (!tree) return 0;
  switch (message) {
    case TVM_INSERTITEMW: {
      auto insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      return insert ? reinterpret_cast<LRESULT>(Insert(window, *tree, *insert)) : 0;
    }
    case TVM_DELETEITEM: return DeleteItem(window, *tree, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETITEMW: {
      auto fields = reinterpret_cast<TVITEMW*>(lParam);
      return fields ? GetItem(*tree, *fields) : FALSE;
    }
    case TVM_SETITEMW: {
      auto fields = reinterpret_cast<const TVITEMW*>(lParam);
      return fields ? SetItem(window, *tree, *fields) : FALSE;
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(NextItem(*tree, wParam, reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_EXPAND:
      return ExpandItem(window, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)) ? TRUE : FALSE;
    case TVM_SELECTITEM:
      if (wParam != TVGN_CARET) return FALSE;
      return SelectItem(window, reinterpret_cast<HTREEITEM>(lParam), TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETCOUNT: return static_cast<LRESULT>(tree->items.size());
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace Win32StandIn::Detail

namespace Win32StandIn {

using Detail::StateOf;
using Detail::TreeState;

bool Expand(HWND tree, HTREEITEM item) {
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  TreeItemState state;
  return TreeItem(tree, item, state) && state.expanded;
}

bool Collapse(HWND tree, HTREEITEM item) {
  return SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item)) != 0;
}

bool Select(HWND tree, HTREEITEM item) { return Detail::SelectItem(tree, item, TVC_BYMOUSE); }

void DoubleClick(HWND tree, HTREEITEM item) {
  if (!Detail::SelectItem(tree, item, TVC_BYMOUSE)) return;
  NMHDR header{};
  if (Detail::SendNotification(tree, header, NM_DBLCLK) == 0)
    SendMessageW(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(item));
}

std::vector<HTREEITEM> TreeChildren(HWND window, HTREEITEM parent) {
  std::vector<HTREEITEM> children;
  TreeState* tree = StateOf<TreeState>(window);
  Detail::Item* under = tree ? tree->Parent(parent) : nullptr;
  for (Detail::Item* child = under ? under->first : nullptr; child; child = child->next)
    children.push_back(child->handle);
  return children;
}

bool TreeItem(HWND window, HTREEITEM handle, TreeItemState& state) {
  TreeState* tree = StateOf<TreeState>(window);
  Detail::Item* item = tree ? tree->Lookup(handle) : nullptr;
  if (!item) return false;
  state.parent = item->parent == &tree->root ? nullptr : item->parent->handle;
  state.text = item->text;
  state.data = item->data;
  state.image = item->image;
  state.selectedImage = item->selectedImage;
  state.expanded = item->expanded;
  state.selected = tree->selection == item;
  return true;
}

HTREEITEM TreeSelection(HWND window) {
  TreeState* tree = StateOf<TreeState>(window);
  return tree && tree->selection ? tree->selection->handle : nullptr;
}

int TreeCount(HWND window) {
  TreeState* tree = StateOf<TreeState>(window);
  return tree ? static_cast<int>(tree->items.size()) : 0;
}

}  // namespace Win32StandIn
