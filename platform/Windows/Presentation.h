// Stands in for the screen: the points where a presentation (a desktop window
// that mirrors the headless windows) attaches. A window or control reports
// each change of what a user would see to its observer at once, after the
// change is made; a top-level window that is shown, hidden or destroyed is
// reported to the one registered presenter. Nothing here draws; with no
// presenter and no observers the windows work headless.
//
// Observers and the presenter run on the windows' thread, inside the call
// that made the change. They may read any state (User.h); an observer must
// not change the window it observes while it runs (a desktop toolkit that
// signals while the mirror is updated must hold those signals back), since
// the change that reports may not be complete.
#pragma once

#include <functional>

#include "Windows/CommCtrl.h"

#pragma GCC visibility push(default)

namespace Win32StandIn {

enum class Change {
  Shown,         // the window's own WS_VISIBLE was set
  Hidden,        // ... was cleared
  TextChanged,   // its window text
  Destroying,    // DestroyWindow began; the window is still readable
  CheckChanged,  // a button's check state
  ItemInserted,  // tree: `item` was inserted
  ItemDeleted,   // tree: `item` is gone (descendants are reported before it)
  ItemChanged,   // tree: text, images or data of `item`
  ItemExpanded,  // tree: `item` opened
  ItemCollapsed,  // tree: `item` closed
  SelectionChanged,  // tree: the selection is now `item` (null: none)
  ColumnInserted,    // list: column `column` was inserted
  RowInserted,       // list: row `row` was inserted
  CellChanged,       // list: the text at `row`, `column` (column index)
  RowsDeleted,       // list: every row was deleted
};

struct ChangeEvent {
  Change change;
  HTREEITEM item = nullptr;
  int row = -1;
  int column = -1;
};

using Observer = std::function<void(HWND window, const ChangeEvent& event)>;

// One observer per window; an empty one removes it. False for a handle that
// names no window. The observer is dropped with its window.
bool SetObserver(HWND window, Observer observer);

// A desktop presentation of top-level windows.
class IPresenter {
 public:
  virtual void WindowShown(HWND window) = 0;
  virtual void WindowHidden(HWND window) = 0;
  // Called before the window and its children are destroyed.
  virtual void WindowDestroyed(HWND window) = 0;

 protected:
  ~IPresenter() = default;
};

// The one presenter, or null for none (headless). The caller keeps it alive
// while it is registered. Until a presenter is set, the first top-level
// window shown sets the desktop presentation when a display is present
// (Desktop.h).
void SetPresenter(IPresenter* presenter);
IPresenter* Presenter();

}  // namespace Win32StandIn

#pragma GCC visibility pop
