// Dialogs of the Win32 stand-in: the registry of dialog templates, dialog
// units, creation from a template, the dialog class's default handling and
// the end of a dialog.
#include <map>

#include "Windows/WindowTable.h"

namespace Win32StandIn {

namespace {

// Keeps dialog templates by id and builds dialogs from them. CreateDialogParamW finds the
// template, converts its dialog units to pixels, makes the dialog and then its controls, and sends
// WM_INITDIALOG before showing the dialog. What it writes into the Window record on the way is
// what DefDlgProcW, EndDialog and MapDialogRect later go by. The map is a function-local static,
// so a template registered during static initialization finds it already constructed.
std::map<WORD, DialogTemplate>& Templates() {
  static std::map<WORD, DialogTemplate> templates;
  return templates;
}

}  // namespace

bool RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  auto [entry, added] = Templates().insert_or_assign(dialogTemplate.id, dialogTemplate);
  return added;
}

const DialogTemplate* FindDialogTemplate(WORD id) {
  auto found = Templates().find(id);
  return found == Templates().end() ? nullptr : &found->second;
}

WORD DialogTemplateId(HWND dialog) {
  Detail::Window* window = Detail::Find(dialog);
  return window && window->isDialog ? window->templateId : 0;
}

BaseUnits DialogBaseUnits(const DialogTemplate& dialogTemplate) {
  if (!(dialogTemplate.style & DS_SETFONT)) return {8, 16};
  int points = dialogTemplate.font.pointSize;
  // At 9 points, 6.75 and 14.625 round to base units of 7 x 15.
  return {MulDiv(6, points, 8), MulDiv(13, points, 8)};
}

RECT DialogUnitsToPixels(const RECT& units, BaseUnits base) {
  // With base x 6, left 7 gives 10.5, so 11, and right 14 gives 21: the width is 10, though 7
  // units converted alone would give 11.
  return {MulDiv(units.left, base.x, 4), MulDiv(units.top, base.y, 8), MulDiv(units.right, base.x, 4),
          MulDiv(units.bottom, base.y, 8)};
}

}  // namespace Win32StandIn

using namespace Win32StandIn;
using namespace Win32StandIn::Detail;

namespace {

RECT UnitsRect(short x, short y, short cx, short cy) { return {x, y, x + cx, y + cy}; }

}  // namespace

HWND CreateDialogParamW(HINSTANCE, LPCWSTR name, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const DialogTemplate* found = FindDialogTemplate(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
  if (!found) return nullptr;
  const DialogTemplate dialogTemplate = *found;  // a registration while it is built must not pull it away
  BaseUnits base = DialogBaseUnits(dialogTemplate);

  // A dialog lies at its template position from its owner's top-left corner.
  RECT rect = DialogUnitsToPixels(UnitsRect(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy), base);
  RECT ownerRect{};
  if (GetWindowRect(owner, &ownerRect)) {
    rect.left += ownerRect.left;
    rect.right += ownerRect.left;
    rect.top += ownerRect.top;
    rect.bottom += ownerRect.top;
  }
  // Made hidden, so that the controls exist and WM_INITDIALOG has run before the template's own
  // WS_VISIBLE takes effect below.
  DWORD style = dialogTemplate.style & ~(WS_VISIBLE | WS_CHILD);
  HWND dialog = MakeWindow(L"#32770", dialogTemplate.caption.c_str(), style, dialogTemplate.exStyle, rect, owner, 0);
  Window* window = Find(dialog);
  if (!window) return nullptr;
  // Set before WM_INITDIALOG goes out, since DefDlgProcW reaches the dialog procedure only through
  // this record.
  window->isDialog = true;
  window->templateId = dialogTemplate.id;
  window->baseUnits = base;
  window->dialogProcedure = dialogProc;

  HWND focus = nullptr;
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    RECT itemRect = DialogUnitsToPixels(UnitsRect(item.x, item.y, item.cx, item.cy), base);
    HWND control = MakeWindow(item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, item.exStyle, itemRect,
                              dialog, item.id);
    if (!focus && control && (item.style & WS_TABSTOP)) focus = control;
  }
  SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  // The WM_INITDIALOG handler may destroy the dialog, so the handle is tested before showing and
  // again before it is returned.
  if (IsWindow(dialog) && (dialogTemplate.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(dialog);
  if (!window) return 0;
  // A nonzero answer ends the handling and is returned as plain TRUE. The procedure may have
  // destroyed the dialog, so window must not be used after this call.
  if (window->dialogProcedure && window->dialogProcedure(dialog, message, wParam, lParam)) return TRUE;
  if (message == WM_CLOSE) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return 0;
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* window = Find(dialog);
  if (!window || !window->isDialog) return FALSE;
  window->dialogResult = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Goes by the base units stored at creation, so registering the id again with another font does
// not affect an existing dialog.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  Window* window = Find(dialog);
  if (!window || !window->isDialog || !rect) return FALSE;
  *rect = DialogUnitsToPixels(*rect, window->baseUnits);
  return TRUE;
}
