// CTreeCtrl and CListCtrl: the control classes, each operation one message
// to the bound control.
#include <vector>

#include "MFC/AfxCmn.h"

// Drives a tree view and a list view by sending messages to the window in m_hWnd and casting the
// answer back to the caller's type. The overloads that take separate values fill a zeroed
// structure, set mask bits for the fields that count, and end in the overload that takes the
// structure, which does the sending. The classes keep no copy of items or texts, so an object must
// be bound to its control before these calls can do their work. Text of either control is read
// through FetchText, which repeats the request with a larger buffer when needed.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Reads a text of unknown length: `fetch(buffer, size)` copies at most
// size - 1 characters and returns how many it copied; the buffer grows until
// the text fits with room to spare.
template <class Fetch>
CString FetchText(Fetch fetch) {
  // The first try has room for 127 characters and the terminator.
  std::vector<wchar_t> buffer(128);
  for (;;) {
    // Terminated before each try, so a fetch that writes nothing still leaves a valid empty string
    // to measure.
    buffer[0] = L'\0';
    int copied = fetch(buffer.data(), static_cast<int>(buffer.size()));
    // A copy that fills all size - 1 places may have been cut short, so it counts as not fitting.
    // With 128 elements, 126 characters are accepted, while 127 lead to another try with 256. A
    // negative count becomes an empty string.
    if (copied < static_cast<int>(buffer.size()) - 1) return CString(buffer.data(), copied < 0 ? 0 : copied);
    buffer.resize(buffer.size() * 2);
  }
}

// The tree messages below that name a single item carry its handle in lParam.
LPARAM Handle(HTREEITEM item) { return reinterpret_cast<LPARAM>(item); }

}  // namespace

CTreeCtrl::~CTreeCtrl() = default;

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTW* insert) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  // The structure's text pointer is not const because the same type also serves for reading; an
  // insertion only reads the text.
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = data;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
  // Only TVIF_TEXT is set, so the control ignores the zeros passed for images, state and data.
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

BOOL CTreeCtrl::GetItem(TVITEMW* item) const {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::SetItem(const TVITEMW* item) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCWSTR text, int image, int selectedImage, UINT state,
                        UINT stateMask, LPARAM data) {
  TVITEMW fields{};
  // The handle bit is added here, so callers name only the fields they want to change.
  fields.mask = mask | TVIF_HANDLE;
  fields.hItem = item;
  fields.pszText = const_cast<LPWSTR>(text);
  fields.iImage = image;
  fields.iSelectedImage = selectedImage;
  fields.state = state;
  fields.stateMask = stateMask;
  fields.lParam = data;
  return SetItem(&fields);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  // With TVIF_PARAM as the only field, the null text and the zeros leave the item's text, images
  // and state as they were.
  return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMW fields{};
  fields.mask = TVIF_HANDLE | TVIF_PARAM;
  fields.hItem = item;
  // A result of 0 can mean a failed read or a stored 0; callers cannot tell them apart.
  return GetItem(&fields) ? static_cast<DWORD_PTR>(fields.lParam) : 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  return FetchText([&](wchar_t* buffer, int size) {
    TVITEMW fields{};
    fields.mask = TVIF_HANDLE | TVIF_TEXT;
    fields.hItem = item;
    fields.pszText = buffer;
    fields.cchTextMax = size;
    // TVM_GETITEMW reports only success, so the length is measured from the buffer. A failure
    // returns 0, which ends FetchText's loop with an empty string.
    return GetItem(&fields) ? static_cast<int>(std::char_traits<wchar_t>::length(buffer)) : 0;
  });
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT relation) const {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_GETNEXTITEM, relation, Handle(item)));
}

// The root and the selection are looked up without a starting item, hence the null handle here and
// in GetSelectedItem.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETCOUNT, 0, 0)); }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, Handle(item)));
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT action) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_EXPAND, action, Handle(item)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, Handle(item)));
}

// TVI_ROOT in place of an item handle makes TVM_DELETEITEM remove the whole tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
  LVCOLUMNW fields{};
  // Text and format are sent in every case; width and subitem join the mask only when given. A
  // width of 80 with the default subitem sets LVCF_WIDTH and cx = 80 and leaves LVCF_SUBITEM out.
  fields.mask = LVCF_TEXT | LVCF_FMT;
  fields.pszText = const_cast<LPWSTR>(heading);
  fields.fmt = format;
  if (width != -1) {
    fields.mask |= LVCF_WIDTH;
    fields.cx = width;
  }
  if (subItem != -1) {
    fields.mask |= LVCF_SUBITEM;
    fields.iSubItem = subItem;
  }
  return InsertColumn(column, &fields);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMNW* fields) {
  return static_cast<int>(
      ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(fields)));
}

int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

int CListCtrl::InsertItem(int row, LPCWSTR text) {
  LVITEMW fields{};
  fields.mask = LVIF_TEXT;
  fields.iItem = row;
  fields.pszText = const_cast<LPWSTR>(text);
  return InsertItem(&fields);
}

int CListCtrl::InsertItem(const LVITEMW* fields) {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(fields)));
}

BOOL CListCtrl::SetItemText(int row, int subItem, LPCWSTR text) {
  // LVM_SETITEMTEXTW takes the row from wParam and only the subitem and text from the structure,
  // so mask and iItem stay 0.
  LVITEMW fields{};
  fields.iSubItem = subItem;
  fields.pszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(
      ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&fields)));
}

CString CListCtrl::GetItemText(int row, int subItem) const {
  return FetchText([&](wchar_t* buffer, int size) {
    LVITEMW fields{};
    fields.iSubItem = subItem;
    fields.pszText = buffer;
    fields.cchTextMax = size;
    // Unlike the tree's message, this one returns the number of characters copied, which is the
    // count FetchText expects.
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&fields)));
  });
}

int CListCtrl::GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }
