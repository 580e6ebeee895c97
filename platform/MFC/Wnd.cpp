// CCmdTarget and CWnd: the binding of objects to windows, the routing of a
// window's messages through the message maps, and dialog data exchange.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "MFC/AfxWin.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The end of every chain of maps: the null base function stops FindEntry's outer loop, and the
// single row only terminates the inner one. It is written out because END_MESSAGE_MAP would link
// to a base's map.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Windows bound to objects.
std::unordered_map<HWND, CWnd*>& Permanent() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

// A stand-in object never destroys the window it stands for.
struct ReleaseStandIn {
  void operator()(CWnd* stand) const {
    // Cleared before the delete, because ~CWnd destroys whatever window the object still holds.
    stand->m_hWnd = nullptr;
    delete stand;
  }
};

// Objects that stand for windows bound to none. One lives while its window
// does; those of destroyed windows go when the next one is made.
std::unordered_map<HWND, std::unique_ptr<CWnd, ReleaseStandIn>>& Temporary() {
  static std::unordered_map<HWND, std::unique_ptr<CWnd, ReleaseStandIn>> map;
  return map;
}

// The message being handled, for CWnd::Default.
struct CurrentMessage {
  HWND window = nullptr;
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
CurrentMessage gCurrent;

// Searches the derived map before its bases, and the first match wins. Code and id count only for
// WM_COMMAND and WM_NOTIFY. As BN_CLICKED is 0, ON_COMMAND and ON_BN_CLICKED rows for one id match
// the same message, and the earlier row gets it.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  bool control = message == WM_COMMAND || message == WM_NOTIFY;
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
      if (entry->nMessage != message) continue;
      if (!control || (entry->nCode == code && id >= entry->nID && id <= entry->nLastID)) return entry;
    }
  }
  return nullptr;
}

LPCWSTR PlainWindowClass() {
  static const bool registered = [] {
    WNDCLASSW plain{0, DefWindowProcW, nullptr, L"AfxWnd"};
    return RegisterClassW(&plain) != 0;
  }();
  (void)registered;
  return L"AfxWnd";
}

}  // namespace

CWnd::CWnd() = default;

// The object is out of the map by the time WM_NCDESTROY arrives, so PostNcDestroy does not run on
// this path.
CWnd::~CWnd() {
  // Unbound first, so that the window's last messages reach no part of an
  // object being destroyed.
  if (m_hWnd) ::DestroyWindow(UnsubclassWindow());
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto found = Permanent().find(window);
  return found == Permanent().end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!::IsWindow(window)) return nullptr;
  if (CWnd* bound = FromHandlePermanent(window)) return bound;
  auto& temporary = Temporary();
  auto found = temporary.find(window);
  if (found != temporary.end()) return found->second.get();
  std::erase_if(temporary, [](const auto& entry) { return !::IsWindow(entry.first); });
  CWnd* stand = new CWnd;
  stand->m_hWnd = window;
  temporary.emplace(window, std::unique_ptr<CWnd, ReleaseStandIn>(stand));
  return stand;
}

BOOL CWnd::Attach(HWND window) {
  // These checks keep the binding one to one: an object holds at most one window, and a window has
  // at most one bound object.
  if (!window || m_hWnd || !::IsWindow(window) || FromHandlePermanent(window)) return FALSE;
  Permanent().emplace(window, this);
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window && FromHandlePermanent(window) == this) Permanent().erase(window);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Bound before the procedure is replaced, so that AfxWndProc finds the object from its first
  // message on.
  if (!Attach(window)) return FALSE;
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  // If another procedure was installed on top later, it is left in place; putting the old one back
  // would cut it out.
  if (m_pfnSuper && ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc))
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Turns the rectangle's edges into a size: left 10 and right 110 give a width of 100. Messages
// sent during creation do not reach the object, which is bound only afterwards.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id) {
  if (m_hWnd) return FALSE;
  // Created hidden and shown once bound, so that the object sees the window
  // appear.
  HWND window = ::CreateWindowExW(exStyle, className ? className : PlainWindowClass(), windowName,
                                  style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (!window) return FALSE;
  SubclassWindow(window);
  if (style & WS_VISIBLE) ::ShowWindow(window, SW_SHOW);
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

LRESULT CWnd::AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* bound = FromHandlePermanent(window);
  if (!bound) return ::DefWindowProcW(window, message, wParam, lParam);
  // Handlers can send messages that re-enter this function. Restoring the outer message afterwards
  // lets Default still act on the right one.
  CurrentMessage outer = gCurrent;
  gCurrent = {window, message, wParam, lParam};
  LRESULT result = bound->WindowProc(message, wParam, lParam);
  gCurrent = outer;
  // The last message unbinds the object; a handler may have deleted it, and
  // then it is no longer bound.
  if (message == WM_NCDESTROY && FromHandlePermanent(window) == bound) {
    bound->m_pfnSuper = nullptr;
    bound->Detach();
    // Comes last because an override may delete the object; only the local result is used
    // afterwards.
    bound->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::Default() {
  // Gives 0 unless the message being handled belongs to this object's window.
  if (!m_hWnd || gCurrent.window != m_hWnd) return 0;
  return DefWindowProc(gCurrent.message, gCurrent.wParam, gCurrent.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = 0;
  UINT id = 0;
  if (message == WM_COMMAND) {
    // The high word is the notification code and the low word the control id: 0x00010002 gives
    // code 1 and id 2.
    code = HIWORD(wParam);
    id = LOWORD(wParam);
  } else if (message == WM_NOTIFY) {
    auto header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    code = header->code;
    id = static_cast<UINT>(header->idFrom);
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), message, code, id);
  if (!entry) return FALSE;
  *result = 0;
  // Rows for void handlers without a result, such as ON_WM_CLOSE, leave the 0 set above as the
  // answer.
  entry->pfn(this, wParam, lParam, result);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A previous procedure has to be called through CallWindowProcW, since the stored value may be a
  // handle and not a plain function address. Objects bound by Attach alone have none.
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::PostNcDestroy() {}

void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // A control that is already bound is skipped, so repeated UpdateData calls do not subclass it
  // again.
  if (control.m_hWnd || !exchange || !exchange->m_pDlgWnd) return;
  if (HWND window = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id)) control.SubclassWindow(window);
}
