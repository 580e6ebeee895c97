// The windows of the Win32 stand-in, inside: the record each handle names,
// the table of live windows and window classes, and what the control
// procedures share. Only this folder's sources include it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Windows/DialogTemplate.h"
#include "Windows/Presentation.h"

namespace Win32StandIn::Detail {

// What a control keeps beside its window (items, rows, ...).
class ControlState {
 public:
  virtual ~ControlState() = default;
};

struct Window {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;  // the parent of a child, the owner of a popup
  std::vector<HWND> children;
  RECT rect{};  // a child's relative to its parent, otherwise on the screen
  WNDPROC procedure = nullptr;
  LONG_PTR userData = 0;
  bool destroying = false;
  int buttonCheck = 0;
  std::unique_ptr<ControlState> control;
  Observer observer;

  // Dialogs only.
  bool isDialog = false;
  WORD templateId = 0;
  BaseUnits baseUnits{};
  DLGPROC dialogProcedure = nullptr;
  INT_PTR dialogResult = 0;
};

// The live window a handle names, or null.
Window* Find(HWND handle);
// The control state of a live window, when it is of type S.
template <class S>
S* StateOf(HWND handle) {
  Window* window = Find(handle);
  return window ? dynamic_cast<S*>(window->control.get()) : nullptr;
}

// Reports a change to the window's observer, if it has one.
void Notify(HWND handle, const ChangeEvent& event);
// Fills the header and sends WM_NOTIFY to the control's parent; the parent's answer.
LRESULT SendNotification(HWND control, NMHDR& header, UINT code);

// Makes a window of a registered class (null when the class is unknown or a
// child has no live parent). A top-level window with WS_VISIBLE is shown once
// made; a child keeps its WS_VISIBLE as given.
HWND MakeWindow(LPCWSTR className, LPCWSTR text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent, int id);

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::unique_ptr<ControlState> MakeTreeState();
std::unique_ptr<ControlState> MakeListState();

// Copies text into a caller's buffer of `count` characters, cut to fit and
// terminated; the number of characters copied.
int CopyText(const std::wstring& text, wchar_t* buffer, int count);

}  // namespace Win32StandIn::Detail
