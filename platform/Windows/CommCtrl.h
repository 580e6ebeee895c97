// Stands in for the common controls: the tree view ("SysTreeView32") and the
// list view in report form ("SysListView32"), their messages, item
// structures and notifications. Each control keeps its items in the window;
// its messages read and change them (see Windows.h for the thread rule).
#pragma once

#include "Windows/Windows.h"

#pragma GCC visibility push(default)

namespace Win32StandIn {
struct TreeItemTag;
}

using HTREEITEM = Win32StandIn::TreeItemTag*;

// Parent and position values of TVM_INSERTITEMW; TVI_ROOT also names the
// whole tree for TVM_DELETEITEM.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))

// Control class styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;

// Notification codes, as unsigned values of the negative codes.
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_DBLCLK = NM_FIRST - 3u;
constexpr UINT TVN_FIRST = 0u - 400u;
constexpr UINT TVN_SELCHANGEDW = TVN_FIRST - 51u;
constexpr UINT TVN_ITEMEXPANDINGW = TVN_FIRST - 54u;

// Tree view messages.
constexpr UINT TVM_FIRST = 0x1100;
constexpr UINT TVM_DELETEITEM = TVM_FIRST + 1;   // lParam item, or TVI_ROOT for all
constexpr UINT TVM_EXPAND = TVM_FIRST + 2;       // wParam TVE_*, lParam item
constexpr UINT TVM_GETCOUNT = TVM_FIRST + 5;
constexpr UINT TVM_GETNEXTITEM = TVM_FIRST + 10;  // wParam TVGN_*, lParam item
constexpr UINT TVM_SELECTITEM = TVM_FIRST + 11;   // wParam TVGN_CARET, lParam item or null
constexpr UINT TVM_INSERTITEMW = TVM_FIRST + 50;  // lParam TVINSERTSTRUCTW*: text, images, data
constexpr UINT TVM_GETITEMW = TVM_FIRST + 62;     // lParam TVITEMW*
constexpr UINT TVM_SETITEMW = TVM_FIRST + 63;     // lParam TVITEMW*

// TVITEMW masks and states.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;  // read only: cChildren 1 when the item has children
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;

// TVM_GETNEXTITEM relations.
constexpr WPARAM TVGN_ROOT = 0x0000;
constexpr WPARAM TVGN_NEXT = 0x0001;
constexpr WPARAM TVGN_PREVIOUS = 0x0002;
constexpr WPARAM TVGN_PARENT = 0x0003;
constexpr WPARAM TVGN_CHILD = 0x0004;
constexpr WPARAM TVGN_CARET = 0x0009;

// TVM_EXPAND actions (also the action of TVN_ITEMEXPANDINGW).
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

// Causes of a selection change (the action of TVN_SELCHANGEDW).
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCTW {
  HTREEITEM hParent;       // TVI_ROOT (or null) for a top-level item
  HTREEITEM hInsertAfter;  // TVI_FIRST, TVI_LAST or a child of hParent
  TVITEMW item;
};

// The notification of TVN_ITEMEXPANDINGW (action TVE_EXPAND or TVE_COLLAPSE,
// itemNew the item) and of TVN_SELCHANGEDW (action TVC_*, itemOld and itemNew
// the previous and the new selection). The items carry handle, data and state.
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};

// List view messages.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;   // wParam column
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;      // lParam LVITEMW* (iSubItem 0)
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;    // wParam position, lParam LVCOLUMNW*
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;    // wParam row, lParam LVITEMW*
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;    // wParam row, lParam LVITEMW*

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
};

struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

#pragma GCC visibility pop
