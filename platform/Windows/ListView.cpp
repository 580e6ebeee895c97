// The list view control in report form: its columns (heading, format, width,
// the subitem each shows) and its rows (one text per subitem), with the
// messages that read and change them.
#include <algorithm>

#include "Windows/User.h"
#include "Windows/WindowTable.h"

namespace Win32StandIn::Detail {

namespace {

// Keeps the columns and rows of a list view window and answers both its messages and the reader
// functions from that one state. ListProcedure fetches the state, turns away null structures and
// hands the work to a helper, which finishes its change before calling Notify, so that an observer
// reads the new state. Rows store text by subitem and each column names the subitem it shows.
// Writing a cell therefore maps subitem to column for the report, while ListText maps column to
// subitem.
struct Row {
  std::vector<std::wstring> texts;  // by subitem
  LPARAM data = 0;
};

class ListState : public ControlState {
 public:
  std::vector<ListColumnState> columns;
  std::vector<Row> rows;

  // The pointer holds only until rows are inserted or deleted, as the vector may move or drop its
  // elements.
  Row* RowAt(WPARAM row) { return row < rows.size() ? &rows[row] : nullptr; }
};

LRESULT InsertColumn(HWND window, ListState& list, WPARAM position, const LVCOLUMNW& fields) {
  // Clamped while still unsigned, so a huge position appends instead of turning negative in the
  // cast: with 2 columns, position 9 gives 2.
  int at = static_cast<int>(std::min<WPARAM>(position, list.columns.size()));
  ListColumnState column;
  if ((fields.mask & LVCF_TEXT) && fields.pszText) column.heading = fields.pszText;
  if (fields.mask & LVCF_FMT) column.format = fields.fmt;
  if (fields.mask & LVCF_WIDTH) column.width = fields.cx;
  column.subItem = (fields.mask & LVCF_SUBITEM) ? fields.iSubItem : at;
  list.columns.insert(list.columns.begin() + at, column);
  Notify(window, {Change::ColumnInserted, nullptr, -1, at});
  return at;
}

LRESULT InsertRow(HWND window, ListState& list, const LVITEMW& fields) {
  // A row is created through its subitem 0 only; the other texts come later through SetText. An
  // index past the end appends.
  if (fields.iSubItem != 0 || fields.iItem < 0) return -1;
  int at = std::min(fields.iItem, static_cast<int>(list.rows.size()));
  Row row;
  if ((fields.mask & LVIF_TEXT) && fields.pszText) row.texts.push_back(fields.pszText);
  if (fields.mask & LVIF_PARAM) row.data = fields.lParam;
  list.rows.insert(list.rows.begin() + at, std::move(row));
  Notify(window, {Change::RowInserted, nullptr, at});
  return at;
}

// The column index that shows a subitem, -1 when none does.
int ColumnOf(const ListState& list, int subItem) {
  // Columns may share a subitem; the lowest index is then the one reported.
  for (std::size_t i = 0; i < list.columns.size(); ++i)
    if (list.columns[i].subItem == subItem) return static_cast<int>(i);
  return -1;
}

LRESULT SetText(HWND window, ListState& list, WPARAM rowIndex, const LVITEMW& fields) {
  Row* row = list.RowAt(rowIndex);
  if (!row || fields.iSubItem < 0) return FALSE;
  auto subItem = static_cast<std::size_t>(fields.iSubItem);
  // Texts grow on demand, whatever the number of columns: setting subitem 3 in a row with one text
  // makes four, with 1 and 2 empty.
  if (row->texts.size() <= subItem) row->texts.resize(subItem + 1);
  row->texts[subItem] = fields.pszText ? fields.pszText : L"";
  // The column is -1 when none shows the subitem; the text is kept all the same and appears once a
  // column names it.
  Notify(window, {Change::CellChanged, nullptr, static_cast<int>(rowIndex), ColumnOf(list, fields.iSubItem)});
  return TRUE;
}

// Null stands for a missing row as well as for a subitem beyond the texts stored so far.
const std::wstring* TextAt(ListState& list, WPARAM rowIndex, int subItem) {
  Row* row = list.RowAt(rowIndex);
  if (!row || subItem < 0 || static_cast<std::size_t>(subItem) >= row->texts.size()) return nullptr;
  return &row->texts[subItem];
}

}  // namespace

std::unique_ptr<ControlState> MakeListState() { return std::make_unique<ListState>(); }

LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* list = StateOf<ListState>(window);
  if (!list) return 0;
  switch (message) {
    case LVM_INSERTCOLUMNW: {
      auto fields = reinterpret_cast<const LVCOLUMNW*>(lParam);
      // Failure is -1 here, because 0 is a valid index for a new column.
      return fields ? InsertColumn(window, *list, wParam, *fields) : -1;
    }
    case LVM_GETCOLUMNWIDTH: return wParam < list->columns.size() ? list->columns[wParam].width : 0;
    case LVM_INSERTITEMW: {
      auto fields = reinterpret_cast<const LVITEMW*>(lParam);
      return fields ? InsertRow(window, *list, *fields) : -1;
    }
    case LVM_SETITEMTEXTW: {
      auto fields = reinterpret_cast<const LVITEMW*>(lParam);
      return fields ? SetText(window, *list, wParam, *fields) : FALSE;
    }
    case LVM_GETITEMTEXTW: {
      auto fields = reinterpret_cast<LVITEMW*>(lParam);
      if (!fields) return 0;
      const std::wstring* text = TextAt(*list, wParam, fields->iSubItem);
      // A cell without stored text reads as empty, just like one set to an empty string.
      return CopyText(text ? *text : std::wstring(), fields->pszText, fields->cchTextMax);
    }
    case LVM_DELETEALLITEMS:
      // The columns stay, and one event covers all the rows.
      list->rows.clear();
      Notify(window, {Change::RowsDeleted});
      return TRUE;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(list->rows.size());
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace Win32StandIn::Detail

namespace Win32StandIn {

using Detail::ListState;
using Detail::StateOf;

std::vector<ListColumnState> ListColumns(HWND window) {
  ListState* list = StateOf<ListState>(window);
  return list ? list->columns : std::vector<ListColumnState>();
}

int ListRowCount(HWND window) {
  ListState* list = StateOf<ListState>(window);
  return list ? static_cast<int>(list->rows.size()) : 0;
}

std::wstring ListText(HWND window, int row, int column) {
  ListState* list = StateOf<ListState>(window);
  if (!list || row < 0 || column < 0 || static_cast<std::size_t>(column) >= list->columns.size()) return {};
  // The column index is translated first: if column 0 shows subitem 2, this reads the row's third
  // text. TextAt catches a row past the end.
  const std::wstring* text = Detail::TextAt(*list, static_cast<WPARAM>(row), list->columns[column].subItem);
  return text ? *text : std::wstring();
}

}  // namespace Win32StandIn
