// The demo host's --browse: the demo's browser window on the test's X server,
// where a user selects the root item and then closes the window; the demo
// prints the box it would draw and ends once the window is closed.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "Screen.h"
#include "Windows/Desktop.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

using namespace DesktopTest;

// The shown top-level window of another client with the name, or 0.
Window ShownWindowNamed(::Display* display, const std::string& name) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* text = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[i], &text) && text && name == text &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
      found = children[i];
    if (text) XFree(text);
  }
  if (children) XFree(children);
  return found;
}

template <class Condition>
bool WaitFor(Condition condition) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(DemoBrowseTest, TheDemoPrintsTheSelectedBoxAndEndsWhenTheWindowCloses) {
#ifndef QDU_DEMO
  GTEST_SKIP() << "the demo host is not built";
#else
  if (!Server().Ready())
    GTEST_SKIP() << "Xvfb cannot start, so the demo's browser is not tested: " << Server().Problem();
  ASSERT_NE(Win32StandIn::DesktopPresenter(), nullptr);  // this process's connection, to look and click
  ::Display* display = XDisplay();

  QduTest::TempFolder folder("qdu-demo-browse");
  const std::string output = (folder / "output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char program[] = QDU_DEMO;
  // The walk alone before the browser, its reports in the test's folder.
  char flag[] = "--browse";
  char parts[] = "--parts=walk";
  std::string outputFolder = "--output=" + (folder / "reports").string();
  char* argv[] = {program, flag, parts, outputFolder.data(), nullptr};
  pid_t demo = 0;
  ASSERT_EQ(posix_spawn(&demo, program, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  auto ended = [&] { return ::waitpid(demo, &status, WNOHANG) == demo; };

  Window window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = ShownWindowNamed(display, "Scene Graph Browser")) != 0 || ended(); }))
      << QduTest::ReadBytes(output);
  ASSERT_NE(window, 0u) << "the demo ended without a window: " << QduTest::ReadBytes(output);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn

  // ImageMagick's screenshot of the demo's window, kept for a person to see.
  const std::filesystem::path kept = KeptFolder("qdu-demo-window");
  ASSERT_FALSE(kept.empty());
  const std::string png = (kept / "demo.png").string();
  const std::string import = "/usr/bin/import -window " + std::to_string(window) + " " + png;
  ASSERT_EQ(std::system(import.c_str()), 0) << import;
  ExpectPicture(png, 720, 471);

  // A click on the root item, the first row of the tree at (11, 11).
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  ClickAt({x + 11 + 40, y + 11 + 10});
  EXPECT_TRUE(WaitFor([&] { return QduTest::ReadBytes(output).find("draw box: (") != std::string::npos; }))
      << QduTest::ReadBytes(output);

  // The close box.
  RequestClose(window);
  if (!WaitFor(ended)) {
    ::kill(demo, SIGKILL);
    ::waitpid(demo, &status, 0);
    FAIL() << "the demo went on after its window closed: " << QduTest::ReadBytes(output);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // After the walk's report, the browser's lines: the root's box, whatever
  // the scene, in opaque red.
  const std::string printed = QduTest::ReadBytes(output);
  const std::size_t browse = printed.find("browse: ");
  ASSERT_NE(browse, std::string::npos) << printed;
  EXPECT_NE(printed.find("objects recorded."), std::string::npos) << printed;
  const std::string number = "-?[0-9.e+-]+";
  const std::string point = "\\(" + number + ", " + number + ", " + number + "\\)";
  EXPECT_TRUE(std::regex_match(printed.substr(browse),
                               std::regex("browse: \"Scene Graph Browser\" is open; close it to end\n"
                                          "render: the selection changed\n"
                                          "draw box: " +
                                          point + " to " + point +
                                          ", colour \\(1, 0, 0, 1\\)\n"
                                          "browser closed\n"
                                          "browse: the window is closed\n")))
      << printed;
#endif
}

}  // namespace
