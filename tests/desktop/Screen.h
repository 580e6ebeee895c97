// What the desktop tests do as a user at the screen and what they see there:
// the X server of the test process, the toolkit's windows and widgets found
// by their titles and names, pointer clicks through the X server's test
// extension, the window manager's close request, and screenshots.
#pragma once

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/VirtualDisplay.h"

namespace DesktopTest {

// The process's X server, started on first use and stopped at its exit.
inline QduTest::VirtualDisplay& Server() {
  static QduTest::VirtualDisplay display;
  ::setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus to reach
  return display;
}

inline ::Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Runs the toolkit until the X server and the toolkit have had nothing to do
// for 50 milliseconds: what the user did has arrived and been drawn.
inline void Pump() {
  for (int quiet = 0; quiet < 5;) {
    gdk_display_sync(gdk_display_get_default());
    if (gtk_events_pending()) {
      while (gtk_events_pending()) gtk_main_iteration();
      quiet = 0;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ++quiet;
    }
  }
}

// The shown toplevel window with the title, or null.
inline GtkWidget* WindowTitled(const std::string& title) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at; at = at->next) {
    auto* window = static_cast<GtkWidget*>(at->data);
    const char* text = gtk_window_get_title(GTK_WINDOW(window));
    if (text && title == text && gtk_widget_get_visible(window)) found = window;
  }
  g_list_free(windows);
  return found;
}

// The toolkit's toplevel windows, shown or not.
inline guint ToplevelCount() {
  GList* windows = gtk_window_list_toplevels();
  guint count = g_list_length(windows);
  g_list_free(windows);
  return count;
}

// The widget with the name below `root`, or null.
inline GtkWidget* Named(GtkWidget* root, const std::string& name) {
  if (name == gtk_widget_get_name(root)) return root;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* at = children; at && !found; at = at->next) found = Named(static_cast<GtkWidget*>(at->data), name);
    g_list_free(children);
  }
  return found;
}

// The widget of a dialog's control, by its id.
inline GtkWidget* Control(GtkWidget* window, int id) { return Named(window, "control-" + std::to_string(id)); }
// The view inside a tree's or a list's scrolled window.
inline GtkTreeView* ViewOf(GtkWidget* control) { return GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(control))); }

struct Point {
  int x;
  int y;
};

// A point of a widget's own area on the screen.
inline Point OnScreen(GtkWidget* widget, int x, int y) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int inTop = 0, downTop = 0;
  gtk_widget_translate_coordinates(widget, top, x, y, &inTop, &downTop);
  int left = 0, topY = 0;
  gdk_window_get_origin(gtk_widget_get_window(top), &left, &topY);
  return {left + inTop, topY + downTop};
}

// The user's mouse: moves there and clicks the first button `clicks` times
// in a row. Separate clicks at one place are kept apart by more than the
// double-click time, so that only a double click is one.
inline void ClickAt(Point point, int clicks = 1) {
  static auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  std::this_thread::sleep_until(last + std::chrono::milliseconds(500));
  ::Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, point.x, point.y, CurrentTime);
  for (int i = 0; i < clicks; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XFlush(display);
  last = std::chrono::steady_clock::now();
  Pump();
}

inline void ClickWidget(GtkWidget* widget) {
  ClickAt(OnScreen(widget, gtk_widget_get_allocated_width(widget) / 2, gtk_widget_get_allocated_height(widget) / 2));
}

// A row of a tree view at its text, or at its expander, which lies before
// the text.
enum class Part { Text, Expander };
inline Point RowPoint(GtkTreeView* view, GtkTreePath* path, Part part) {
  GdkRectangle cell{};
  gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 0), &cell);
  int expander = 16;
  gtk_widget_style_get(GTK_WIDGET(view), "expander-size", &expander, nullptr);
  int x = part == Part::Text ? cell.x + 12 : cell.x - expander / 2 - 2;
  int widgetX = 0, widgetY = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(view, x, cell.y + cell.height / 2, &widgetX, &widgetY);
  return OnScreen(GTK_WIDGET(view), widgetX, widgetY);
}

inline void ClickRow(GtkTreeView* view, std::vector<int> indices, Part part, int clicks = 1) {
  GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
  Point point = RowPoint(view, path, part);
  gtk_tree_path_free(path);
  ClickAt(point, clicks);
}

// The close box: the window manager's request to close the window.
inline void RequestClose(Window window) {
  ::Display* display = XDisplay();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

inline void RequestClose(GtkWidget* window) { RequestClose(gdk_x11_window_get_xid(gtk_widget_get_window(window))); }

// A folder under the system temporary folder that outlives the test, for
// what a person looks at afterwards.
inline std::filesystem::path KeptFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Tells where a screenshot is and checks the picture that it holds.
inline void ExpectPicture(const std::string& png, int width, int height) {
  std::cout << "screenshot: " << png << std::endl;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
  ASSERT_NE(picture, nullptr) << png;
  EXPECT_EQ(gdk_pixbuf_get_width(picture), width);
  EXPECT_EQ(gdk_pixbuf_get_height(picture), height);
  g_object_unref(picture);
}

// The texts of the rows under `indices` (none: the top-level rows).
inline std::vector<std::string> RowTexts(GtkTreeView* view, std::vector<int> indices = {}, int column = 0) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter parent;
  GtkTreeIter* under = nullptr;
  if (!indices.empty()) {
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
    if (gtk_tree_model_get_iter(model, &parent, path)) under = &parent;
    gtk_tree_path_free(path);
    if (!under) return {};
  }
  std::vector<std::string> texts;
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_children(model, &row, under); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, column, &text, -1);
    texts.emplace_back(text ? text : "");
    g_free(text);
  }
  return texts;
}

inline bool RowOpen(GtkTreeView* view, std::vector<int> indices) {
  GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
  bool open = gtk_tree_view_row_expanded(view, path);
  gtk_tree_path_free(path);
  return open;
}

// The selected row's indices; empty for none.
inline std::vector<int> SelectedRow(GtkTreeView* view) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(view), &model, &iter)) return {};
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  int depth = 0;
  int* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  std::vector<int> selected(indices, indices + depth);
  gtk_tree_path_free(path);
  return selected;
}

// The window as the screen shows it.
struct Screenshot {
  GdkPixbuf* pixels = nullptr;

  explicit Screenshot(GtkWidget* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    pixels =
        gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
  }
  ~Screenshot() {
    if (pixels) g_object_unref(pixels);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;

  int Width() const { return gdk_pixbuf_get_width(pixels); }
  int Height() const { return gdk_pixbuf_get_height(pixels); }
  bool Save(const std::string& path) const { return gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr); }

  struct Colour {
    int r, g, b;
  };
  Colour At(int x, int y) const {
    const guchar* p =
        gdk_pixbuf_get_pixels(pixels) + y * gdk_pixbuf_get_rowstride(pixels) + x * gdk_pixbuf_get_n_channels(pixels);
    return {p[0], p[1], p[2]};
  }
  // How many pixels of the rectangle (window coordinates) pass the test.
  template <class Test>
  int Count(GdkRectangle area, Test test) const {
    int count = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, Height()); ++y)
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, Width()); ++x)
        count += test(At(x, y)) ? 1 : 0;
    return count;
  }
};

// A row's band across a tree view, in its window's coordinates.
inline GdkRectangle RowBand(GtkTreeView* view, std::vector<int> indices) {
  GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
  GdkRectangle band{};
  gtk_tree_view_get_background_area(view, path, nullptr, &band);
  gtk_tree_path_free(path);
  int x = 0, y = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(view, band.x, band.y, &x, &y);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  gtk_widget_translate_coordinates(GTK_WIDGET(view), top, x, y, &band.x, &band.y);
  band.width = gtk_widget_get_allocated_width(GTK_WIDGET(view));
  return band;
}

inline bool Dark(Screenshot::Colour c) { return c.r < 110 && c.g < 110 && c.b < 110; }
inline bool Highlight(Screenshot::Colour c) { return c.b > 150 && c.b > c.r + 60; }

}  // namespace DesktopTest
