// Dialog resource 101, the scene browser's template, bound into the library
// as a resource file would be: registered with the dialog templates while the
// library loads.
#include "Windows/CommCtrl.h"
#include "Windows/DialogTemplate.h"
#include "browser/Resource.h"

namespace Qel::Utilities {

namespace {

constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;

Win32StandIn::DialogTemplate SceneBrowserTemplate() {
  Win32StandIn::DialogTemplate dialog;
  dialog.id = IDD_SCENE_BROWSER;
  dialog.caption = L"Scene Graph Browser";
  dialog.font = {L"MS Shell Dlg", 8, 400, false, 1};
  dialog.x = 0;
  dialog.y = 0;
  dialog.cx = 480;
  dialog.cy = 290;
  // Not WS_VISIBLE: the dialog is created hidden and the host shows it.
  dialog.style = DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dialog.items = {
      {IDOK, L"button", L"OK", 423, 269, 50, 14, BS_DEFPUSHBUTTON | kControl | WS_TABSTOP},
      {IDC_BROWSER_TREE, L"SysTreeView32", L"", 7, 7, 195, 276,
       TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | kControl | WS_BORDER | WS_HSCROLL | WS_TABSTOP},
      {IDC_PROPERTY_LIST, L"SysListView32", L"", 211, 7, 237, 228,
       LVS_REPORT | LVS_ALIGNLEFT | kControl | WS_BORDER | WS_TABSTOP},
      // One automatic group, starting at the logical view's button.
      {IDC_LOGICAL_SCENE_RADIO, L"button", L"Show Logical Scene Graph", 223, 246, 99, 10,
       BS_AUTORADIOBUTTON | kControl | WS_GROUP},
      {IDC_SPATIAL_RADIO, L"button", L"Show Spatial Structure", 223, 265, 89, 10, BS_AUTORADIOBUTTON | kControl},
  };
  return dialog;
}

[[maybe_unused]] const bool gRegistered = Win32StandIn::RegisterDialogTemplate(SceneBrowserTemplate());

}  // namespace

}  // namespace Qel::Utilities
