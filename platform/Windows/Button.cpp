// The button control: push buttons, check boxes and radio buttons, their
// check state and what a click does to them and to their group.
#include "Windows/User.h"
#include "Windows/WindowTable.h"

namespace Win32StandIn::Detail {

namespace {

DWORD Kind(const Window& window) { return window.style & BS_TYPEMASK; }

void SetCheck(HWND button, int check) {
  Window* window = Find(button);
  if (!window || window->buttonCheck == check) return;
  window->buttonCheck = check;
  Notify(button, {Change::CheckChanged});
}

// Checks `button` and unchecks the other automatic radio buttons of its
// group: the siblings from the nearest WS_GROUP control at or before it up to
// the next WS_GROUP control.
void CheckInGroup(HWND button) {
  const std::vector<HWND> siblings = Children(GetParent(button));
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  if (at == siblings.size()) return;
  std::size_t first = at;
  while (first > 0 && !(Find(siblings[first])->style & WS_GROUP)) --first;
  std::size_t end = at + 1;
  while (end < siblings.size() && !(Find(siblings[end])->style & WS_GROUP)) ++end;
  for (std::size_t i = first; i < end; ++i)
    if (siblings[i] != button && Kind(*Find(siblings[i])) == BS_AUTORADIOBUTTON) SetCheck(siblings[i], 0);
  SetCheck(button, 1);
}

void ClickButton(HWND button) {
  Window* window = Find(button);
  if (!window) return;
  switch (Kind(*window)) {
    case BS_AUTOCHECKBOX: SetCheck(button, window->buttonCheck ? 0 : 1); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(button); break;
    default: break;
  }
  window = Find(button);
  if (!window) return;
  SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

}  // namespace

LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(button);
  if (!window) return 0;
  switch (message) {
    case BM_GETCHECK: return window->buttonCheck;
    case BM_SETCHECK: SetCheck(button, wParam == BST_CHECKED ? 1 : 0); return 0;
    case BM_CLICK: ClickButton(button); return 0;
    default: return DefWindowProcW(button, message, wParam, lParam);
  }
}

}  // namespace Win32StandIn::Detail

namespace Win32StandIn {

void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

int CheckState(HWND button) {
  Detail::Window* window = Detail::Find(button);
  return window ? window->buttonCheck : 0;
}

}  // namespace Win32StandIn
