// Stands in for the Win32 user interface: window handles, messages, window
// classes and procedures, dialogs made from templates, and the button
// control's messages. Headless: windows are records that keep their text,
// styles, pixel rectangles and control state; nothing is drawn.
//
// Everything here runs on one thread, the one that owns the windows; nothing
// is locked. Handles are never reused, so a stale handle is recognised: every
// call given a handle that names no live window fails or answers 0.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)

namespace Win32StandIn {
struct WindowTag;
struct InstanceTag;
struct MenuTag;
}  // namespace Win32StandIn

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using WCHAR = wchar_t;
using TCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;

using HWND = Win32StandIn::WindowTag*;
using HINSTANCE = Win32StandIn::InstanceTag*;
using HMENU = Win32StandIn::MenuTag*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

// The header of every WM_NOTIFY message: the control that sends it, its id
// and the notification code.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// The subset of a window class that this stand-in uses.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  HINSTANCE hInstance;
  LPCWSTR lpszClassName;
};

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16)); }
// A resource named by a number rather than a text.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_USER = 0x0400;

// Dialog command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;

// Dialog styles.
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;

// Button styles (the low four bits are the button's kind), messages,
// check states and the notification of a click.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// GetWindowLongPtrW / SetWindowLongPtrW fields.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWLP_USERDATA = -21;

// GetWindow relations.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Window classes. Built in: "#32770" (dialogs), "button", "SysTreeView32" and
// "SysListView32"; class names compare without regard to case.
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// Creates a window of a registered class. x, y, width and height are pixels,
// relative to the parent's client area for a WS_CHILD window and on the
// screen otherwise; `menu` is a child's id. A child joins the end of its
// parent's children. A WS_VISIBLE window is shown once created.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY, then forgets
// the window. FALSE for a handle that names no window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Calls the window's procedure at once and returns its result; 0 when the
// handle names no window. A control's procedure applies control messages to
// the state the control keeps; a dialog's or any window's procedure is the
// one its class gave it or the one that replaced it (SetWindowLongPtrW).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_CLOSE destroys the window; everything else is 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Returns the previous value; 0 (and no change) for an unknown handle or index.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// Shows (SW_SHOW, SW_SHOWNORMAL) or hides (SW_HIDE) the window; returns
// whether it was visible before.
BOOL ShowWindow(HWND window, int command);
// Visible when the window and every parent it has are shown.
BOOL IsWindowVisible(HWND window);

// The window's rectangle in screen pixels. Windows of this stand-in have no
// frame or caption of their own, so a window's rectangle is its client area
// and a child's position is taken from its parent's top-left corner.
BOOL GetWindowRect(HWND window, LPRECT rect);
// (0, 0, width, height).
BOOL GetClientRect(HWND window, LPRECT rect);

HWND GetParent(HWND window);  // a child's parent, or a popup's owner
HWND GetWindow(HWND window, UINT relation);
HWND GetDlgItem(HWND dialog, int id);  // the first child with that id
int GetDlgCtrlID(HWND window);
int GetClassNameW(HWND window, LPWSTR buffer, int count);
int GetWindowTextLengthW(HWND window);
// Copies at most count - 1 characters and a terminator; returns the length copied.
int GetWindowTextW(HWND window, LPWSTR buffer, int count);
BOOL SetWindowTextW(HWND window, LPCWSTR text);

// number * numerator / denominator, rounded to the nearest integer, halves
// away from zero; -1 when the denominator is 0.
int MulDiv(int number, int numerator, int denominator);

// Creates a modeless dialog from the template registered under the id that
// `name` holds (MAKEINTRESOURCEW; see DialogTemplate.h): the dialog window
// (class "#32770", the template's caption and styles) and its controls in
// template order, all rectangles converted from dialog units. Then sends
// WM_INITDIALOG (wParam the first WS_TABSTOP control, lParam `initParam`),
// and shows the dialog when the template has WS_VISIBLE: otherwise it stays
// hidden. Null when no template is registered under that id.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC dialogProc, LPARAM initParam);
// The procedure of the dialog class: passes each message to the dialog's
// procedure first; what that leaves (returns FALSE) gets the default
// handling, where WM_CLOSE becomes the cancel command (WM_COMMAND with IDCANCEL
// and BN_CLICKED), sent at once.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends a dialog: keeps the result and hides the window, which goes on
// existing until it is destroyed. FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Converts a rectangle from the dialog's units to pixels (see DialogTemplate.h).
BOOL MapDialogRect(HWND dialog, LPRECT rect);

#pragma GCC visibility pop
