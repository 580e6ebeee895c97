// Stands in for the common control classes of the Microsoft Foundation
// Classes: CTreeCtrl and CListCtrl, each a CWnd bound to a tree view or a list
// view control that it drives with the control's messages.
#pragma once

#include "MFC/AfxWin.h"

#pragma GCC visibility push(default)

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl() = default;
  ~CTreeCtrl() override;

  HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert);
  HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                       HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);

  BOOL GetItem(TVITEMW* item) const;
  BOOL SetItem(const TVITEMW* item);
  BOOL SetItem(HTREEITEM item, UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
               LPARAM data);
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  CString GetItemText(HTREEITEM item) const;

  HTREEITEM GetNextItem(HTREEITEM item, UINT relation) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const;
  UINT GetCount() const;

  BOOL SelectItem(HTREEITEM item);
  BOOL Expand(HTREEITEM item, UINT action);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl() = default;
  ~CListCtrl() override;

  // A width or subitem of -1 is left to the control (width 0; subitem the
  // column's position).
  int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int column, const LVCOLUMNW* fields);
  int GetColumnWidth(int column) const;

  int InsertItem(int row, LPCWSTR text);
  int InsertItem(const LVITEMW* fields);
  BOOL SetItemText(int row, int subItem, LPCWSTR text);
  CString GetItemText(int row, int subItem) const;
  int GetItemCount() const;
  BOOL DeleteAllItems();
};

#pragma GCC visibility pop
