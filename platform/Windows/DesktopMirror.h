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

// The mirror of the control that a handler heard from, or null once its
// dialog is no longer presented.
ControlMirror* MirrorOf(HWND control);

// A tree view in a scrolled window, its rows the tree's items.
std::unique_ptr<ControlMirror> MakeTreeMirror(HWND tree);
// A list with the list view's columns and rows, in a scrolled window.
std::unique_ptr<ControlMirror> MakeListMirror(HWND list);

}  // namespace Win32StandIn::Desktop
