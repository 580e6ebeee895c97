// The table report and the report file of RecordMemory, read back as text and
// as the bytes stored on disk.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QelObjects/Strings.h"
#include "recorder/RecordMemory.h"
#include "support/FailingClose.h"
#include "support/TempFolder.h"

using Qel::Objects::KString;
using Qel::Utilities::RecordMemory;

namespace {

std::string Table(const RecordMemory& r) { return r.GetResults().GetBuffer(); }

KString PathOf(const std::filesystem::path& path) { return KString(path.wstring().c_str()); }

// The recorder of the file writer's tests: one object of type T, 3 bytes;
// and the file report that it writes.
struct OneObjectRecorder : RecordMemory {
  OneObjectRecorder() { RecordObject("T", "T", 3, 1, true); }
};
constexpr const char* kOneObjectReport = "Total\t3\t1\t1\r\nT\t1\t3\t1\t1\r\n";

std::set<std::string> EntriesOf(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs `work` in a child process and answers the status it exits with: what
// `work` answers, -1 when the child could not run or a signal ended it.
template <class Work>
int RunInChild(Work work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(work());
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The unprivileged user that tests run as when they run as root, to meet
// files that the process may not replace.
constexpr uid_t kNobody = 65534;
// The exit status of RunUnprivileged when that user cannot reach the folder.
constexpr int kUnreachable = 77;

// Runs `work` in a child process, as "nobody" when this process is root (else
// as this user), and answers the status it exits with: what `work` answers,
// kUnreachable when the user cannot reach `folder` (a temporary folder under
// a private one), -1 when the child could not run.
template <class Work>
int RunUnprivileged(const std::filesystem::path& folder, Work work) {
  constexpr int kCannotDrop = 255;
  const int status = RunInChild([&] {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      return kCannotDrop;
    }
    return ::access(folder.c_str(), X_OK) != 0 ? kUnreachable : work();
  });
  return status == kCannotDrop ? -1 : status;
}

// A folder for each case of a test whose writers RunUnprivileged runs, under
// a temporary folder that the unprivileged user may pass through.
class CaseFolders {
 public:
  CaseFolders() {
    std::filesystem::permissions(mTop.Path(),
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  }
  std::filesystem::path Next() {
    const std::filesystem::path folder = mTop / ("case-" + std::to_string(mCount++));
    std::filesystem::create_directory(folder);
    return folder;
  }

 private:
  QduTest::TempFolder mTop{"qdu-reports"};
  int mCount = 0;
};

// Checks that the file at `path` is still the one that `before` describes,
// holding `bytes`: not replaced, not written.
void ExpectAsItWas(const std::filesystem::path& path, const struct stat& before, const std::string& bytes) {
  EXPECT_EQ(QduTest::ReadBytes(path), bytes);
  struct stat now {};
  ASSERT_EQ(::stat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, before.st_ino) << "replaced";
  EXPECT_EQ(now.st_uid, before.st_uid);
  EXPECT_EQ(now.st_gid, before.st_gid);
  EXPECT_EQ(now.st_mode, before.st_mode);
}

TEST(ReportsTest, EmptyRecorderGivesTheTotalLineAlone) {
  RecordMemory r;
  EXPECT_EQ(Table(r), "Total\t0\t0\t0\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "empty.txt";
  EXPECT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t0\t0\t0\r\n");
}

struct Record {
  const char* type;
  const char* base;
  std::uint64_t size;
  bool first;
};

TEST(ReportsTest, TableOfRecordedTypes) {
  // Base entries are read from the last index to the first. With 41 buckets
  // the string hash puts "A" (98) in bucket 16, "B" (99) in 17 and "T" (117)
  // in 35, so the index order is A, B, T and the base lines come B, then A.
  const struct {
    const char* name;
    std::vector<Record> records;
    const char* table;
  } cases[] = {
      {"largest bytes first; repeated visits count only references",
       {{"Small", "Small", 10, true},
        {"Large", "Large", 300, true},
        {"Large", "Large", 200, true},
        {"Seen", "Seen", 99, false},
        {"Seen", "Seen", 99, false}},
       "Total\t510\t3\t5\r\n"
       "Large\t500\t2\t2\r\n"
       "Small\t10\t1\t1\r\n"
       "Seen\t0\t0\t2\r\n"},
      {"bytes compare unsigned and print signed",
       {{"One", "One", 1, true}, {"Huge", "Huge", std::uint64_t{1} << 63, true}},
       "Total\t-9223372036854775807\t2\t2\r\n"
       "Huge\t-9223372036854775808\t1\t1\r\n"
       "One\t1\t1\t1\r\n"},
      {"other static names follow the row, then stand under the fifth column",
       {{"T", "T", 100, true},
        {"T", "A", 50, true},
        {"T", "A", 0, false},
        {"T", "B", 30, true},
        {"T", "B", 30, true},
        {"U", "U", 5, true},   // only its own name: no base lines
        {"V", "A", 1, true}},  // never reached through its own name
       "Total\t216\t6\t7\r\n"
       "T\t210\t4\t5\tB\t2\r\n"
       "\t\t\t\tA\t1\r\n"
       "U\t5\t1\t1\r\n"
       "V\t1\t1\t1\tA\t1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordMemory r;
    for (const Record& record : c.records) r.RecordObject(record.type, record.base, record.size, 1, record.first);
    EXPECT_EQ(Table(r), c.table);
  }
}

TEST(ReportsTest, ARecordThatCouldNotBeCreatedIsATypeWithoutEntries) {
  RecordMemory r;
  r.RecordObject("Kept", "Other", 8, 8, true);
  r.mTypes.FindOrInsert("Broken", nullptr);  // what the map keeps when new TypeData raised
  EXPECT_EQ(Table(r),
            "Total\t8\t1\t1\r\n"
            "Kept\t8\t1\t1\tOther\t1\r\n"
            "Broken\t0\t0\t0\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "broken.txt";
  EXPECT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path),
            "Total\t8\t1\t1\r\n"
            "Kept\t8\t8\t1\t1\r\n"
            "Broken\t0\t0\t0\t0\r\n");
}

TEST(ReportsTest, FileHoldsTheElementSizeOfTheFirstBaseEntryAndNoBaseLines) {
  // As above, "A" lies before "B" in index order.
  RecordMemory r;
  r.RecordObject("T", "A", 0, 64, false);  // index 0 never had a first visit: 0
  r.RecordObject("T", "B", 40, 8, true);
  r.RecordObject("U", "A", 10, 4, true);   // index 0's size, not the latest one
  r.RecordObject("U", "B", 20, 16, true);

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "nested" / "deeper" / "report.txt";  // folders made on the way
  ASSERT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path),
            "Total\t70\t3\t4\r\n"
            "T\t0\t40\t1\t2\r\n"
            "U\t4\t30\t2\t2\r\n");

  // Writing again truncates what was there.
  RecordMemory empty;
  ASSERT_TRUE(empty.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t0\t0\t0\r\n");
}

// Runs the rest of a scope with another current folder, where files of
// relative paths land.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : mBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(mBefore); }

 private:
  std::filesystem::path mBefore;
};

TEST(ReportsTest, NullPathAnswersFalseAndWritesNothing) {
  RecordMemory r;
  r.RecordObject("T", "T", 1, 1, true);
  QduTest::TempFolder folder("qdu-reports");
  {
    CurrentFolder inside(folder.Path());
    errno = 0;
    EXPECT_FALSE(r.DumpResultsToFile(KString()));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_TRUE(folder.Empty());
}

// Where the report cannot go, the answer is false and errno says why, and
// nothing is left of the attempt.
TEST(ReportsTest, AReportThatCannotBeWrittenAnswersFalseWithTheReason) {
  namespace fs = std::filesystem;
  RecordMemory r;
  r.RecordObject("T", "T", 1, 1, true);
  QduTest::TempFolder folder("qdu-reports");
  const auto blocker = folder / "plain-file";
  { std::ofstream(blocker) << "x"; }
  const auto aFolder = folder / "a-folder";
  fs::create_directory(aFolder);
  // A folder that takes no new files: its permissions stop anyone but root,
  // and sysfs stops root.
  fs::path closed = "/sys";
  if (::geteuid() != 0) {
    closed = folder / "closed";
    fs::create_directory(closed);
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  }

  struct Case {
    const char* name;
    fs::path path;
    int error;
  };
  const Case cases[] = {
      {"its folder cannot be made under a file", blocker / "report.txt", ENOTDIR},
      {"nor two levels under it", blocker / "deeper" / "report.txt", ENOTDIR},
      {"the path is a folder", aFolder, EISDIR},
      {"a folder that takes no new files", closed / "qdu-report.txt", EACCES},
      {"a full disk", "/dev/full", ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_FALSE(r.DumpResultsToFile(PathOf(c.path)));
    EXPECT_EQ(errno, c.error) << std::strerror(errno);
  }
  EXPECT_EQ(QduTest::ReadBytes(blocker), "x");
  EXPECT_TRUE(fs::is_empty(aFolder));
  std::set<std::string> expected = {"plain-file", "a-folder"};
  if (::geteuid() != 0) {
    EXPECT_TRUE(fs::is_empty(closed));
    fs::permissions(closed, fs::perms::owner_all);
    expected.insert("closed");
  }
  EXPECT_EQ(EntriesOf(folder.Path()), expected) << "nothing else is left";
}

// A write that fails part of the way through, as on a disk that fills up
// (here a file size limit, which any user may set), or a close that fails, as
// where the file system stores the bytes only then: the earlier report stays
// whole, a report that had no earlier file leaves none, and nothing else is
// left, whether the path names the file or a link to it. The answer is false
// with the first failure's reason.
TEST(ReportsTest, AWriteThatFailsHalfWayLeavesTheEarlierFileWhole) {
  namespace fs = std::filesystem;
  RecordMemory r;
  const std::string name(300, 'n');
  r.RecordObject(name.c_str(), name.c_str(), 1, 1, true);
  const std::string earlier = "the earlier report\r\n";
  struct Case {
    const char* name;
    bool earlierFile;  // else the report is the file's first
    const char* link;  // the path given, a link to report.txt; null: report.txt itself
    bool sizeLimit;    // a file size limit that the report outgrows
    int closeError;    // what a close in the folder answers; 0: closes succeed
    int error;         // the answer's errno
    bool closesAbove = false;  // the closes that fail are those in the folder's own folder, the folder's too
  };
  const Case cases[] = {
      {"a file replaced", true, nullptr, true, 0, EFBIG},
      {"a first file", false, nullptr, true, 0, EFBIG},
      {"a file replaced through a link", true, "link", true, 0, EFBIG},
      {"a first file through a link", false, "link", true, 0, EFBIG},
      {"a file replaced whose close fails", true, nullptr, false, EIO, EIO},
      {"a first file whose close fails", false, nullptr, false, EIO, EIO},
      {"a write and then the close fail: the write's reason", true, nullptr, true, EIO, EFBIG},
      {"a write and then every close, the folder's too, fail: the write's reason", true, nullptr, true, EIO, EFBIG,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QduTest::TempFolder folder("qdu-reports");
    const auto path = folder / "report.txt";
    std::set<std::string> left;
    if (c.earlierFile) {
      std::ofstream(path, std::ios::binary) << earlier;
      left.insert("report.txt");
    }
    if (c.link) {
      fs::create_symlink("report.txt", folder / c.link);
      left.insert(c.link);
    }

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 100;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    std::optional<QduTest::FailingClose> closes;
    if (c.closeError) closes.emplace(c.closesAbove ? folder.Path().parent_path() : folder.Path(), c.closeError);
    if (c.sizeLimit) {
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const bool written = r.DumpResultsToFile(PathOf(c.link ? folder / c.link : path));
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &before);
    closes.reset();
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, c.error) << std::strerror(error);
    if (c.earlierFile) {
      EXPECT_EQ(QduTest::ReadBytes(path), earlier);
    }
    EXPECT_EQ(EntriesOf(folder.Path()), left);
  }
}

// The report replaces what the path names as a write would: a file's own
// permissions stay, a link stays a link and its file gets the report, and a
// device is written, never replaced. A file with another name (a hard link)
// is replaced too, and the other name keeps the earlier file.
TEST(ReportsTest, TheReportReplacesTheFileThatThePathNames) {
  namespace fs = std::filesystem;
  OneObjectRecorder r;
  const std::string report = kOneObjectReport;
  QduTest::TempFolder folder("qdu-reports");
  const auto file = folder / "own-permissions.txt";
  { std::ofstream(file) << "an earlier, longer report than this one will be\n"; }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto linked = folder / "linked.txt";
  { std::ofstream(linked) << "earlier"; }
  fs::create_symlink(linked, folder / "link");
  fs::create_symlink(folder / "not-yet.txt", folder / "link-to-nothing");
  const auto named = folder / "named-twice.txt";
  { std::ofstream(named) << "earlier"; }
  fs::create_hard_link(named, folder / "other-name.txt");

  ASSERT_TRUE(r.DumpResultsToFile(PathOf(file)));
  EXPECT_EQ(QduTest::ReadBytes(file), report);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(r.DumpResultsToFile(PathOf(folder / "link")));
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(QduTest::ReadBytes(linked), report);

  ASSERT_TRUE(r.DumpResultsToFile(PathOf(folder / "link-to-nothing")));
  EXPECT_TRUE(fs::is_symlink(folder / "link-to-nothing"));
  EXPECT_EQ(QduTest::ReadBytes(folder / "not-yet.txt"), report);

  ASSERT_TRUE(r.DumpResultsToFile(PathOf(named)));
  EXPECT_EQ(QduTest::ReadBytes(named), report);
  EXPECT_EQ(QduTest::ReadBytes(folder / "other-name.txt"), "earlier");
  EXPECT_EQ(fs::hard_link_count(named), 1u);

  ASSERT_TRUE(r.DumpResultsToFile(PathOf("/dev/null")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A path just within the system's limit, which the new file's longer name
  // beside it would pass, is written as it is new and replaced once there.
  // Its file's name is short enough that the new file's is longer.
  fs::path deep = folder / "deep";
  const std::size_t kMost = PATH_MAX - 1, kName = 100;
  while (deep.string().size() + 1 + 200 + 1 + kName < kMost) deep /= std::string(200, 'd');
  if (deep.string().size() + 1 + 1 + kName < kMost) deep /= std::string(kMost - kName - 2 - deep.string().size(), 'e');
  fs::create_directories(deep);
  const auto longest = deep / std::string(kMost - 1 - deep.string().size(), 'f');
  ASSERT_EQ(longest.string().size(), PATH_MAX - 1u);
  for (const char* earlier : {"", "earlier"}) {
    SCOPED_TRACE(*earlier ? "replaced" : "new");
    if (*earlier) std::ofstream(longest) << earlier;
    ASSERT_TRUE(r.DumpResultsToFile(PathOf(longest))) << std::strerror(errno);
    EXPECT_EQ(QduTest::ReadBytes(longest), report);
    EXPECT_EQ(EntriesOf(deep), std::set<std::string>{longest.filename().string()});
  }

  EXPECT_EQ(EntriesOf(folder.Path()),
            (std::set<std::string>{"own-permissions.txt", "linked.txt", "link", "link-to-nothing", "not-yet.txt",
                                   "named-twice.txt", "other-name.txt", "deep"}));
}

// A link of the system's own, which names a process's open file rather than
// a path (/dev/stdout, /dev/fd/N, /proc/self/fd/N lead to one), is written
// through as an open writes it: a pipe gets the report, and a file open on
// that descriptor gets it in place, so that what the process writes on the
// descriptor afterwards still goes to that file. Each case runs in a child
// whose standard output is the pipe or the file (and whose current folder is
// /proc/self/fd for the path "1").
TEST(ReportsTest, ALinkToAnOpenFileIsWrittenThroughInPlace) {
  OneObjectRecorder r;
  const std::string report = kOneObjectReport;
  const char* const paths[] = {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "1"};
  for (const std::string path : paths) {
    for (const bool pipe : {true, false}) {
      SCOPED_TRACE(path + (pipe ? ", a pipe" : ", a file open for appending"));
      QduTest::TempFolder folder("qdu-reports");
      const auto file = folder / "output.txt";
      { std::ofstream(file, std::ios::binary) << "earlier output\n"; }
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      int ends[2] = {-1, -1};
      if (pipe) {
        ASSERT_EQ(::pipe(ends), 0);
      } else {
        ends[1] = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(ends[1], 0);
      }
      const int answer = RunInChild([&] {
        if (::dup2(ends[1], STDOUT_FILENO) < 0) return 100;
        if (path == "1" && ::chdir("/proc/self/fd") != 0) return 102;
        if (!r.DumpResultsToFile(PathOf(path))) return errno;
        return ::write(STDOUT_FILENO, "after\n", 6) == 6 ? 0 : 101;
      });
      ::close(ends[1]);
      EXPECT_EQ(answer, 0) << std::strerror(answer);
      if (pipe) {
        std::string read;
        char buffer[256];
        for (ssize_t length; (length = ::read(ends[0], buffer, sizeof buffer)) > 0;) read.append(buffer, length);
        ::close(ends[0]);
        EXPECT_EQ(read, report + "after\n");
      } else {
        EXPECT_EQ(QduTest::ReadBytes(file), report + "after\n");
        struct stat now {};
        ASSERT_EQ(::stat(file.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino) << "replaced";
      }
      EXPECT_EQ(EntriesOf(folder.Path()), std::set<std::string>{"output.txt"});
    }
  }
}

// A symbolic link that a test makes: its name and the text it holds.
struct Link {
  const char* name;
  const char* target;
};

// Links that lead back to themselves end the way an open ends them: false
// with ELOOP, at once, and nothing is written. Each try runs in a child
// process that an alarm ends should the links be followed for ever.
TEST(ReportsTest, ACycleOfLinksAnswersFalseWithELOOP) {
  namespace fs = std::filesystem;
  OneObjectRecorder r;
  struct Case {
    const char* name;
    std::vector<Link> links;
    const char* path;  // the link given
  };
  const Case cases[] = {
      {"a link to itself", {{"self", "self"}}, "self"},
      {"two links to each other", {{"one", "two"}, {"two", "one"}}, "one"},
      {"a link into a cycle", {{"start", "one"}, {"one", "two"}, {"two", "one"}}, "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QduTest::TempFolder folder("qdu-reports");
    std::set<std::string> links;
    for (const Link& link : c.links) {
      fs::create_symlink(link.target, folder / link.name);
      links.insert(link.name);
    }
    const int answer = RunInChild([&] {
      ::alarm(10);
      return r.DumpResultsToFile(PathOf(folder / c.path)) ? 0 : errno;
    });
    ASSERT_GE(answer, 0) << "the writer did not end";
    EXPECT_EQ(answer, ELOOP) << std::strerror(answer);
    EXPECT_EQ(EntriesOf(folder.Path()), links);
  }
}

// A relative link names its file from the link's own folder, as the system
// reads it, whatever the current folder; in a chain, each link from its own.
TEST(ReportsTest, ARelativeLinkIsReadFromItsOwnFolder) {
  namespace fs = std::filesystem;
  OneObjectRecorder r;
  const std::string report = kOneObjectReport;
  struct Case {
    const char* name;
    std::vector<Link> links;  // in folder/links
    const char* path;         // the link given
    const char* file;         // where the report goes
  };
  const Case cases[] = {
      {"a link beside its file", {{"sub/link", "report.txt"}}, "sub/link", "sub/report.txt"},
      {"a link to a link in another folder",
       {{"sub/link", "../other/next"}, {"other/next", "report.txt"}},
       "sub/link",
       "other/report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QduTest::TempFolder folder("qdu-reports");
    const fs::path links = folder / "links";
    fs::create_directories(links / "sub");
    fs::create_directories(links / "other");
    for (const Link& link : c.links) fs::create_symlink(link.target, links / link.name);
    // The current folder, two levels down, where the links' texts would lead
    // if they were read from it.
    const fs::path current = folder / "current" / "inner";
    fs::create_directories(current);
    {
      CurrentFolder inside(current);
      EXPECT_TRUE(r.DumpResultsToFile(PathOf(links / c.path)));
    }
    EXPECT_EQ(QduTest::ReadBytes(links / c.file), report);
    EXPECT_TRUE(fs::is_empty(current));
    EXPECT_EQ(EntriesOf(folder / "current"), std::set<std::string>{"inner"});
  }
}

// The process's own file that it may not write (a read-only one) is refused
// as an open for writing refuses it, though its folder would let the process
// replace it: false with EACCES, and the file as it was. The writer runs as
// the unprivileged user "nobody" when the test runs as root, whom no
// permission stops.
TEST(ReportsTest, TheProcesssOwnReadOnlyFileIsRefusedAndLeftAsItWas) {
  namespace fs = std::filesystem;
  OneObjectRecorder r;
  const std::string earlier = "the earlier report\r\n";
  const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? kNobody : ::getegid();
  struct Case {
    const char* name;
    const char* path;  // report.txt, or a link to it
  };
  const Case cases[] = {
      {"the file", "report.txt"},
      {"through a link", "link"},
  };
  CaseFolders folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folders.Next();
    ASSERT_EQ(::chown(folder.c_str(), user, group), 0);  // the writer may replace files in it
    const fs::path path = folder / "report.txt";
    { std::ofstream(path, std::ios::binary) << earlier; }
    ASSERT_EQ(::chown(path.c_str(), user, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    fs::create_symlink("report.txt", folder / "link");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const int answer =
        RunUnprivileged(folder, [&] { return r.DumpResultsToFile(PathOf(folder / c.path)) ? 0 : errno; });
    if (answer == kUnreachable) GTEST_SKIP() << "nobody cannot reach " << folder;
    ASSERT_GE(answer, 0);
    EXPECT_EQ(answer, EACCES) << std::strerror(answer);

    ExpectAsItWas(path, before, earlier);
    EXPECT_EQ(EntriesOf(folder), (std::set<std::string>{"report.txt", "link"}));
  }
}

// A first report gets the permissions 0666 less the umask, as a file that an
// open creates, also through a link to a file that is not there yet.
TEST(ReportsTest, AFirstReportGetsThePermissionsThatTheUmaskLeaves) {
  namespace fs = std::filesystem;
  OneObjectRecorder r;
  struct Case {
    const char* name;
    mode_t umask;
    bool link;  // through a link to nothing yet
    mode_t mode;
  };
  const Case cases[] = {
      {"umask 022", 022, false, 0644},
      {"umask 077", 077, false, 0600},
      {"umask 002", 002, false, 0664},
      {"umask 0", 0, false, 0666},
      {"umask 027, through a link", 027, true, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QduTest::TempFolder folder("qdu-reports");
    const fs::path path = folder / "report.txt";
    if (c.link) fs::create_symlink("report.txt", folder / "link");
    const mode_t before = ::umask(c.umask);
    const bool written = r.DumpResultsToFile(PathOf(c.link ? folder / "link" : path));
    ::umask(before);
    ASSERT_TRUE(written);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, c.mode) << std::oct << (now.st_mode & 07777);
  }
}

// A replacement is never readable by others before it has the earlier file's
// permissions. A watcher of the folder looks at each new file in it as soon
// as it is there: the writer, a child process, shares one core with the
// watcher at the lowest priority, so that the watcher runs the moment the
// file is made. The earlier file is its owner's alone, and so is every new
// file that the watcher finds, from its making to its rename.
TEST(ReportsTest, AReplacementIsItsOwnersAloneUntilItHasTheEarlierPermissions) {
  namespace fs = std::filesystem;
  constexpr int kRounds = 20;
  OneObjectRecorder r;
  QduTest::TempFolder folder("qdu-reports");
  const fs::path path = folder / "private.txt";
  { std::ofstream(path) << "earlier"; }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  int core = 0;
  while (!CPU_ISSET(core, &before)) ++core;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_CREATE), 0);
  int done[2];  // the writer holds the write end until it ends
  ASSERT_EQ(::pipe(done), 0);
  std::fflush(nullptr);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(done[0]);
    const sched_param lowest{};
    if (::sched_setaffinity(0, sizeof one, &one) != 0 || ::sched_setscheduler(0, SCHED_IDLE, &lowest) != 0) {
      ::_exit(100);
    }
    ::umask(022);  // a new file that took its permissions from the umask would be readable by others
    int failed = 0;
    for (int i = 0; i < kRounds; ++i) failed += r.DumpResultsToFile(PathOf(path)) ? 0 : 1;
    ::_exit(failed);
  }
  ::close(done[1]);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  int seen = 0;
  std::vector<std::string> readable;
  for (bool writing = true; writing;) {
    pollfd events[2] = {{watch, POLLIN, 0}, {done[0], POLLIN, 0}};
    if (::poll(events, 2, -1) < 0) continue;
    writing = events[1].revents == 0;  // else the writer has ended: take the last events
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (events[0].revents & POLLIN) && (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        struct stat made {};
        if (event->len == 0 || ::stat((folder / event->name).c_str(), &made) != 0) continue;  // renamed by now
        ++seen;
        if (made.st_mode & 077) readable.push_back(event->name);
      }
      pollfd more = {watch, POLLIN, 0};
      if (::poll(&more, 1, 0) <= 0) break;
    }
  }
  ::sched_setaffinity(0, sizeof before, &before);
  ::close(done[0]);
  ::close(watch);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "the writer could not take the lowest priority on one core";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "replacements that failed";
  EXPECT_GT(seen, 0) << "the watcher found no new file before its rename";
  EXPECT_TRUE(readable.empty()) << readable.size() << " readable by others, such as " << readable.front();
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A file that the process may write, but whose replacement could not stand
// for it, is written in place, as a write would: in a folder that takes no
// new files, and where the replacement could not get the earlier file's
// owner (another user's file, in a shared folder, a sticky one such as /tmp
// or a set-group-ID one). The process's own file in the shared sticky folder
// is still replaced whole, and so is its own file in a set-group-ID folder,
// whose group the replacement gets from the folder. Each case runs as the
// unprivileged user "nobody" over files that root made, so the test needs
// root.
TEST(ReportsTest, AFileThatCannotBeReplacedIsWrittenInPlaceKeepingItsOwner) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "makes files of other users: needs root";
  constexpr uid_t kOther = 12345;
  OneObjectRecorder r;
  const std::string report = kOneObjectReport;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t owner;  // of the earlier file
    gid_t group;
    mode_t fileMode;
    bool replaced;  // else written in place
  };
  const Case cases[] = {
      {"a folder that takes no new files", 0755, kOther, kOther, 0666, false},
      {"another user's file in a sticky folder", 01777, kOther, kOther, 0666, false},
      {"another user's file that the process's group may write", 0777, kOther, kNobody, 0664, false},
      {"the process's own file in a sticky folder", 01777, kNobody, kNobody, 0640, true},
      {"another user's file in a set-group-ID folder", 02777, kOther, kOther, 0666, false},
      {"the process's own file of the set-group-ID folder's group", 02777, kNobody, 0, 0640, true},
  };
  CaseFolders folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folders.Next();
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const fs::path path = folder / "report.txt";
    { std::ofstream(path, std::ios::binary) << "the earlier report, longer than the new one\r\n"; }
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    struct stat earlier {};
    ASSERT_EQ(::stat(path.c_str(), &earlier), 0);

    const int answer = RunUnprivileged(folder, [&] { return r.DumpResultsToFile(PathOf(path)) ? 0 : errno; });
    if (answer == kUnreachable) GTEST_SKIP() << "nobody cannot reach " << folder;
    ASSERT_GE(answer, 0);
    EXPECT_EQ(answer, 0) << std::strerror(answer);

    EXPECT_EQ(QduTest::ReadBytes(path), report);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, earlier.st_uid);
    EXPECT_EQ(now.st_gid, earlier.st_gid);
    EXPECT_EQ(now.st_mode, earlier.st_mode);
    EXPECT_EQ(now.st_ino != earlier.st_ino, c.replaced);
    EXPECT_EQ(EntriesOf(folder), std::set<std::string>{"report.txt"});
  }
}

// The process's own file whose group it may not give a new file (a group that
// it is not in, as a file in a set-group-ID folder may have) is replaced
// whole too: a write that fails half-way (a file size limit) leaves the
// earlier file as it was, one that succeeds replaces it. The replacement
// keeps the owner and has the group that the folder gives new files. As that
// group is not the earlier file's, no one may do more with the replacement
// than with the earlier file: its group and others may do what the earlier
// file let both its group and others do, and the set-group-ID bit goes (the
// set-user-ID bit too, as any write by the process takes it); the owner's
// permissions stay. Each case runs as the
// unprivileged user "nobody" over a file that root gave another group, so the
// test needs root.
TEST(ReportsTest, TheProcesssOwnFileOfAGroupThatItIsNotInIsReplacedWhole) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "gives files groups that their owner is not in: needs root";
  constexpr gid_t kFolderGroup = 12345, kFileGroup = 12346;
  RecordMemory r;
  const std::string name(300, 'n');  // a report longer than the file size limit
  r.RecordObject(name.c_str(), name.c_str(), 1, 1, true);
  const std::string report = "Total\t1\t1\t1\r\n" + name + "\t1\t1\t1\t1\r\n";
  const std::string earlier = "the earlier report\r\n";
  struct Case {
    const char* name;
    bool setGroupIdFolder;  // of the group kFolderGroup; else a shared folder
    mode_t fileMode;        // of the earlier file
    gid_t group;            // of the replacement
    mode_t mode;
  };
  const Case cases[] = {
      {"in a set-group-ID folder", true, 0644, kFolderGroup, 0644},
      {"its group may write: the new group may not", true, 0664, kFolderGroup, 0644},
      {"its group alone may read: the new group may not", true, 0640, kFolderGroup, 0600},
      {"others may write, its group may not: others may no more", true, 0646, kFolderGroup, 0644},
      {"in a shared folder: the process's group, without set-group-ID", false, 02664, kNobody, 0644},
      {"set-user-ID goes, as a write takes it", false, 04640, kNobody, 0600},
  };
  CaseFolders folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folders.Next();
    ASSERT_EQ(::chown(folder.c_str(), 0, c.setGroupIdFolder ? kFolderGroup : 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.setGroupIdFolder ? 02777 : 0777), 0);
    const fs::path path = folder / "report.txt";
    { std::ofstream(path, std::ios::binary) << earlier; }
    ASSERT_EQ(::chown(path.c_str(), kNobody, kFileGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const int cut = RunUnprivileged(folder, [&] {
      std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = 100;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
      return r.DumpResultsToFile(PathOf(path)) ? 0 : errno;
    });
    if (cut == kUnreachable) GTEST_SKIP() << "nobody cannot reach " << folder;
    EXPECT_EQ(cut, EFBIG) << std::strerror(cut);
    ExpectAsItWas(path, before, earlier);
    EXPECT_EQ(EntriesOf(folder), std::set<std::string>{"report.txt"});

    const int answer = RunUnprivileged(folder, [&] { return r.DumpResultsToFile(PathOf(path)) ? 0 : errno; });
    EXPECT_EQ(answer, 0) << std::strerror(answer);
    EXPECT_EQ(QduTest::ReadBytes(path), report);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(now.st_uid, kNobody);
    EXPECT_EQ(now.st_gid, c.group);
    EXPECT_EQ(now.st_mode & 07777, c.mode) << std::oct << (now.st_mode & 07777);
    EXPECT_EQ(EntriesOf(folder), std::set<std::string>{"report.txt"});
  }
}

// Threads that write one path at once each leave it whole: it ends as one
// of their reports, never a mix, and no other file is left.
TEST(ReportsTest, WritersOfOnePathAtOnceLeaveOneWholeReport) {
  constexpr int kThreads = 8;
  std::vector<std::string> names;
  // Of different lengths, so that a shorter report written over a longer one shows.
  for (int t = 0; t < kThreads; ++t) names.push_back("Type" + std::to_string(t) + std::string(2000 + 300 * t, 'x'));
  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "shared.txt";
  std::vector<std::thread> writers;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      RecordMemory r;
      r.RecordObject(names[t].c_str(), names[t].c_str(), static_cast<std::uint64_t>(t), 1, true);
      for (int i = 0; i < 50; ++i) failures[t] += r.DumpResultsToFile(PathOf(path)) ? 0 : 1;
    });
  }
  for (auto& writer : writers) writer.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  const std::string last = QduTest::ReadBytes(path);
  bool whole = false;
  for (int t = 0; t < kThreads; ++t) {
    const std::string line = names[t] + "\t1\t" + std::to_string(t) + "\t1\t1\r\n";
    whole |= last == "Total\t" + std::to_string(t) + "\t1\t1\r\n" + line;
  }
  EXPECT_TRUE(whole) << last.size() << " bytes: " << last.substr(0, 80);
  EXPECT_EQ(EntriesOf(folder.Path()), std::set<std::string>{"shared.txt"});
}

// The same where the file is written in place, in a folder that takes no new
// files (the writers run as the unprivileged user "nobody" when the test
// runs as root). In each round the threads start together and each writes
// once; after every round the file holds one whole report of theirs, never
// the tail of a longer one after a shorter one.
TEST(ReportsTest, WritersOfAFileWrittenInPlaceLeaveOneWholeReport) {
  namespace fs = std::filesystem;
  constexpr int kThreads = 8, kRounds = 500;
  std::vector<std::string> names;
  std::vector<std::string> reports;
  for (int t = 0; t < kThreads; ++t) {
    names.push_back("Type" + std::to_string(t) + std::string(100 + 3000 * t, 'x'));
    reports.push_back("Total\t" + std::to_string(t) + "\t1\t1\r\n" + names[t] + "\t1\t" + std::to_string(t) +
                      "\t1\t1\r\n");
  }
  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "shared.txt";
  { std::ofstream(path) << "earlier"; }
  const auto readAndExecute = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::add);
  fs::permissions(folder.Path(), readAndExecute);
  int counts[2];  // writes that failed, rounds that left no whole report
  ASSERT_EQ(::pipe(counts), 0);
  const int answer = RunUnprivileged(folder.Path(), [&] {
    std::vector<RecordMemory> recorders(kThreads);
    for (int t = 0; t < kThreads; ++t) recorders[t].RecordObject(names[t].c_str(), names[t].c_str(), t, 1, true);
    std::atomic<int> failed{0};
    int mixed[2] = {0, 0};
    for (int round = 0; round < kRounds; ++round) {
      std::atomic<int> ready{0};
      std::vector<std::thread> writers;
      for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
          for (++ready; ready.load() < kThreads;) {
          }
          if (!recorders[t].DumpResultsToFile(PathOf(path))) ++failed;
        });
      }
      for (auto& writer : writers) writer.join();
      const std::string now = QduTest::ReadBytes(path);
      mixed[1] += std::find(reports.begin(), reports.end(), now) == reports.end() ? 1 : 0;
    }
    mixed[0] = failed.load();
    return ::write(counts[1], mixed, sizeof mixed) == sizeof mixed ? 0 : 1;
  });
  fs::permissions(folder.Path(), fs::perms::owner_all);
  ::close(counts[1]);
  int found[2] = {-1, -1};
  const bool read = ::read(counts[0], found, sizeof found) == static_cast<ssize_t>(sizeof found);
  ::close(counts[0]);
  if (answer == kUnreachable) GTEST_SKIP() << "nobody cannot reach " << folder.Path();
  ASSERT_EQ(answer, 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(found[0], 0) << "writes that failed";
  EXPECT_EQ(found[1], 0) << "rounds that left no whole report";
  EXPECT_EQ(EntriesOf(folder.Path()), std::set<std::string>{"shared.txt"});
}

TEST(ReportsTest, PathWithoutAFolderWritesBesideTheProcess) {
  OneObjectRecorder r;
  QduTest::TempFolder folder("qdu-reports");
  {
    CurrentFolder inside(folder.Path());
    EXPECT_TRUE(r.DumpResultsToFile(KString(L"report.txt")));
  }
  EXPECT_EQ(QduTest::ReadBytes(folder / "report.txt"), kOneObjectReport);
}

TEST(ReportsTest, NamesLongerThanTheLineBufferArePrintedWhole) {
  const std::string type = "Qel::Objects::_ArrayList<" + std::string(5000, 'x') + ", Tail>";
  const std::string base = "Base<" + std::string(4100, 'y') + ">";
  RecordMemory r;
  r.RecordObject(type.c_str(), type.c_str(), 7, 1, true);
  r.RecordObject(type.c_str(), base.c_str(), 0, 1, true);
  EXPECT_EQ(Table(r), "Total\t7\t2\t2\r\n" + type + "\t7\t2\t2\t" + base + "\t1\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "long.txt";
  ASSERT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t7\t2\t2\r\n" + type + "\t1\t7\t2\t2\r\n");
}

TEST(ReportsTest, ReportsLeaveTheRecorderAsItWas) {
  RecordMemory r;
  r.RecordObject("T", "A", 5, 1, true);
  r.Push("T");
  r.RecordObject("C", "C", 2, 1, true);
  r.Pop();
  const std::string first = Table(r);
  const std::string graph = r.GetResultGraph().GetBuffer();
  EXPECT_EQ(Table(r), first);
  EXPECT_EQ(std::string(r.GetResultGraph().GetBuffer()), graph);
  EXPECT_EQ(r.mTypes.mCount, 2);
}

}  // namespace
