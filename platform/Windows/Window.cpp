// Windows of the Win32 stand-in: the table of live windows and classes,
// creation and destruction, message dispatch, visibility, rectangles and the
// window's own fields, with the observer and presenter hooks.
#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "Windows/Desktop.h"
#include "Windows/User.h"
#include "Windows/WindowTable.h"

namespace Win32StandIn::Detail {

namespace {

// Keeps each window as a record in one process-wide table, and answers the Win32 calls by looking
// its handle up there. Creation finds the class by lower-case name, fills a record and links a
// child into its parent; destruction unlinks and erases it after its messages have run. Messages
// are direct calls to the procedure stored in the record, so handlers run inside the caller and
// may change or destroy windows meanwhile. Code that continues after such a call therefore looks
// the handle up again or relies on the destroying mark. Visibility, text and destruction changes
// go to the window's observer, and top-level ones about visibility and destruction also to the
// presenter.
struct WindowClass {
  WNDPROC procedure;
  std::unique_ptr<ControlState> (*makeState)();
};

// Both registration and creation pass names through here, so "SysTreeView32" finds the key
// "systreeview32". A null name becomes an empty key.
std::wstring Lower(LPCWSTR text) {
  std::wstring lower = text ? text : L"";
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}

struct Table {
  // The built-in names are taken before any registration can run, so registering one of them again
  // fails as a duplicate.
  Table() {
    classes[L"#32770"] = {DefDlgProcW, nullptr};
    classes[L"button"] = {ButtonProcedure, nullptr};
    classes[L"systreeview32"] = {TreeProcedure, MakeTreeState};
    classes[L"syslistview32"] = {ListProcedure, MakeListState};
  }

  std::unordered_map<ULONG_PTR, std::unique_ptr<Window>> windows;
  // Handles only grow, so that a destroyed window's handle never names another.
  ULONG_PTR nextHandle = 0x10000;
  std::unordered_map<std::wstring, WindowClass> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  IPresenter* presenter = nullptr;
  // Tells a presenter deliberately set to null from one not chosen yet; only the latter falls back
  // to the desktop's.
  bool presenterSet = false;
};

Table& TheTable() {
  static Table table;
  return table;
}

// The presenter of a top-level window being shown: until one is set, the
// desktop's, when there is a display.
IPresenter* ShowingPresenter() {
  Table& table = TheTable();
  if (!table.presenterSet) {
    // Marked even if the desktop has no presenter to give, so it is asked at most once.
    table.presenterSet = true;
    table.presenter = DesktopPresenter();
  }
  return table.presenter;
}

}  // namespace

// Handles are table keys and are not dereferenced, which is why a stale one can be passed here and
// simply yields null.
Window* Find(HWND handle) {
  if (!handle) return nullptr;
  auto& windows = TheTable().windows;
  auto found = windows.find(reinterpret_cast<ULONG_PTR>(handle));
  return found == windows.end() ? nullptr : found->second.get();
}

void Notify(HWND handle, const ChangeEvent& event) {
  Window* window = Find(handle);
  if (!window || !window->observer) return;
  Observer observer = window->observer;  // it may replace itself while it runs
  observer(handle, event);
}

// The id is read from the control's record at sending time and is used both in the header and as
// wParam. A control without a live parent gets 0.
LRESULT SendNotification(HWND control, NMHDR& header, UINT code) {
  Window* window = Find(control);
  if (!window) return 0;
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(window->id);
  header.code = code;
  return SendMessageW(window->parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

HWND MakeWindow(LPCWSTR className, LPCWSTR text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent, int id) {
  Table& table = TheTable();
  auto windowClass = table.classes.find(Lower(className));
  if (windowClass == table.classes.end()) return nullptr;
  Window* parentWindow = Find(parent);
  // Only a child needs a live parent; a top-level window with a stale owner is still made, with no
  // owner recorded.
  if ((style & WS_CHILD) && !parentWindow) return nullptr;

  auto window = std::make_unique<Window>();
  HWND handle = reinterpret_cast<HWND>(table.nextHandle);
  // Handles run 0x10000, 0x10010, 0x10020 and so on; creation does not look for gaps left by
  // destroyed windows.
  table.nextHandle += 0x10;
  window->handle = handle;
  window->className = className;
  window->text = text ? text : L"";
  // A top-level window starts hidden so that the ShowWindow call below sees a real change from
  // hidden to shown; with the bit already set it would return early and tell nobody.
  window->style = (style & WS_CHILD) ? style : (style & ~WS_VISIBLE);
  window->exStyle = exStyle;
  window->id = id;
  window->parent = parentWindow ? parent : nullptr;
  window->rect = rect;
  window->procedure = windowClass->second.procedure;
  if (windowClass->second.makeState) window->control = windowClass->second.makeState();
  // The record must be in the table before ShowWindow, which finds it by handle. Moving the
  // pointer leaves the record itself where it was.
  table.windows.emplace(reinterpret_cast<ULONG_PTR>(handle), std::move(window));
  if (style & WS_CHILD) parentWindow->children.push_back(handle);
  if (!(style & WS_CHILD) && (style & WS_VISIBLE)) ShowWindow(handle, SW_SHOW);
  return handle;
}

// One place is reserved for the terminator: "button" with a count of 4 copies "but" and returns 3.
// With no buffer or a count of 0 or less nothing is written.
int CopyText(const std::wstring& text, wchar_t* buffer, int count) {
  if (!buffer || count <= 0) return 0;
  int copied = std::min(static_cast<int>(text.size()), count - 1);
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = L'\0';
  return copied;
}

}  // namespace Win32StandIn::Detail

using namespace Win32StandIn;
using namespace Win32StandIn::Detail;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName) return 0;
  Table& table = TheTable();
  // An existing class is left untouched by try_emplace, so a duplicate name returns 0 and windows
  // made later still get the first procedure.
  auto [entry, added] = table.classes.try_emplace(Lower(windowClass->lpszClassName),
                                                  WindowClass{windowClass->lpfnWndProc, nullptr});
  return added ? table.nextAtom++ : 0;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, void*) {
  RECT rect{x, y, x + width, y + height};
  // For a child the menu argument carries a number in its pointer bits, not a menu.
  int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(menu)) : 0;
  return MakeWindow(className, windowName, style, exStyle, rect, parent, id);
}

BOOL DestroyWindow(HWND handle) {
  Window* window = Find(handle);
  if (!window || window->destroying) return FALSE;
  // Set before any callback, so a handler of the observer or of WM_DESTROY that destroys this
  // window again gets FALSE instead of recursing.
  window->destroying = true;
  // Takes the stored presenter as it is; destroying a window that was never shown does not bring
  // up the desktop's.
  IPresenter* presenter = TheTable().presenter;
  if (!(window->style & WS_CHILD) && presenter) presenter->WindowDestroyed(handle);
  Notify(handle, {Change::Destroying});
  SendMessageW(handle, WM_DESTROY, 0, 0);
  // The record stays while it is destroying: nothing else can destroy it.
  std::vector<HWND> children = Find(handle)->children;
  // Walks a copy, because each child removes itself from the parent's list as it goes. A child
  // already destroyed by a handler just returns FALSE.
  for (HWND child : children) DestroyWindow(child);
  SendMessageW(handle, WM_NCDESTROY, 0, 0);
  // For a popup this finds the owner, whose list does not hold it, so the removal changes nothing.
  if (Window* parent = Find(Find(handle)->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  // Erased last, since the handle has to resolve through WM_NCDESTROY; this also frees the control
  // state.
  TheTable().windows.erase(reinterpret_cast<ULONG_PTR>(handle));
  return TRUE;
}

BOOL IsWindow(HWND handle) { return Find(handle) ? TRUE : FALSE; }

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(handle);
  if (!window || !window->procedure) return 0;
  // The procedure is read for each message, so a replacement takes effect from the next one. The
  // record is not touched after the call, which may have destroyed it.
  return window->procedure(handle, message, wParam, lParam);
}

// Calls the given procedure directly instead of the window's current one, which lets a replacement
// procedure pass messages on to its predecessor without calling itself.
LRESULT CallWindowProcW(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(handle);
  return 0;
}

// A 0 may be a stored value as well as an unknown handle or index.
LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
  Window* window = Find(handle);
  if (!window) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWLP_USERDATA: return window->userData;
    default: return 0;
  }
}

// Writes the field alone: changing WS_VISIBLE through GWL_STYLE tells neither observer nor
// presenter, unlike ShowWindow.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
  Window* window = Find(handle);
  if (!window) return 0;
  LONG_PTR previous = GetWindowLongPtrW(handle, index);
  switch (index) {
    case GWLP_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_ID: window->id = static_cast<int>(value); break;
    case GWL_STYLE: window->style = static_cast<DWORD>(value); break;
    case GWLP_USERDATA: window->userData = value; break;
    default: return 0;
  }
  return previous;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* window = Find(handle);
  if (!window) return FALSE;
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  // Repeating the current state reports nothing. Any command other than SW_HIDE counts as showing.
  if (show == wasVisible) return wasVisible;
  window->style = show ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
  // Read before the observer runs, because the observer may destroy the window and leave this
  // pointer dangling.
  bool topLevel = !(window->style & WS_CHILD);
  Notify(handle, {show ? Change::Shown : Change::Hidden});
  // Only showing may start the desktop's presenter; hiding uses whatever is already stored.
  // Children are not presented on their own.
  IPresenter* presenter = !topLevel ? nullptr : show ? ShowingPresenter() : TheTable().presenter;
  // Looks the handle up again in case the observer destroyed the window.
  if (topLevel && presenter && Find(handle)) {
    if (show) presenter->WindowShown(handle);
    else presenter->WindowHidden(handle);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  // Climbs through children only and stops at the first top-level window, so a hidden owner does
  // not make its popup invisible.
  for (Window* window = Find(handle); window; window = (window->style & WS_CHILD) ? Find(window->parent) : nullptr)
    if (!(window->style & WS_VISIBLE)) return FALSE;
  // The loop also ends without a hidden window when the handle names none, so that case is told
  // apart here.
  return Find(handle) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  Window* window = Find(handle);
  if (!window || !rect) return FALSE;
  *rect = window->rect;
  if (window->style & WS_CHILD) {
    RECT parent{};
    // Recurses up to the top-level window, adding each parent's corner. A child at (10, 20, 60,
    // 40) in a parent at (100, 50) gives (110, 70, 160, 90).
    GetWindowRect(window->parent, &parent);
    rect->left += parent.left;
    rect->right += parent.left;
    rect->top += parent.top;
    rect->bottom += parent.top;
  }
  return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  Window* window = Find(handle);
  if (!window || !rect) return FALSE;
  *rect = {0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  return TRUE;
}

HWND GetParent(HWND handle) {
  Window* window = Find(handle);
  // Checks that the parent still lives, since an owner can be destroyed before its popup.
  return window && Find(window->parent) ? window->parent : nullptr;
}

HWND GetWindow(HWND handle, UINT relation) {
  Window* window = Find(handle);
  if (!window) return nullptr;
  switch (relation) {
    case GW_CHILD: return window->children.empty() ? nullptr : window->children.front();
    case GW_OWNER: return (window->style & WS_CHILD) ? nullptr : GetParent(handle);
    case GW_HWNDNEXT: {
      Window* parent = (window->style & WS_CHILD) ? Find(window->parent) : nullptr;
      if (!parent) return nullptr;
      auto at = std::find(parent->children.begin(), parent->children.end(), handle);
      // The end test comes first, so the iterator is advanced only when the window was found; the
      // last child has no next.
      return (at == parent->children.end() || ++at == parent->children.end()) ? nullptr : *at;
    }
    default: return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* window = Find(dialog);
  if (!window) return nullptr;
  // Searches direct children in creation order, not grandchildren.
  for (HWND child : window->children)
    if (Find(child)->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND handle) {
  Window* window = Find(handle);
  return window ? window->id : 0;
}

int GetClassNameW(HWND handle, LPWSTR buffer, int count) {
  Window* window = Find(handle);
  // Gives the name as spelled at creation, not the lower-case key.
  return window ? CopyText(window->className, buffer, count) : 0;
}

int GetWindowTextLengthW(HWND handle) {
  Window* window = Find(handle);
  return window ? static_cast<int>(window->text.size()) : 0;
}

int GetWindowTextW(HWND handle, LPWSTR buffer, int count) {
  Window* window = Find(handle);
  return window ? CopyText(window->text, buffer, count) : 0;
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
  Window* window = Find(handle);
  if (!window) return FALSE;
  window->text = text ? text : L"";
  // Sent even when the new text equals the old, and after the store, so the observer reads the new
  // text.
  Notify(handle, {Change::TextChanged});
  return TRUE;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Widened first, since the product of two ints can exceed an int but fits 64 bits.
  long long product = static_cast<long long>(number) * numerator;
  long long quotient = product / denominator;
  long long remainder = product % denominator;
  // Division truncates toward zero, so a remainder of at least half moves the quotient one step
  // outward: 5 * 1 / 2 gives 2 remainder 1, then 3; -5 * 1 / 2 gives -2, then -3. The denominator
  // is negated in 64 bits because the lowest int has no positive int counterpart.
  if (2 * (remainder < 0 ? -remainder : remainder) >= (denominator < 0 ? -1LL * denominator : denominator))
    quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  // A result outside the int range also answers -1, the same value as a genuine -1.
  if (quotient > 0x7FFFFFFF || quotient < -0x7FFFFFFFLL - 1) return -1;
  return static_cast<int>(quotient);
}

namespace Win32StandIn {

bool SetObserver(HWND handle, Observer observer) {
  Window* window = Find(handle);
  if (!window) return false;
  // Replaces the previous observer; an empty one stops the reports.
  window->observer = std::move(observer);
  return true;
}

void SetPresenter(IPresenter* presenter) {
  TheTable().presenter = presenter;
  // Makes null a lasting choice: later shows then have no presenter instead of falling back to the
  // desktop's.
  TheTable().presenterSet = true;
}
// Does not trigger the desktop fallback, so it can be null before the first top-level window is
// shown.
IPresenter* Presenter() { return TheTable().presenter; }

// Only asks: the window's procedure decides, so the window may still exist afterwards.
void Close(HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); }

std::wstring Text(HWND handle) {
  Window* window = Find(handle);
  return window ? window->text : std::wstring();
}

std::wstring ClassName(HWND handle) {
  Window* window = Find(handle);
  return window ? window->className : std::wstring();
}

// Returns a copy, so a caller can destroy the children while walking it.
std::vector<HWND> Children(HWND handle) {
  Window* window = Find(handle);
  return window ? window->children : std::vector<HWND>();
}

}  // namespace Win32StandIn
