// Stands in for dialog resources: an extended dialog template held as data
// and registered under its id, so that CreateDialogParamW(MAKEINTRESOURCEW(id))
// finds it. A module registers its templates while it loads, as a resource
// file would bind them into it.
//
// Dialog units become pixels through the base units of the template's font,
// at 96 dots per inch. Every face is measured as "MS Shell Dlg": at 8 points
// its base units are 6 pixels across and 13 down, and other sizes scale
// them, base x = MulDiv(6, points, 8) and base y = MulDiv(13, points, 8). A
// template without DS_SETFONT uses the system font's 8 x 16. Each edge of a
// rectangle converts on its own, x = MulDiv(x, base x, 4) and
// y = MulDiv(y, base y, 8), rounding halves away from zero, so a width in
// pixels is right minus left of the converted edges.
#pragma once

#include <string>
#include <vector>

#include "Windows/Windows.h"

#pragma GCC visibility push(default)

namespace Win32StandIn {

struct DialogFont {
  std::wstring face;
  WORD pointSize = 8;
  WORD weight = 400;
  bool italic = false;
  BYTE charset = 1;
};

// One control: x, y, cx and cy in dialog units from the dialog's top-left.
struct DialogItemTemplate {
  WORD id = 0;
  std::wstring className;  // "button", "SysTreeView32", "SysListView32", ...
  std::wstring text;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
};

struct DialogTemplate {
  WORD id = 0;
  std::wstring caption;
  DialogFont font;  // used when style has DS_SETFONT
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::vector<DialogItemTemplate> items;  // in template order
};

// Registers a copy under its id; a later registration of the same id
// replaces the earlier one for dialogs created from then on. True when the
// id was new.
bool RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// The template registered under id, or null. Valid until that id is
// registered again.
const DialogTemplate* FindDialogTemplate(WORD id);
// The id of the template a dialog was created from; 0 for other windows.
WORD DialogTemplateId(HWND dialog);

struct BaseUnits {
  int x;
  int y;
};
// The base units of the template's font, by the rule above.
BaseUnits DialogBaseUnits(const DialogTemplate& dialogTemplate);
// Converts a rectangle of dialog units with the given base units.
RECT DialogUnitsToPixels(const RECT& units, BaseUnits base);

}  // namespace Win32StandIn

#pragma GCC visibility pop
