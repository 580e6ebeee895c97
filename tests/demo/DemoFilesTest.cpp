// What the demo host leaves in its output folder when a run does not go to
// its end: interrupted at any point, with a dot that hangs, beside another
// run into the same folder, over files of an earlier run that it may not
// replace, or with files that cannot be written. Each file must then be the
// earlier run's as it was or this run's complete one; no file of the run's
// own work and no child process may be left behind; and whatever was not
// written is named on the standard error, with the exit status 1.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DemoProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace QduTest;

// Every file of a run of all parts.
const std::vector<std::string> kFiles = {"memory-table.txt", "memory-report.tsv", "type-graph.dot",
                                         "type-graph.svg",   "type-graph.png",    "DeviceMemLog.csv"};

std::string Earlier(const std::string& name) { return "an earlier run's " + name + "\n"; }

// An output folder that holds a file of an earlier run under each name.
void PutEarlierFiles(const fs::path& folder) {
  fs::create_directories(folder);
  for (const std::string& name : kFiles) std::ofstream(folder / name, std::ios::binary) << Earlier(name);
}

std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : kFiles) files[name] = ReadBytes(folder / name);
  return files;
}

// Whether the process is gone, given a moment to go.
bool Gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool GroupGone(pid_t group) {
  for (int i = 0; i < 100 && GroupLives(group); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !GroupLives(group);
}

// The summary's part: the files listed as written.
std::string Summary(const std::string& out) {
  const std::size_t at = out.rfind(" the output folder ");
  return at == std::string::npos ? "" : out.substr(at);
}

std::optional<std::string> FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const fs::path path = fs::path(folder) / name;
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return std::nullopt;
}

// strace, when it is there and may trace here.
std::optional<std::string> Strace() {
  const std::optional<std::string> strace = FindProgram("strace");
  if (!strace || std::system((*strace + " -qq -o /dev/null true 2>/dev/null").c_str()) != 0) return std::nullopt;
  return strace;
}

class DemoFilesTest : public ::testing::Test {
 protected:
  TempFolder folder{"qdu-demo-files"};
  const fs::path tools = folder / "tools";    // first on PATH, for the dot that a test puts there
  const fs::path pids = folder / "dot-pids";  // that dot's process numbers, one per start

  // Puts a dot script on `tools` that notes its process number in `pids`,
  // then runs `body`.
  void PutDot(const std::string& body) { PutDotFile("#!/bin/sh\necho $$ >> '" + pids.string() + "'\n" + body); }
  // Puts an executable file of these bytes on `tools` as dot.
  void PutDotFile(const std::string& bytes) {
    fs::create_directories(tools);
    std::ofstream(tools / "dot", std::ios::binary) << bytes;
    fs::permissions(tools / "dot", fs::perms::owner_all);
  }
  // Whether a dot started within 10 s.
  bool DotStarted() const {
    for (int i = 0; i < 1000 && ReadBytes(pids).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !ReadBytes(pids).empty();
  }
  // The graph part alone, of a small scene, with the dot of `tools`, into
  // `output`, which holds an earlier run's files first; no dot has started.
  Launch GraphRun(const fs::path& output, Environment env = {}, std::vector<std::string> through = {}) {
    fs::remove(pids);
    fs::remove_all(output);
    PutEarlierFiles(output);
    env.emplace_back("PATH", tools.string() + ":/usr/bin:/bin");
    return {{"-n", "40", "-p", "graph", "-o", output.string()}, std::move(env), std::move(through)};
  }
};

// A Ctrl-C (SIGINT to the demo's process group, dot with it) at points
// spread over a run: during the walk, the reports, dot's renderings, the
// log. A large scene makes the run long enough to be met at each.
TEST_F(DemoFilesTest, AnInterruptionLeavesEachFileTheEarlierOrTheCompleteNewOne) {
  const std::string size = "300000";
  const fs::path reference = folder / "reference";
  // The first run's files are the complete ones; the shorter of two runs
  // (the first may be slowed by a cold start) times the signals, and so
  // does each later run that ends before its signal, since the runs are
  // quicker once other work on the machine has gone.
  auto took = std::chrono::steady_clock::duration::max();
  for (const char* name : {"reference", "timing"}) {
    const auto start = std::chrono::steady_clock::now();
    const Finished whole = RunDemo(folder.Path(), {"-n", size, "-o", (folder / name).string()});
    took = std::min(took, std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.status, 0) << whole.err;
  }
  const std::map<std::string, std::string> complete = FilesOf(reference);

  constexpr int kPoints = 10;
  int interrupted = 0;
  for (int i = 1; i <= kPoints; ++i) {
    const auto delay = took * i / (kPoints + 1);
    SCOPED_TRACE("SIGINT after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms");
    const fs::path output = folder / ("run-" + std::to_string(i));
    PutEarlierFiles(output);
    const auto start = std::chrono::steady_clock::now();
    DemoProcess demo(folder.Path(), Launch{{"-n", size, "-o", output.string()}, {}, {}});
    std::this_thread::sleep_for(delay);
    demo.Signal(SIGINT, true);
    const Finished run = demo.Wait();
    ASSERT_FALSE(run.timedOut) << run.err;
    EXPECT_TRUE(run.signal == SIGINT || run.status == 0)
        << "status " << run.status << ", signal " << run.signal << ": " << run.err;
    if (run.signal == SIGINT) {
      ++interrupted;
    } else {
      took = std::min(took, std::chrono::steady_clock::now() - start);
    }

    for (const auto& [name, bytes] : FilesOf(output)) {
      EXPECT_TRUE(bytes == Earlier(name) || bytes == complete.at(name))
          << name << ": " << bytes.size() << " bytes, neither the earlier file nor the complete one";
    }
    EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
    EXPECT_TRUE(GroupGone(demo.Pid())) << "a process of the run (dot) lives on";
  }
  EXPECT_GT(interrupted, kPoints / 2) << "most signals came before the run's end";
}

// A dot that hangs and ignores SIGINT, SIGTERM and SIGHUP, as a dot stuck on
// a lock or a font cache might, stands on PATH. Whether the demo is
// interrupted alone or with its group, or waits out its time limit for dot,
// that dot must not outlive it, and the renderings stay the earlier ones.
TEST_F(DemoFilesTest, ADotThatHangsIsStoppedWithTheRun) {
  PutDot("trap '' INT TERM HUP\nexec sleep 600\n");

  struct Case {
    const char* name;
    int signal;  // 0: none, the time limit ends dot
    bool group;
  };
  const Case cases[] = {
      {"SIGTERM to the demo alone", SIGTERM, false},
      {"SIGHUP to the demo alone", SIGHUP, false},
      {"Ctrl-C: SIGINT to its group", SIGINT, true},
      {"no signal: dot's time limit of 1 s", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path output = folder / "out";
    DemoProcess demo(folder.Path(), GraphRun(output, {{"QDU_DEMO_DOT_TIMEOUT", c.signal ? "60" : "1"}}));
    if (c.signal) {
      ASSERT_TRUE(DotStarted()) << "dot never ran";
      demo.Signal(c.signal, c.group);
    }
    const Finished run = demo.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(run.timedOut) << "the demo waited for dot: " << run.err;
    if (c.signal) {
      EXPECT_EQ(run.signal, c.signal) << run.err;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(Contains(run.err, "qdu-demo: dot did not render the type graph as svg within 1 s and was stopped"))
          << run.err;
      EXPECT_TRUE(Contains(run.err, "QDU_DEMO_DOT_TIMEOUT")) << run.err;
    }

    std::istringstream started(ReadBytes(pids));
    int dots = 0;
    for (pid_t pid = 0; started >> pid; ++dots) EXPECT_TRUE(Gone(pid)) << "dot " << pid << " lives on";
    EXPECT_EQ(dots, c.signal ? 1 : 2) << "one dot per rendering until the signal";
    const std::map<std::string, std::string> files = FilesOf(output);
    for (const char* name : {"memory-table.txt", "DeviceMemLog.csv"}) {
      EXPECT_EQ(files.at(name), Earlier(name)) << name;
    }
    if (c.signal) {
      for (const char* name : {"type-graph.dot", "type-graph.svg", "type-graph.png"}) {
        EXPECT_EQ(files.at(name), Earlier(name)) << name;
      }
      EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
    } else {
      EXPECT_EQ(files.at("type-graph.dot").rfind("digraph \"Type Graph\" {\r\n", 0), 0u) << "the graph is kept";
      EXPECT_FALSE(Contains(Summary(run.out), "type-graph.svg")) << run.out;
      EXPECT_EQ(EntriesOf(output), std::set<std::string>({"memory-table.txt", "memory-report.tsv", "type-graph.dot",
                                                          "DeviceMemLog.csv"}))
          << "no rendering of the earlier graph is left beside the new one, nor anything else";
    }
  }
}

// A dot that fails, crashes, makes nothing or cannot even start: each
// rendering is named with the file it would have made and why it is not
// there, the system's reason for a dot that cannot start; the graph itself
// is kept, and no rendering of the earlier graph is left beside it.
TEST_F(DemoFilesTest, ADotThatFailsIsNamedWithItsReason) {
  const fs::path output = folder / "out";
  const std::string cannotRun = ": cannot run " + (tools / "dot").string() + ": ";
  struct Case {
    const char* name;
    std::string file;    // the dot on PATH
    std::string reason;  // what is said of each rendering after its file
  };
  const Case cases[] = {
      {"exits with 3", "#!/bin/sh\necho 'dot: broken' >&2\nexit 3\n", ": it exited with status 3"},
      {"ends by a signal", "#!/bin/sh\nkill -TERM $$\n",
       ": it was ended by signal 15 (" + std::string(strsignal(SIGTERM)) + ")"},
      {"succeeds without writing", "#!/bin/sh\nexit 0\n", ": dot wrote nothing there"},
      {"cannot start: not a program", "not a program\n", cannotRun + std::strerror(ENOEXEC)},
      {"cannot start: its interpreter is missing", "#!/no/such/interpreter\n", cannotRun + std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutDotFile(c.file);
    const Finished run = DemoProcess(folder.Path(), GraphRun(output)).Wait();
    EXPECT_EQ(run.status, 1);
    for (const char* format : {"svg", "png"}) {
      const std::string file = (output / (std::string("type-graph.") + format)).string();
      EXPECT_TRUE(Contains(run.err, std::string("qdu-demo: dot could not render the type graph as ") + format +
                                        " into " + file + c.reason + "\n"))
          << run.err;
    }
    EXPECT_EQ(ReadBytes(output / "type-graph.dot").rfind("digraph \"Type Graph\" {\r\n", 0), 0u) << "the graph is kept";
    EXPECT_EQ(EntriesOf(output), std::set<std::string>({"memory-table.txt", "memory-report.tsv", "type-graph.dot",
                                                        "DeviceMemLog.csv"}))
        << "no rendering of the earlier graph is left beside the new one, nor anything else";
  }
}

// Interruptions at many moments of a short run, SIGINT to its group as a
// Ctrl-C, SIGTERM and SIGHUP to the demo alone: the run ends by the signal or
// goes to its end, and either way says nothing on the standard error. A
// message would be a failure that the interruption itself caused, such as a
// file that the cleanup took from under a step. The dot on PATH renders at
// once, so that most of a run is work in its staging folder.
TEST_F(DemoFilesTest, AnInterruptionAtAnyMomentReportsNoFailureOfItsOwn) {
  PutDotFile("#!/bin/sh\ncat \"$4\" > \"$3\"\n");
  const fs::path output = folder / "out";
  const Environment env = {{"PATH", tools.string() + ":/usr/bin:/bin"}};
  const Launch launch{{"-n", "40", "-o", output.string()}, env, {}};
  auto took = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 3; ++i) {
    fs::remove_all(output);
    const auto start = std::chrono::steady_clock::now();
    const Finished whole = DemoProcess(folder.Path(), launch).Wait();
    took = std::min(took, std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(whole.err, "");
  }

  struct Sent {
    int signal;
    bool group;
  };
  const Sent sent[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, false}};
  constexpr int kMoments = 240;
  int interrupted = 0;
  for (int i = 0; i < kMoments; ++i) {
    const Sent& signal = sent[i % 3];
    const auto delay = took * (i + 1) / (kMoments + 1);
    SCOPED_TRACE(std::string(strsignal(signal.signal)) + " after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) + " us");
    fs::remove_all(output);
    DemoProcess demo(folder.Path(), launch);
    std::this_thread::sleep_for(delay);
    demo.Signal(signal.signal, signal.group);
    const Finished run = demo.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(run.timedOut) << run.err;
    if (run.signal != 0) {
      EXPECT_EQ(run.signal, signal.signal);
      ++interrupted;
    } else {
      EXPECT_EQ(run.status, 0);
    }
    EXPECT_EQ(run.err, "") << "status " << run.status << ", signal " << run.signal;
    for (const std::string& name : EntriesOf(output)) {
      EXPECT_NE(std::find(kFiles.begin(), kFiles.end(), name), kFiles.end()) << name << " is left";
    }
  }
  // The runs may be quicker than the ones that timed them, when the machine
  // is less busy: a quarter is enough to show that the signals met the runs.
  EXPECT_GT(interrupted, kMoments / 4) << "the signals came after the runs' end";
}

// An interruption that meets a step in the staging folder, each step held
// up there for half a second: strace, which we did not write, delays the
// step's rename (the file report's own, renameat, within its writing) by that much and the cleanup's end of the process (its
// tgkill) by a second, so that a step that the cleanup did not wait for
// would be seen to fail in that second. The cleanup must wait for the step
// and then end the run by the signal without a word.
TEST_F(DemoFilesTest, AnInterruptionWaitsForTheStepUnderWayInTheStagingFolder) {
  const std::optional<std::string> strace = Strace();
  if (!strace) GTEST_SKIP() << "needs strace, allowed to trace here";
  const fs::path output = folder / "out";
  const fs::path demoPid = folder / "demo-pid";
  const auto staged = [&output](const std::string& name) {
    for (const std::string& entry : EntriesOf(output)) {
      if (entry.rfind(".qdu-demo-", 0) == 0 && fs::exists(output / entry / name)) return true;
    }
    return false;
  };
  struct Step {
    const char* name;
    const char* call;               // the call that is held up: rename, or renameat
    int count;                      // which of the run's such calls, from 1
    std::function<bool()> reached;  // the step is under way, or about to be
  };
  const Step steps[] = {
      {"the table's move into place", "rename", 1, [&] { return staged("memory-table.txt"); }},
      {"the file report's writing", "renameat", 1,
       [&] { return ReadBytes(output / "memory-table.txt").rfind("Total\t", 0) == 0; }},
      {"the file report's move into place", "rename", 2, [&] { return staged("memory-report.tsv"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    fs::remove(demoPid);
    fs::remove_all(output);
    PutEarlierFiles(output);
    DemoProcess demo(folder.Path(),
                     {{"-n", "40", "-p", "walk", "-o", output.string()},
                      {},
                      {*strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,tgkill", "-e",
                       std::string("inject=") + step.call + ":delay_enter=500000:when=" + std::to_string(step.count),
                       "-e",
                       "inject=tgkill:delay_enter=1000000", "/bin/sh", "-c",
                       "echo $$ > '" + demoPid.string() + "'; exec \"$@\"", "sh"}});
    bool reached = false;
    for (int i = 0; i < 1000 && !(reached = step.reached()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(reached) << "the run never came to the step";
    ::kill(std::stoi(ReadBytes(demoPid)), SIGTERM);
    const Finished run = demo.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(run.timedOut) << run.err;
    EXPECT_EQ(run.signal, SIGTERM) << "status " << run.status << ": " << run.err;
    EXPECT_EQ(run.err, "");
    for (const auto& [name, bytes] : FilesOf(output)) {
      EXPECT_TRUE(bytes == Earlier(name) || bytes.rfind("Total\t", 0) == 0) << name << ": " << bytes;
    }
    EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
  }
}

// An interruption that comes after dot's process is made but before that
// process has made its own process group still stops it: strace delays every
// setpgid by a second and a half, so that the demo signals dot's group while
// dot's own call is held up. The demo makes the group itself before it lets
// an interruption in; a group that is not there yet would be signalled in
// vain, and the demo would then wait for a dot that hangs.
TEST_F(DemoFilesTest, AnInterruptionBeforeDotHasMadeItsGroupStopsIt) {
  const std::optional<std::string> strace = Strace();
  if (!strace) GTEST_SKIP() << "needs strace, allowed to trace here";
  PutDot("trap '' INT TERM HUP\nexec sleep 600\n");
  const fs::path output = folder / "out";
  const fs::path demoPid = folder / "demo-pid";
  DemoProcess demo(folder.Path(), GraphRun(output, {},
                                           {*strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=setpgid", "-e",
                                            "inject=setpgid:delay_enter=1500000", "/bin/sh", "-c",
                                            "echo $$ > '" + demoPid.string() + "'; exec \"$@\"", "sh"}));
  // The demo's first child is dot's process, made at the first rendering.
  const auto hasAChild = [&demoPid] {
    const std::string pid = ReadBytes(demoPid);
    if (pid.empty()) return false;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(std::stoi(pid)) + "/task", error)) {
      if (!ReadBytes(task.path() / "children").empty()) return true;
    }
    return false;
  };
  bool forked = false;
  for (int i = 0; i < 2000 && !(forked = hasAChild()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(forked) << "the demo never started dot";
  ::kill(std::stoi(ReadBytes(demoPid)), SIGTERM);
  const Finished run = demo.Wait(std::chrono::seconds(20));
  ASSERT_FALSE(run.timedOut) << "the demo waited for dot: " << run.err;
  EXPECT_EQ(run.signal, SIGTERM) << "status " << run.status << ": " << run.err;
  std::istringstream started(ReadBytes(pids));
  for (pid_t pid = 0; started >> pid;) EXPECT_TRUE(Gone(pid)) << "dot " << pid << " lives on";
  EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
}

// A run killed outright (SIGKILL) while dot renders cannot clean up: the
// files that it had finished are already in place, the others are the
// earlier run's, its staging folder is left, and its dot dies with it.
TEST_F(DemoFilesTest, ARunKilledOutrightLeavesWhatItHadFinishedAndNoDot) {
  PutDot("trap '' INT TERM HUP\nexec sleep 600\n");
  const fs::path output = folder / "out";
  PutEarlierFiles(output);
  DemoProcess demo(folder.Path(),
                   {{"-n", "40", "-o", output.string()}, {{"PATH", tools.string() + ":/usr/bin:/bin"}}, {}});
  ASSERT_TRUE(DotStarted()) << "dot never ran";
  demo.Signal(SIGKILL, false);
  const Finished run = demo.Wait(std::chrono::seconds(30));
  EXPECT_EQ(run.signal, SIGKILL);
  const pid_t dot = std::stoi(ReadBytes(pids));
  EXPECT_TRUE(EndsWithin(dot, std::chrono::milliseconds(1000))) << "dot lives on";
  ::kill(dot, SIGKILL);

  const std::map<std::string, std::string> files = FilesOf(output);
  for (const char* name : {"memory-table.txt", "memory-report.tsv"}) {
    EXPECT_EQ(files.at(name).rfind("Total\t", 0), 0u) << name << " is this run's";
  }
  for (const char* name : {"type-graph.dot", "type-graph.svg", "type-graph.png", "DeviceMemLog.csv"}) {
    EXPECT_EQ(files.at(name), Earlier(name)) << name;
  }
  std::set<std::string> left = EntriesOf(output);
  for (const std::string& name : kFiles) left.erase(name);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->rfind(".qdu-demo-", 0), 0u) << *left.begin();
  EXPECT_EQ(left.begin()->size(), std::string(".qdu-demo-XXXXXX").size()) << *left.begin();
}

// A dot that starts a helper of its own, which ignores the interruptions:
// the demo stops dot's whole process group, whether dot is stopped at its
// time limit, by an interruption, or ends by itself and leaves its helper
// behind, which then writes nothing more into the run's files.
TEST_F(DemoFilesTest, WhatDotStartedEndsWithIt) {
  const fs::path helpers = folder / "helper-pids";
  const std::string startHelper = "sh -c \"trap '' INT TERM HUP; exec sleep 600\" </dev/null >/dev/null 2>&1 &\n"
                                  "echo $! >> '" +
                                  helpers.string() + "'\n";
  struct Case {
    const char* name;
    std::string then;  // what dot does after it started its helper
    const char* timeout;
    int signal;  // sent to the demo alone once a helper runs
    int status;  // when no signal ends the run
  };
  const Case cases[] = {
      {"dot hangs until its time limit of 1 s", "exec sleep 600\n", "1", 0, 1},
      {"dot hangs and the demo gets SIGTERM", "exec sleep 600\n", "60", SIGTERM, 0},
      {"dot renders and ends, its helper left running", "echo rendered > \"$3\"\n", "60", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(helpers);
    PutDot(startHelper + c.then);
    const fs::path output = folder / "out";
    DemoProcess demo(folder.Path(), GraphRun(output, {{"QDU_DEMO_DOT_TIMEOUT", c.timeout}}));
    if (c.signal) {
      for (int i = 0; i < 1000 && ReadBytes(helpers).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_FALSE(ReadBytes(helpers).empty()) << "no helper ran";
      demo.Signal(c.signal, false);
    }
    const Finished run = demo.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(run.timedOut) << run.err;
    if (c.signal) {
      EXPECT_EQ(run.signal, c.signal) << run.err;
    } else {
      EXPECT_EQ(run.status, c.status) << run.err;
    }
    std::istringstream started(ReadBytes(helpers));
    int count = 0;
    for (pid_t pid = 0; started >> pid; ++count) {
      EXPECT_TRUE(EndsWithin(pid, std::chrono::milliseconds(1000))) << "dot's helper " << pid << " lives on";
      ::kill(pid, SIGKILL);
    }
    EXPECT_EQ(count, c.signal ? 1 : 2) << "a helper per dot";
  }
}

// A dot that renders one format and fails at the other: the rendering made
// is kept with the graph, and no earlier one is left in the other's place.
TEST_F(DemoFilesTest, ARenderingThatFailsAloneLeavesNoEarlierOneInItsPlace) {
  PutDot("[ \"$1\" = -Tpng ] && exit 3\necho rendered > \"$3\"\n");
  const fs::path output = folder / "out";
  const Finished run = DemoProcess(folder.Path(), GraphRun(output)).Wait();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qdu-demo: dot could not render the type graph as png into " +
                         (output / "type-graph.png").string() + ": it exited with status 3\n");
  EXPECT_EQ(ReadBytes(output / "type-graph.svg"), "rendered\n");
  EXPECT_FALSE(fs::exists(output / "type-graph.png"));
  EXPECT_TRUE(Contains(Summary(run.out), " type-graph.svg ")) << run.out;
}

// An earlier rendering that cannot be removed, here a folder of that name:
// this run's graph is not put beside it, and the earlier graph stays with
// the renderings it had.
TEST_F(DemoFilesTest, AnEarlierRenderingThatCannotBeRemovedKeepsTheNewGraphOut) {
  PutDot("echo rendered > \"$3\"\n");
  const fs::path output = folder / "out";
  const Launch launch = GraphRun(output);
  fs::remove(output / "type-graph.svg");
  fs::create_directories(output / "type-graph.svg");
  std::ofstream(output / "type-graph.svg" / "inside") << "a file";
  const Finished run = DemoProcess(folder.Path(), launch).Wait();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qdu-demo: could not remove " + (output / "type-graph.svg").string() +
                         ", a rendering of an earlier graph: " + std::strerror(EISDIR) +
                         "; this run's type graph is not kept beside it\n");
  EXPECT_EQ(ReadBytes(output / "type-graph.dot"), Earlier("type-graph.dot"));
  EXPECT_EQ(ReadBytes(output / "type-graph.png"), Earlier("type-graph.png"));
  EXPECT_TRUE(fs::exists(output / "type-graph.svg" / "inside"));
  EXPECT_FALSE(Contains(Summary(run.out), "type-graph")) << run.out;
  EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
}

// A signal that the demo was started to ignore, as nohup ignores SIGHUP and
// a shell's background job SIGINT, stays ignored: the run goes to its end,
// and a Ctrl-C to its group does not reach its dot either, which Graphviz's
// dot would answer with what it has drawn so far and a success. The signals
// it was not started to ignore still end it, as cleanly as ever.
TEST_F(DemoFilesTest, ASignalThatTheDemoWasStartedToIgnoreStaysIgnored) {
  if (::access("/usr/bin/dot", X_OK) != 0) GTEST_SKIP() << "needs Graphviz's dot";
  // A dot that takes a second, so that a signal meets the demo in the middle
  // of its run, and that answers SIGINT as Graphviz's does, whatever it was
  // started with: it writes its file cut short and succeeds.
  PutDot(
      "exec perl -e '\n"
      "  my ($at) = grep { $ARGV[$_] eq \"-o\" } 0 .. $#ARGV;\n"
      "  $SIG{INT} = sub { open(my $f, \">\", $ARGV[$at + 1]); print $f \"cut short\\n\"; close $f; exit 0 };\n"
      "  sleep 1;\n"
      "  exec \"/usr/bin/dot\", @ARGV;' -- \"$@\"\n");

  struct Case {
    const char* ignored;  // as the shell's trap names it
    int sent;
    bool group;  // sent to the demo's process group, as a Ctrl-C, else to the demo alone
    bool ends;   // the signal sent ends the run
  };
  const Case cases[] = {
      {"HUP", SIGHUP, false, false},   {"INT", SIGINT, false, false}, {"INT", SIGINT, true, false},
      {"TERM", SIGTERM, false, false}, {"HUP", SIGTERM, false, true}, {"INT", SIGHUP, false, true},
      {"HUP", SIGINT, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("started ignoring SIG") + c.ignored + ", sent " + strsignal(c.sent) +
                 (c.group ? " to its group" : " to it alone"));
    const fs::path output = folder / "out";
    DemoProcess demo(
        folder.Path(),
        GraphRun(output, {}, {"/bin/sh", "-c", std::string("trap '' ") + c.ignored + "; exec \"$@\"", "sh"}));
    ASSERT_TRUE(DotStarted()) << "dot never ran";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // dot's answer to SIGINT is in place
    demo.Signal(c.sent, c.group);
    const Finished run = demo.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(run.timedOut);
    const std::map<std::string, std::string> files = FilesOf(output);
    if (c.ends) {
      EXPECT_EQ(run.signal, c.sent) << run.err;
      for (const char* name : {"type-graph.dot", "type-graph.svg", "type-graph.png"}) {
        EXPECT_EQ(files.at(name), Earlier(name)) << name;
      }
    } else {
      EXPECT_EQ(run.status, 0) << "signal " << run.signal << ": " << run.err;
      EXPECT_TRUE(Contains(files.at("type-graph.svg"), "</svg>")) << files.at("type-graph.svg");
      EXPECT_EQ(files.at("type-graph.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8))
          << files.at("type-graph.png").substr(0, 40);
    }
    EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
    std::istringstream started(ReadBytes(pids));
    for (pid_t pid = 0; started >> pid;) EXPECT_TRUE(Gone(pid)) << "dot " << pid << " lives on";
  }
}

// Two runs into one folder at the same time, again and again: each file is
// whole, from one run or the other (the runs are alike, so both make the
// same files), and both succeed.
TEST_F(DemoFilesTest, TwoRunsAtOnceIntoOneFolderLeaveEachFileWhole) {
  const std::string size = "2000";
  const fs::path reference = folder / "reference";
  const Finished whole = RunDemo(folder.Path(), {"-n", size, "-o", reference.string()});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::map<std::string, std::string> complete = FilesOf(reference);

  const fs::path output = folder / "shared";
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DemoProcess first(folder.Path(), Launch{{"-n", size, "-o", output.string()}, {}, {}});
    DemoProcess second(folder.Path(), Launch{{"-n", size, "-o", output.string()}, {}, {}});
    for (DemoProcess* demo : {&first, &second}) {
      const Finished run = demo->Wait();
      EXPECT_EQ(run.status, 0) << run.err;
    }
    for (const auto& [name, bytes] : FilesOf(output)) EXPECT_TRUE(bytes == complete.at(name)) << name;
    EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end()));
  }
}

// Another user's files of an earlier run in a shared sticky folder, as in
// /tmp: the demo, run as a user of its own, may not replace them. It must say
// so for each, list neither as written and exit 1; the files stay as they
// were, while the files it may write are written.
TEST_F(DemoFilesTest, FilesOfAnotherUserThatCannotBeReplacedAreNamedAndLeftAlone) {
  const std::optional<std::string> setpriv = FindProgram("setpriv");
  if (::geteuid() != 0 || !setpriv) {
    GTEST_SKIP() << "needs root, to give files to another user, and setpriv, to run the demo as one";
  }
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  const fs::path shared = folder / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  constexpr uid_t kOwner = 4242;  // the other user, who wrote the earlier run's files
  const std::vector<std::string> theirs = {"memory-report.tsv", "DeviceMemLog.csv"};
  for (const std::string& name : theirs) {
    std::ofstream(shared / name, std::ios::binary) << Earlier(name);
    ASSERT_EQ(::chown((shared / name).c_str(), kOwner, kOwner), 0);
    fs::permissions(shared / name,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }

  const Finished run = DemoProcess(folder.Path(), {{"-n", "40", "-o", shared.string()},
                                                   {},
                                                   {*setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"}})
                           .Wait();
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string summary = Summary(run.out);
  for (const std::string& name : theirs) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(
        Contains(run.err, "qdu-demo: could not replace " + (shared / name).string() + ": " + std::strerror(EPERM)))
        << run.err;
    EXPECT_FALSE(Contains(summary, " " + name + " ")) << summary;
    EXPECT_EQ(ReadBytes(shared / name), Earlier(name));
    struct stat info;
    ASSERT_EQ(::stat((shared / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOwner);
  }
  EXPECT_TRUE(Contains(summary, " memory-table.txt ")) << summary;
  EXPECT_EQ(ReadBytes(shared / "memory-table.txt").rfind("Total\t", 0), 0u);
  EXPECT_EQ(EntriesOf(shared), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
}

// Files that the file system cannot take: past a file size limit (which any
// user can set), and on a full disk (a tiny file system of a mount
// namespace's own, where one can be made). Each is named with the system's
// reason, is not listed, and leaves the earlier file as it was.
TEST_F(DemoFilesTest, FilesThatCannotBeWrittenAreNamedWithTheReason) {
  const fs::path output = folder / "out";
  const std::optional<std::string> prlimit = FindProgram("prlimit");
  const std::optional<std::string> unshare = FindProgram("unshare");
  const bool ownMounts = unshare && std::system((*unshare + " -m true 2>/dev/null").c_str()) == 0;
  const std::string tooLarge = std::strerror(EFBIG);
  const std::string noSpace = std::strerror(ENOSPC);

  struct Case {
    const char* name;
    bool possible;
    std::vector<std::string> through;
    std::string parts;
    std::map<std::string, std::string> unwritten;  // file, and what the demo says of it
    bool earlierFilesSeen;                         // false where the file system is the namespace's own
    std::string alsoSaid;
  };
  // The scene of 40 objects makes a table and a file report of about 1 KB,
  // a graph of about 7 KB and a log of 1509 bytes.
  const Case cases[] = {
      {"reports past a limit of 200 bytes",
       prlimit.has_value(),
       {prlimit.value_or(""), "--fsize=200"},
       "walk",
       {{"memory-table.txt", tooLarge}, {"memory-report.tsv", tooLarge}},
       true,
       ""},
      {"the graph past a limit of 2000 bytes",
       prlimit.has_value(),
       {prlimit.value_or(""), "--fsize=2000"},
       "graph",
       {{"type-graph.dot", tooLarge}},
       true,
       ""},
      {"the log past a limit of 1000 bytes",
       prlimit.has_value(),
       {prlimit.value_or(""), "--fsize=1000"},
       "log",
       {{"DeviceMemLog.csv", "it holds "}},
       true,
       "QelDebugUtil: cannot write the device memory log "},
      {"a disk with room for the table alone",
       ownMounts,
       {unshare.value_or(""), "-m", "sh", "-c", "mount -t tmpfs -o size=4k tmpfs \"$0\" && exec \"$@\"",
        output.string()},
       "walk,graph",
       {{"memory-report.tsv", noSpace}, {"type-graph.dot", noSpace}},
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.possible) {
      std::printf("[ SKIPPED  ] %s: the tool is missing or not allowed here\n", c.name);
      continue;
    }
    fs::remove_all(output);
    PutEarlierFiles(output);
    const Finished run =
        DemoProcess(folder.Path(), {{"-n", "40", "-p", c.parts, "-o", output.string()}, {}, c.through}).Wait();
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string summary = Summary(run.out);
    for (const auto& [name, said] : c.unwritten) {
      EXPECT_TRUE(Contains(run.err, "qdu-demo: could not write " + (output / name).string() + ": " + said)) << run.err;
      EXPECT_FALSE(Contains(summary, " " + name + " ")) << summary;
      if (c.earlierFilesSeen) {
        EXPECT_EQ(ReadBytes(output / name), Earlier(name)) << name;
      }
    }
    if (!c.alsoSaid.empty()) {
      EXPECT_TRUE(Contains(run.err, c.alsoSaid) && Contains(run.err, tooLarge)) << run.err;
    }
    EXPECT_EQ(EntriesOf(output), std::set<std::string>(kFiles.begin(), kFiles.end())) << "nothing else is left";
  }
}

// --browse finds out first whether a window can be shown at all, and says
// why not before any part runs.
TEST_F(DemoFilesTest, BrowseWithoutADisplayThatOpensStopsBeforeTheParts) {
  const std::string absentX = ":4711";  // no X server of that number here
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X4711"));
  const std::string kNoneNamed = "no display is named (DISPLAY and WAYLAND_DISPLAY are unset or empty)";
  struct Case {
    const char* name;
    Environment env;
    std::string reason;
  };
  const Case cases[] = {
      {"none named", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, kNoneNamed},
      {"none named: both empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, kNoneNamed},
      {"an X display that is not there",
       {{"DISPLAY", absentX}, {"WAYLAND_DISPLAY", std::nullopt}},
       "the display that DISPLAY=':4711' names cannot be opened"},
      {"a Wayland display that is not there",
       {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "qdu-no-such-display"}},
       "the display that WAYLAND_DISPLAY='qdu-no-such-display' names cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path output = folder / "out";
    const Finished run = RunDemo(folder.Path(), {"--browse", "-n", "40", "-o", output.string()}, c.env);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qdu-demo: cannot open the scene browser: " + c.reason + "\n");
    EXPECT_EQ(run.out, "") << "no part ran";
    EXPECT_FALSE(fs::exists(output)) << "nothing was written";
  }
}

}  // namespace
