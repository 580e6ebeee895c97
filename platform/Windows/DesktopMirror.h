// The desktop presentation inside: the GTK widgets that mirror a shown
// dialog's controls. Only this folder's desktop sources include it; nothing
// of the toolkit reaches the stand-in's own headers.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "Windows/Desktop.h"
#include "Windows/User.h"

namespace Win32StandIn::Desktop {

// UTF-8 for the toolkit; a code unit that is no character becomes U+FFFD.
std::string Utf8(const std::wstring& text);

inline DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)); }

// Held while the presentation changes its own widgets: the signals that they
// raise meanwhile are its own doing, not the user's, and the handlers let
// them pass.
class Updating {
 public:
  Updating() { ++sDepth; }
  ~Updating() { --sDepth; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;
  static bool Active() { return sDepth > 0; }

 private:
  static inline int sDepth = 0;
};

// The widget of one control, placed in the dialog's window, which owns it.
class ControlMirror {
 public:
  ControlMirror(HWND control, GtkWidget* widget) : mControl(control), mWidget(widget) {}
  virtual ~ControlMirror() = default;
  ControlMirror(const ControlMirror&) = delete;
  ControlMirror& operator=(const ControlMirror&) = delete;

  HWND Handle() const { return mControl; }
  // Null once the control is destroyed.
  GtkWidget* Widget() const { return mWidget; }
  // The widget that takes the keyboard focus.
  virtual GtkWidget* FocusWidget() const { return mWidget; }
  // A change that the control reported, with Updating held: visibility and
  // destruction here, the rest by each kind of control.
  virtual void Changed(const ChangeEvent& event);

 protected:
  HWND mControl;
  GtkWidget* mWidget;
};

// The rows of a tree view, one per item of a tree control, with the item's
// text (column 0) and the item (column 1). Rows are kept in order per
// parent with their positions, so that adding a row after a known
// neighbour, removing one and finding a row's path cost the same among ten
// children as among ten thousand; the toolkit's own tree store counts the
// siblings before a row for each of those.
class ItemRows {
 public:
  ItemRows();
  ~ItemRows();
  ItemRows(const ItemRows&) = delete;
  ItemRows& operator=(const ItemRows&) = delete;

  GtkTreeModel* Model() const { return mModel; }
  // A row for `item` under the row of `parent` (null: at the top), after
  // the row of `previous` (null: first). False when a row named is unknown.
  bool Insert(HTREEITEM item, HTREEITEM parent, HTREEITEM previous, const std::string& text);
  // Removes the item's row and every row below it.
  void Remove(HTREEITEM item);
  void SetText(HTREEITEM item, const std::string& text);
  // Sets `iter` to the item's row; false for none.
  bool IterOf(HTREEITEM item, GtkTreeIter* iter) const;
  // The path of the item's row, which the caller frees; null for none.
  GtkTreePath* PathOf(HTREEITEM item) const;
  // The item of a row of this model, and how deep it lies (1 at the top).
  static HTREEITEM ItemAt(GtkTreeIter* iter);
  static int DepthOf(GtkTreeIter* iter);

 private:
  GtkTreeModel* mModel;  // a reference of its own
};

// The mirror of the control that a handler heard from, or null once its
// dialog is no longer presented.
ControlMirror* MirrorOf(HWND control);

// A tree view in a scrolled window, its rows the tree's items.
std::unique_ptr<ControlMirror> MakeTreeMirror(HWND tree);
// A list with the list view's columns and rows, in a scrolled window.
std::unique_ptr<ControlMirror> MakeListMirror(HWND list);

}  // namespace Win32StandIn::Desktop
