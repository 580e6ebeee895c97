// Stands in for the desktop a user sees: while a display is present, each
// dialog that the host shows gets a GTK 3 window that mirrors it, and the
// host runs the desktop's events as its message loop.
//
// The window has the dialog's caption, size and position, and one widget per
// control at the control's rectangle, in pixels as the dialog units
// converted: a tree view for "SysTreeView32", a list with the columns and rows
// of a "SysListView32", and push buttons, check boxes and radio buttons (one
// group from a WS_GROUP control up to the next) for "button". What the
// program does to the dialog and its controls shows at once, through their
// observers (Presentation.h), which the presentation sets on them when the
// dialog is first shown; an observer that they had hears each change first,
// as before, while one set on them later takes the presentation's place. What
// the user does becomes the actions of User.h, so the dialog hears the same
// messages and notifications as it would on the desktop: opening or closing
// an item (TVN_ITEMEXPANDINGW before it changes), selecting one, double
// clicking one, clicking a button, the close box (WM_CLOSE) and the Escape
// key (the cancel command); the window also asks the dialog to paint
// (WM_PAINT) as it draws. Other top-level windows and controls of other
// classes are not shown.
//
// Nothing here changes what the windows do: with no display, or while
// another presenter (or none) is set, they work headless as before. Runs on
// the windows' thread, which becomes the toolkit's thread.
#pragma once

#include "Windows/Presentation.h"

#pragma GCC visibility push(default)

namespace Win32StandIn {

// The desktop presentation, made on the first call when a display is present
// (DISPLAY or WAYLAND_DISPLAY names one and the toolkit opens it); null,
// from then on, when none is. Until a presenter is set, the first top-level
// window shown sets this one (SetPresenter).
IPresenter* DesktopPresenter();

// The host's message loop: runs the desktop's events, waiting for each, until
// `window` is hidden or destroyed, and then returns true. False at once when
// the desktop presentation does not show `window` (no display, another
// presenter, a hidden window or one that is no dialog), since then no user
// could close it.
bool RunUntilClosed(HWND window);

}  // namespace Win32StandIn

#pragma GCC visibility pop
