// The demo host as a user runs it: the built program in a process of its
// own, on a small scene, into a temporary output folder. Its outputs are read
// back from what it printed and wrote, the graph is checked against what
// Graphviz made of it, and bad command lines and output folders are checked
// for their message and exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DemoProcess.h"
#include "demo/SampleScene.h"
#include "support/ReportTable.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace QduTest;

constexpr std::uint64_t kSize = 200;  // objects asked for

// The table as printed: from its total line up to the blank line after it.
std::string PrintedTable(const std::string& out) {
  const std::size_t start = out.find("Total\t");
  if (start == std::string::npos) return "";
  // The table's last line ends in CR LF and the blank line adds a lone LF. The + 2 keeps that CR
  // LF and drops the LF: in "Total\t1\r\n\n" the match is at 7, so 9 characters are returned. If
  // no blank line follows, the rest of the output is taken.
  const std::size_t end = out.find("\r\n\n", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

// Runs the whole demo once before each test, with no parts named, so each test gets fresh outputs
// of all of them. SetUp does not check the result, so the tests assert the exit status before they
// read anything.
class DemoRunTest : public ::testing::Test {
 protected:
  TempFolder folder{"qdu-demo-test"};
  // Built from folder, so it has to be declared after it: members are initialised in order of
  // declaration.
  fs::path output = folder / "out";
  Finished run;
  QduDemo::SampleScene scene{kSize};  // only counted, to know what the walk must record

  void SetUp() override { run = RunDemo(folder.Path(), {"--size", std::to_string(kSize), "--output", output.string()}); }
};

TEST_F(DemoRunTest, PrintsTheTableAndWritesItWithTheFileReport) {
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::string printed = PrintedTable(run.out);
  ASSERT_FALSE(printed.empty()) << run.out;
  const Table table = Parse(printed);
  // The walk must record every object of the scene and every render object. The scene counted here
  // is built from the same size that was passed to the program, so the two totals can be compared.
  EXPECT_EQ(table.total.objects, static_cast<std::int64_t>(scene.ObjectCount() + scene.RenderObjectCount()));
  // The total line has to equal the sum over the type rows in each of the three columns.
  std::int64_t bytes = 0, objects = 0, references = 0;
  for (const auto& [name, row] : table.rows) {
    bytes += row.bytes;
    objects += row.objects;
    references += row.references;
  }
  EXPECT_EQ(bytes, table.total.bytes);
  EXPECT_EQ(objects, table.total.objects);
  EXPECT_EQ(references, table.total.references);
  // Reading from the back in ascending order means descending from the front, and equal neighbours
  // are allowed: 30, 20, 20 passes.
  EXPECT_TRUE(std::is_sorted(table.bytesInOrder.rbegin(), table.bytesInOrder.rend())) << "largest bytes first";
  EXPECT_EQ(table.rows.at("Qel::Objects::ISpatialNode").objects, 1) << "the root";
  // Each group accounts for one tint attribute recorded through this second base. A missing type
  // or base makes at() throw, which also fails the test.
  EXPECT_EQ(table.rows.at("QduDemo::TintAttribute").otherBases.at("Qel::Objects::ImageAttribute"),
            static_cast<std::int64_t>(scene.GroupCount()));

  EXPECT_EQ(ReadBytes(output / "memory-table.txt"), printed) << "the table file holds the table as printed";

  // The file report: the same totals and types, a line per type of name,
  // element size, bytes, objects and references, every line ended by CR LF.
  const std::string report = ReadBytes(output / "memory-report.tsv");
  // Each line ends in CR LF, so splitting leaves an empty piece after the last one. The smallest
  // valid result is therefore two pieces, the total line and that empty one, which is removed
  // before the lines are read.
  std::vector<std::string> lines = Split(report, "\r\n");
  ASSERT_GE(lines.size(), 2u) << report;
  EXPECT_EQ(lines.back(), "");
  lines.pop_back();
  EXPECT_EQ(lines.front(), "Total\t" + std::to_string(table.total.bytes) + "\t" +
                               std::to_string(table.total.objects) + "\t" + std::to_string(table.total.references));
  std::set<std::string> reportTypes;
  // Starts at 1 because the first line is the total, which has four fields and not five.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], "\t");
    ASSERT_EQ(fields.size(), 5u) << lines[i];
    // A type that the printed table does not have makes at() throw, so the report cannot name an
    // unknown type.
    const Row& row = table.rows.at(fields[0]);
    EXPECT_EQ(fields[2], std::to_string(row.bytes)) << lines[i];
    EXPECT_EQ(fields[3], std::to_string(row.objects)) << lines[i];
    EXPECT_EQ(fields[4], std::to_string(row.references)) << lines[i];
    reportTypes.insert(fields[0]);
  }
  // Every name in the report is known from the lookups above, so equal sizes mean that no type of
  // the table is missing from it.
  EXPECT_EQ(reportTypes.size(), table.rows.size());
}

TEST_F(DemoRunTest, WritesTheTypeGraphThatDotRenders) {
  ASSERT_EQ(run.status, 0) << run.err;
  const Table table = Parse(PrintedTable(run.out));

  const std::string dot = ReadBytes(output / "type-graph.dot");
  // A reverse search limited to position 0 matches only at the start of the text, so this tests
  // for a prefix.
  EXPECT_EQ(dot.rfind("digraph \"Type Graph\" {\r\n", 0), 0u) << dot.substr(0, 80);

  // The SVG that dot made: one node per type of the table, titled with the
  // node's name: the type's name as the graph escapes it for a record label,
  // then as SVG escapes that.
  const std::string svg = ReadBytes(output / "type-graph.svg");
  ASSERT_TRUE(Contains(svg, "<svg") && Contains(svg, "</svg>")) << svg.substr(0, 200);
  std::size_t nodes = 0;
  // Advancing by one after each match keeps the search from finding the same node again.
  for (std::size_t at = 0; (at = svg.find("class=\"node\"", at)) != std::string::npos; ++at) ++nodes;
  EXPECT_EQ(nodes, table.rows.size());
  for (const auto& [name, row] : table.rows) {
    std::string escaped;
    // An angle bracket gains a backslash for the record label and then turns into its SVG entity,
    // while the backslash passes through unchanged. Other characters are copied as they are.
    for (char c : name) escaped += c == '<' ? "\\&lt;" : c == '>' ? "\\&gt;" : std::string(1, c);
    // The enclosing title tags make the whole name match, so a type whose name is only part of a
    // longer one is not taken as found.
    EXPECT_TRUE(Contains(svg, "<title>" + escaped + "</title>")) << name;
  }

  // The PNG: its signature, then an image header with a size.
  const std::string png = ReadBytes(output / "type-graph.png");
  // 24 bytes cover the signature (8), the header chunk's length (4) and type (4), and the width
  // and height (4 each), which is all that is read below.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // The detour through unsigned char keeps a byte of 0x80 or more from being sign-extended, which
  // would set the upper bits of the combined number.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
  // PNG stores numbers with the highest byte first: the bytes 0, 0, 1, 44 give 256 + 44 = 300.
  EXPECT_GT((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 100u) << "width";
  EXPECT_GT((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23), 10u) << "height";
}

TEST_F(DemoRunTest, LogsFramesOfResourcesThatComeAndGo) {
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path log = output / "DeviceMemLog.csv";
  EXPECT_TRUE(Contains(run.out, log.string())) << "says where the log is";

  std::vector<std::string> lines = Split(ReadBytes(log), "\r\n");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "");
  lines.pop_back();
  EXPECT_EQ(lines.front(), " Resource Type, Create or Release, Size(KB), Used Device Memory(MB), Pressure, ,FrameTime");
  // The two frame counters also serve as the number expected next, so they reach 5 only if frames
  // 0 to 4 appear in that order; a skipped frame stops the count.
  int starts = 0, ends = 0, creates = 0, releases = 0;
  for (const std::string& line : lines) {
    if (Contains(line, "FC_Start " + std::to_string(starts))) ++starts;
    if (Contains(line, "FC_End " + std::to_string(ends))) {
      ++ends;
      // The comma and space in front and the comma behind pin the whole field, so 116.00 would not
      // pass for 16.00.
      EXPECT_TRUE(Contains(line, ", 16.00,")) << "a frame of 16 ms: " << line;
    }
    // The plus sign keeps the heading line, which also contains the word Create, out of the count.
    if (Contains(line, ", Create, +")) ++creates;
    if (Contains(line, ", Release, -")) ++releases;
  }
  EXPECT_EQ(starts, 5);
  EXPECT_EQ(ends, 5);
  EXPECT_GT(creates, 0);
  EXPECT_EQ(creates, releases) << "every resource is released by the last frame";
  EXPECT_TRUE(Contains(lines.back(), ", 0.00, 0.000000, FC_End 4,")) << "nothing in use at the end: " << lines.back();
}

TEST_F(DemoRunTest, ListsEveryFileItWrote) {
  ASSERT_EQ(run.status, 0) << run.err;
  const std::set<std::string> expected = {"memory-table.txt", "memory-report.tsv", "type-graph.dot",
                                          "type-graph.svg",   "type-graph.png",    "DeviceMemLog.csv"};
  std::set<std::string> found;
  // Comparing whole sets catches a missing file as well as one left over, such as an intermediate
  // file.
  for (const auto& entry : fs::directory_iterator(output)) found.insert(entry.path().filename().string());
  EXPECT_EQ(found, expected) << "and nothing else is left in the folder";
  // The search runs from the end, so the summary is the last such passage in the output. If it is
  // absent, substr throws and the test fails.
  const std::string summary = run.out.substr(run.out.rfind("Wrote to the output folder"));
  for (const std::string& name : expected) EXPECT_TRUE(Contains(summary, "  " + name + " ")) << name;
}

// ---- Parts, help and failures. ------------------------------------------------

class DemoCommandTest : public ::testing::Test {
 protected:
  TempFolder folder{"qdu-demo-test"};
};

TEST_F(DemoCommandTest, RunsOnlyThePartsAskedFor) {
  struct Case {
    const char* parts;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"log", {"DeviceMemLog.csv"}},
      {"walk", {"memory-table.txt", "memory-report.tsv"}},
      {"graph", {"type-graph.dot", "type-graph.svg", "type-graph.png"}},
      {"graph,walk", {"memory-table.txt", "memory-report.tsv", "type-graph.dot", "type-graph.svg", "type-graph.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    // Each case writes to a folder of its own, so files from an earlier case cannot hide a missing
    // one or count as extra.
    const fs::path output = folder / (std::string("out-") + c.parts);
    // The logger is made once per process, so each run is a process of its own anyway.
    const Finished run = RunDemo(folder.Path(), {"-n", "40", "-p", c.parts, "-o", output.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(output)) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, c.files);
    // The table file stands for the walk part: the table must be printed when that part ran and
    // must not appear otherwise.
    EXPECT_EQ(Contains(run.out, "Total\t"), c.files.count("memory-table.txt") == 1) << "the table is printed";
  }
}

// Without dot the graph part still does its work, the graph, and says on the
// standard error what it did not render. An earlier run's renderings, of
// another graph, are not left beside it.
TEST_F(DemoCommandTest, WithoutDotOnPathWritesTheGraphAndSaysItWasNotRendered) {
  const fs::path empty = folder / "no-tools";
  fs::create_directories(empty);
  const fs::path output = folder / "out";
  fs::create_directories(output);
  for (const char* name : {"type-graph.svg", "type-graph.png"}) std::ofstream(output / name) << "an earlier graph";
  const Finished run =
      RunDemo(folder.Path(), {"-n", "40", "-p", "graph", "-o", output.string()}, {{"PATH", empty.string()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "qdu-demo: Graphviz's dot is not on PATH, so the type graph was not rendered as svg or png: "
                     "install the Debian package graphviz, or render " +
                         (output / "type-graph.dot").string() + " yourself\n");
  EXPECT_EQ(ReadBytes(output / "type-graph.dot").rfind("digraph \"Type Graph\" {\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(output / "type-graph.svg"));
  EXPECT_FALSE(fs::exists(output / "type-graph.png"));
}

TEST_F(DemoCommandTest, HelpListsTheOptionsAndParts) {
  const Finished run = RunDemo(folder.Path(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: qdu-demo [options]", 0), 0u) << run.out;
  for (const char* word : {"--size N", "--output DIR", "--parts LIST", "--help", "walk", "graph", "log",
                           "1 when", "the standard output cannot be written", "2 for a bad option"}) {
    EXPECT_TRUE(Contains(run.out, word)) << word;
  }
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(folder.Empty()) << "help writes nothing";
}

TEST_F(DemoCommandTest, ABadCommandLineIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--"}, "unknown option '--'"},
      {{"scene"}, "unexpected argument 'scene'"},
      {{"--size"}, "option '--size' needs a value"},
      {{"--size", "0"}, "the scene size must be a whole number from 1 to 10000000, not '0'"},
      {{"--size=10000001"}, "not '10000001'"},
      {{"-n", "-5"}, "not '-5'"},
      {{"-n", "1e6"}, "not '1e6'"},
      {{"-n", "99999999999999999999999"}, "not '99999999999999999999999'"},
      // 2^64 + 1 and 2^64 + 40, which would wrap to sizes that are allowed.
      {{"-n", "18446744073709551617"}, "not '18446744073709551617'"},
      {{"-n", "18446744073709551656"}, "not '18446744073709551656'"},
      {{"--output="}, "the output folder must not be empty"},
      {{"--parts", "walk,browse"}, "unknown part 'browse' in 'walk,browse'"},
      {{"--parts="}, "unknown part ''"},
      {{"--help=yes"}, "option '--help' takes no value"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const Finished run = RunDemo(folder.Path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("qdu-demo: ", 0), 0u) << run.err;
    EXPECT_TRUE(Contains(run.err, c.reason)) << run.err;
    EXPECT_TRUE(Contains(run.err, "Try 'qdu-demo --help'")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder.Empty()) << "nothing is written, not even the default output folder";
  }
}

TEST_F(DemoCommandTest, AnOutputFolderThatCannotBeCreatedIsRefused) {
  const fs::path file = folder / "a-file";
  { std::ofstream(file) << "not a folder"; }
  const fs::path loop = folder / "loop";
  fs::create_symlink("loop", loop);
  struct Case {
    fs::path output;
    std::string reason;
    std::vector<std::string> through;
  };
  const Case cases[] = {
      {file / "out", "cannot create the output folder", {}},
      {file, "exists and is not a folder", {}},
      {loop / "out", "cannot create the output folder '" + (loop / "out").string() + "': " + std::strerror(ELOOP), {}},
      // Run in a folder that was removed: a relative path leads nowhere.
      {"out",
       "cannot create the output folder 'out': " + std::string(std::strerror(ENOENT)),
       {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$@\"", "sh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.string());
    const Finished run = DemoProcess(folder.Path(), {{"-n", "40", "-o", c.output.string()}, {}, c.through}).Wait();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "qdu-demo: ")) << run.err;
    EXPECT_TRUE(Contains(run.err, c.reason)) << run.err;
    EXPECT_TRUE(Contains(run.err, c.output.string())) << run.err;
    EXPECT_FALSE(Contains(run.out, "Total\t")) << "no part ran";
  }
}

TEST_F(DemoCommandTest, AnOutputFolderThatCannotBeWrittenIsRefused) {
  // A folder without write permission stops anyone but root; root is stopped
  // by a file system that refuses new files, such as sysfs.
  fs::path output = folder / "read-only";
  // Permission bits do not hold back root, so the case needs another folder when the tests run as
  // root.
  if (::geteuid() == 0) {
    output = "/sys";
    const fs::path probe = output / "qdu-demo-probe";
    // O_EXCL makes the call fail if the name already exists, so the unlink below can remove only a
    // file that this probe created.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      GTEST_SKIP() << "running as root and /sys takes new files: no folder here refuses writes";
    }
  } else {
    fs::create_directories(output);
    // Replaces all permission bits: the owner can still enter and list the folder but cannot
    // create files in it. The folder therefore exists and is a folder, and only writing to it
    // fails.
    fs::permissions(output, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const Finished run = RunDemo(folder.Path(), {"-n", "40", "-o", output.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "qdu-demo: cannot write to the output folder '" + output.string() + "'")) << run.err;
  // The refusal has to come before the walk, or the table would already have been printed.
  EXPECT_FALSE(Contains(run.out, "Total\t")) << "no part ran";
  // Only the folder made here gets its permissions back; as root the path is /sys, which was left
  // unchanged.
  if (::geteuid() != 0) fs::permissions(output, fs::perms::owner_all);
}

// A size is a whole number however many zeros lead it: the scene of
// "0000000040" is the scene of 40.
TEST_F(DemoCommandTest, ASizeIsReadAsAWholeNumberWithAnyLeadingZeros) {
  const std::string expected = "Sample scene: " + std::to_string(QduDemo::SampleScene(40).GroupCount()) + " groups";
  for (const char* size : {"040", "0000000040", "000000000000000000000040"}) {
    SCOPED_TRACE(size);
    const Finished run = RunDemo(folder.Path(), {"-n", size, "-p", "walk", "-o", (folder / "out").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out.substr(0, 80);
  }
}

// QDU_DEMO_DOT_TIMEOUT: a limit of any number of seconds, however large, lets
// a dot that takes more than the least of them finish; a value that is not a
// number of seconds is refused before any part runs, like a bad option; an
// empty one is no setting.
TEST_F(DemoCommandTest, TheLimitForDotIsAWholeNumberOfSeconds) {
  if (::access("/usr/bin/dot", X_OK) != 0) GTEST_SKIP() << "needs Graphviz's dot";
  const fs::path tools = folder / "tools";
  fs::create_directories(tools);
  std::ofstream(tools / "dot") << "#!/bin/sh\nsleep 1.2\nexec /usr/bin/dot \"$@\"\n";
  fs::permissions(tools / "dot", fs::perms::owner_all);
  struct Case {
    const char* value;
    bool accepted;
  };
  const Case cases[] = {
      {"60", true},
      {"9223372036854775807", true},
      {"99999999999999999999", true},
      // 2^64 and 2^64 + 1, which would wrap to 0 and to a limit of 1 s.
      {"18446744073709551616", true},
      {"18446744073709551617", true},
      {"", true},
      {"abc", false},
      {"0", false},
      {"-5", false},
      {"1.5", false},
      {"10s", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("QDU_DEMO_DOT_TIMEOUT='") + c.value + "'");
    const fs::path output = folder / "out";
    fs::remove_all(output);
    const Finished run = RunDemo(folder.Path(), {"-n", "40", "-p", "graph", "-o", output.string()},
                                 {{"QDU_DEMO_DOT_TIMEOUT", c.value}, {"PATH", tools.string() + ":/usr/bin:/bin"}});
    if (c.accepted) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(fs::exists(output / "type-graph.svg") && fs::exists(output / "type-graph.png"));
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, std::string("qdu-demo: QDU_DEMO_DOT_TIMEOUT must be a whole number of seconds from 1, not '") +
                             c.value + "'\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(EntriesOf(folder.Path()), std::set<std::string>{"tools"}) << "no part ran";
    }
  }
}

// The table and the list of files go to the standard output: when that
// cannot be written (a full disk, a pipe that no one reads), the run did not
// do its work, and says so. It ends as any run ends: what it wrote is in
// place, and its staging folder is gone. The log part writes to the
// standard output before its files are in place.
TEST_F(DemoCommandTest, AStandardOutputThatCannotBeWrittenIsAFailure) {
  struct Lost {
    const char* name;
    std::vector<std::string> through;
    bool unread;
    int error;
  };
  const Lost losses[] = {
      {"a full disk", {"/bin/sh", "-c", "exec \"$@\" >/dev/full", "sh"}, false, ENOSPC},
      {"a pipe that no one reads", {}, true, EPIPE},
  };
  const fs::path output = folder / "out";
  const std::vector<std::vector<std::string>> commands = {
      {"-n", "40", "-p", "walk,log", "-o", output.string()},
      {"--help"},
  };
  for (const Lost& lost : losses) {
    for (const auto& args : commands) {
      SCOPED_TRACE(std::string(lost.name) + ", " + args.front());
      fs::remove_all(output);
      Launch launch{args, {}, lost.through};
      launch.outputUnread = lost.unread;
      const Finished run = DemoProcess(folder.Path(), launch).Wait();
      EXPECT_EQ(run.status, 1) << "signal " << run.signal;
      EXPECT_EQ(run.err, "qdu-demo: could not write the standard output: " + std::string(std::strerror(lost.error)) +
                             "\n");
      if (args.front() != "--help") {
        EXPECT_EQ(EntriesOf(output),
                  (std::set<std::string>{"memory-table.txt", "memory-report.tsv", "DeviceMemLog.csv"}));
      }
    }
  }
}

// The output folder's path goes as the system goes along it, a name at a
// time: after a symbolic link, ".." is the parent of the link's target, also
// of a target that does not exist yet, which is then made. The folder is
// where realpath, which we did not write, says it is.
TEST_F(DemoCommandTest, TheOutputFolderIsWhereTheSystemResolvesItsPath) {
  fs::create_directories(folder / "a" / "b");
  fs::create_symlink("a/b", folder / "link");
  fs::create_symlink("a/missing/c", folder / "dangling");
  fs::create_symlink(folder / "dangling", folder / "to-dangling");
  for (const char* output :
       {"link/../out", "link/out", "link/..", "./link/./out/", "dangling/../out", "dangling", "to-dangling/d/../e"}) {
    SCOPED_TRACE(output);
    std::string resolved;
    {
      const std::string command = "cd '" + folder.Path().string() + "' && realpath -m -- '" + output + "'";
      std::FILE* realpath = ::popen(command.c_str(), "r");
      ASSERT_TRUE(realpath);
      char line[4096];
      if (std::fgets(line, sizeof line, realpath)) resolved = line;
      ASSERT_EQ(::pclose(realpath), 0) << "realpath failed";
      ASSERT_FALSE(resolved.empty());
      resolved.pop_back();  // its line end
    }
    const Finished run = RunDemo(folder.Path(), {"-n", "40", "-p", "walk", "-o", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(fs::path(resolved) / "memory-table.txt").rfind("Total\t", 0), 0u) << resolved;
    EXPECT_TRUE(Contains(run.out, "Wrote to the output folder " + resolved + ":\n")) << run.out;
    fs::remove(fs::path(resolved) / "memory-table.txt");
    fs::remove(fs::path(resolved) / "memory-report.tsv");
  }
  EXPECT_FALSE(fs::exists(folder / "out")) << "where the text alone leads";
}

// The library takes its paths as wide text, into which only UTF-8 file names
// go whole: a folder named otherwise is refused before anything is written,
// whether it is named on the command line or is the folder the demo runs in,
// rather than having the files written into a folder of another name.
TEST_F(DemoCommandTest, AnOutputFolderWhosePathIsNotUtf8IsRefused) {
  const fs::path latin1 = folder / "caf\xe9";
  fs::create_directories(latin1);
  struct Case {
    const char* name;
    fs::path runIn;
    std::string output;
    fs::path absolute;
  };
  const Case cases[] = {
      {"named", folder.Path(), (folder / "out\xe9").string(), folder / "out\xe9"},
      {"below the folder it runs in", latin1, "out", latin1 / "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished run = RunDemo(c.runIn, {"-n", "40", "-o", c.output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qdu-demo: the output folder's path '" + c.absolute.string() +
                           "' is not UTF-8 text, which the library's file paths must be\n");
    EXPECT_EQ(run.out, "") << "no part ran";
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder.Path())) entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, std::set<std::string>{"caf\xe9"}) << "nothing was made";
    EXPECT_TRUE(fs::is_empty(latin1));
  }

  // Its neighbour: a name of UTF-8 text beyond ASCII, with blanks.
  const fs::path accented = folder / "r\xc3\xa9sum\xc3\xa9 \xc3\xbc";
  const Finished run = RunDemo(folder.Path(), {"-n", "40", "-o", accented.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : {"memory-table.txt", "memory-report.tsv", "type-graph.dot", "DeviceMemLog.csv"}) {
    EXPECT_TRUE(fs::exists(accented / name)) << name;
  }
}

}  // namespace
