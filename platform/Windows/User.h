// Stands in for the user at the screen: what a user does to the windows and
// what the user sees of them. The actions produce the messages and
// notifications that the same actions produce on the desktop, through the
// same dispatch as any other message; the readers answer from the state the
// controls keep. Tests drive dialogs with these, and a desktop presentation
// turns its own input into them.
#pragma once

#include <string>
#include <vector>

#include "Windows/CommCtrl.h"

#pragma GCC visibility push(default)

namespace Win32StandIn {

// Doing.

// A click on a button (BM_CLICK): an automatic check box toggles, an automatic
// radio button is checked and the other automatic radio buttons of its group
// are unchecked (a group starts at a control with WS_GROUP and ends before
// the next one), then the parent gets WM_COMMAND with the button's id and
// BN_CLICKED.
void Click(HWND button);
// A click on an item's expand button: TVN_ITEMEXPANDINGW to the parent while
// the item is still closed, then, unless the parent answered nonzero, the
// item opens if it still has children. Nothing happens for an item without
// children or one already open. True when the item ended open.
bool Expand(HWND tree, HTREEITEM item);
// The same for closing an open item (action TVE_COLLAPSE).
bool Collapse(HWND tree, HTREEITEM item);
// A click on an item: when the selection moves, TVN_SELCHANGEDW (action
// TVC_BYMOUSE) to the parent after it moved.
bool Select(HWND tree, HTREEITEM item);
// A double click on an item: selects it as Select does, then NM_DBLCLK to the
// parent; when the parent answers 0 the item opens or closes as Expand or
// Collapse would.
void DoubleClick(HWND tree, HTREEITEM item);
// The close box: WM_CLOSE to the window.
void Close(HWND window);

// Seeing.

std::wstring Text(HWND window);
std::wstring ClassName(HWND window);
// The children of a window in creation (template) order.
std::vector<HWND> Children(HWND window);

// BST_CHECKED or BST_UNCHECKED.
int CheckState(HWND button);

struct TreeItemState {
  HTREEITEM parent = nullptr;  // null for a top-level item
  std::wstring text;
  LPARAM data = 0;
  int image = 0;
  int selectedImage = 0;
  bool expanded = false;
  bool selected = false;
};
// The items under `parent` (TVI_ROOT or null: the top-level items), in order.
std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent);
// False for an item the tree does not hold.
bool TreeItem(HWND tree, HTREEITEM item, TreeItemState& state);
HTREEITEM TreeSelection(HWND tree);
int TreeCount(HWND tree);

struct ListColumnState {
  std::wstring heading;
  int format = LVCFMT_LEFT;
  int width = 0;
  int subItem = 0;
};
std::vector<ListColumnState> ListColumns(HWND list);
int ListRowCount(HWND list);
// The text of a row in a column (by column index, showing the column's
// subitem); empty where nothing was set.
std::wstring ListText(HWND list, int row, int column);

}  // namespace Win32StandIn

#pragma GCC visibility pop
