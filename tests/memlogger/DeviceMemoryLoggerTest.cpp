// The logger's lines and its file, read back as bytes. Expected lines are
// written out by hand from the line formats: kilobytes and megabytes are byte
// counts divided by 1024 and 1024 * 1024, times tick differences divided by
// 1000, and every line end is stored as "\r\n".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <latch>
#include <string>
#include <vector>

#include "LoggerProcess.h"
#include "memlogger/DeviceMemoryLogger.h"
#include "support/FailingClose.h"
#include "support/TempFolder.h"

using Qel::Objects::Intern;
using Qel::Objects::KString;
using Qel::Utilities::AMemoryLogger;
using Qel::Utilities::ResourceMemoryEvent;

namespace {

using QduTest::kHeaderBytes;

// Drives the logger with a manual clock and chosen memory figures, then compares the whole file
// byte by byte with lines written out by hand. Calls only queue their lines and a writer stores
// them later, so a test stops the logger, or waits for the expected bytes, before it judges the
// file. The memory monitor is shared by the process and keeps its values until SetMemory changes
// them. Further tests cover how the file is begun, what Stop guarantees and what happens while the
// file cannot be opened.
class DeviceMemoryLoggerTest : public QduTest::LoggerProcess {
 protected:
  static void SetMemory(std::uint64_t bytes, float pressure) {
    auto& monitor = Qel::Objects::ObjModel::DefaultMemoryMonitor();
    monitor.SetUsedDeviceMemory(bytes);
    monitor.SetDeviceMemoryPressure(pressure);
  }
};

constexpr std::uint64_t kMB = 1048576;

// One call sequence and the exact bytes it must add. The steps run in order on one logger, so
// frame number, start values, clock and memory carry over from row to row; moving or removing a
// row changes what later rows expect.
struct Step {
  const char* name;
  std::function<void(AMemoryLogger&)> act;
  std::string expected;  // what the step adds to the file
};

TEST_F(DeviceMemoryLoggerTest, LinesFollowTheirFormats) {
  // These events are captured by reference in the steps below, so they must stay alive until the
  // last step has run.
  const std::wstring longName(300, L'x');
  const ResourceMemoryEvent mesh{Intern(L"Mesh"), true, 1536};
  const ResourceMemoryEvent texture{Intern(L"Texture2D"), false, 4 * kMB};
  const ResourceMemoryEvent longNamed{Intern(longName.c_str()), true, 1024};
  const ResourceMemoryEvent accented{Intern(L"Ger\u00e4t\u6f22"), true, 0};

  const Step steps[] = {
      {"first FrameStart, measured from tick 0: frame 0, time 0",
       [](AMemoryLogger& l) {
         // This clock value lies more than 800 000 ticks after tick 0, so the first frame counts
         // as following a pause and reports time 0.
         SetMemory(kMB, 0.25f);
         Qel::OS::SetManualClock(5'000'000);
         l.FrameStart();
       },
       " , , , 1.00, 0.250000, FC_Start 0, 0.00,\r\n"},
      {"FrameEnd after memory was freed: same frame number, negative change",
       [](AMemoryLogger& l) {
         // The change is measured against the last FrameStart: 0.50 - 1.00 = -0.50 megabytes, and
         // 12 340 ticks / 1000 = 12.34.
         SetMemory(kMB / 2, 0.25f);
         Qel::OS::SetManualClock(5'012'340);
         l.FrameEnd();
       },
       " , , , 0.50, 0.250000, FC_End 0, 0,-0.50, 12.34,\r\n"},
      {"second FrameEnd in a row: next number, same start values",
       [](AMemoryLogger& l) {
         // FrameEnd raises the frame number but keeps the start values, so this one still measures
         // from the FrameStart: 3.00 - 1.00 = 2.00 and 20 000 ticks = 20.00.
         SetMemory(3 * kMB, 0.25f);
         Qel::OS::SetManualClock(5'020'000);
         l.FrameEnd();
       },
       " , , , 3.00, 0.250000, FC_End 1, 0,2.00, 20.00,\r\n"},
      {"FrameStart 36 667 ticks after the last",
       [](AMemoryLogger& l) {
         // Time runs from the previous FrameStart, not from the FrameEnd between them: 5 036 667 -
         // 5 000 000 = 36 667 ticks, rounded to 36.67. The number is 2 after two FrameEnds.
         SetMemory(2 * kMB, 0.125f);
         Qel::OS::SetManualClock(5'036'667);
         l.FrameStart();
       },
       " , , , 2.00, 0.125000, FC_Start 2, 36.67,\r\n"},
      {"FrameStart after a pause of more than 800 000 ticks: time 0",
       [](AMemoryLogger& l) {
         // One tick past the limit gives 0.00, while the later row with exactly 800 000 ticks
         // keeps its 800.00. The number stays 2, since FrameStart does not raise it.
         Qel::OS::SetManualClock(5'036'667 + 800'001);
         l.FrameStart();
       },
       " , , , 2.00, 0.125000, FC_Start 2, 0.00,\r\n"},
      {"FrameStart with the clock set back: negative time unchanged",
       [](AMemoryLogger& l) {
         // Starts from the clock of the row before, 5 036 667 + 800 001 = 5 836 668. The limit
         // applies to long pauses only, so -2 500 ticks come out as -2.50.
         Qel::OS::SetManualClock(5'836'668 - 2'500);
         l.FrameStart();
       },
       " , , , 2.00, 0.125000, FC_Start 2, -2.50,\r\n"},
      {"FrameStart exactly 800 000 ticks later: kept",
       [](AMemoryLogger& l) {
         Qel::OS::SetManualClock(5'834'168 + 800'000);
         l.FrameStart();
       },
       " , , , 2.00, 0.125000, FC_Start 2, 800.00,\r\n"},
      {"FrameEnd with nothing changed",
       [](AMemoryLogger& l) {
         Qel::OS::SetManualClock(6'634'168 + 16'000);
         l.FrameEnd();
       },
       " , , , 2.00, 0.125000, FC_End 2, 0,0.00, 16.00,\r\n"},
      {"creation of 1536 bytes: 1.50 kilobytes, 1 048 576 in use: 1.00 megabytes",
       [&](AMemoryLogger& l) {
         SetMemory(kMB, 0.25f);
         l.LogResource(&mesh);
       },
       "Mesh, Create, +1.50, 1.00, 0.250000, ,0 \r\n"},
      {"release: a minus before the kilobytes; pressure with 6 decimals",
       [&](AMemoryLogger& l) {
         // The resource's own size gives 4 * 1024 = 4096.00 kilobytes; the 1.50 megabytes come
         // from the monitor and need not agree with it.
         SetMemory(kMB + kMB / 2, 0.1234567f);
         l.LogResource(&texture);
       },
       "Texture2D, Release, -4096.00, 1.50, 0.123457, ,0 \r\n"},
      {"null event: nothing", [](AMemoryLogger& l) { l.LogResource(nullptr); }, ""},
      {"type name longer than the line buffer: the whole line",
       [&](AMemoryLogger& l) {
         // Zero memory and pressure also hold for the accented row after this one, which sets
         // neither.
         SetMemory(0, 0.0f);
         l.LogResource(&longNamed);
       },
       std::string(300, 'x') + ", Create, +1.00, 0.00, 0.000000, ,0 \r\n"},
      {"type name beyond ASCII: UTF-8", [&](AMemoryLogger& l) { l.LogResource(&accented); },
       "Ger\xc3\xa4t\xe6\xbc\xa2, Create, +0.00, 0.00, 0.000000, ,0 \r\n"},
      {"host line holding '%': unchanged", [](AMemoryLogger& l) { l.AddLine(KString(L"%s %d %% 100%\n")); },
       "%s %d %% 100%\r\n"},
      {"host lines get no line end of their own",
       [](AMemoryLogger& l) {
         l.AddLine(KString(L"no end"));
         l.AddLine(KString(L", then one\n"));
       },
       "no end, then one\r\n"},
      {"host line with several line ends", [](AMemoryLogger& l) { l.AddLine(KString(L"a\nb\n\n")); },
       "a\r\nb\r\n\r\n"},
  };

  AMemoryLogger& logger = Logger();
  // All steps run before the file is read. Each line must therefore carry the figures of the
  // moment of its call, even if the writer stores it after later steps have changed them.
  for (const Step& step : steps) step.act(logger);
  logger.Stop();
  // The system clock comes back before the first assertion that can leave the test early.
  Qel::OS::UseSystemClock();

  const std::string file = FileBytes();
  ASSERT_EQ(file.compare(0, kHeaderBytes.size(), kHeaderBytes), 0) << file;
  // Each step is compared where the previous one's expected bytes end, so a missing or extra line
  // also shifts all the rows after it.
  std::size_t at = kHeaderBytes.size();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(file.substr(at, step.expected.size()), step.expected);
    at += step.expected.size();
  }
  EXPECT_EQ(at, file.size()) << "more than the steps wrote: " << file.substr(at);
}

TEST_F(DeviceMemoryLoggerTest, NewFileReplacesTheOldOneAndBeginsWithTheHeader) {
  {
    // The inner scope closes and flushes this stream before the logger opens the same path.
    std::ofstream stale(LogPath(), std::ios::binary);
    stale << "an older run's lines\n";
  }
  ::testing::internal::CaptureStdout();
  AMemoryLogger& logger = Logger();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "File Create.\n");
  EXPECT_EQ(FileBytes(), kHeaderBytes);  // written before the first call returns
  logger.AddLine(KString(L"one\n"));
  logger.Stop();
  EXPECT_EQ(FileBytes(), kHeaderBytes + "one\r\n");
}

// Two processes one after the other, each making the logger and queueing one
// line: each run's file holds its header and its own line only.
TEST_F(DeviceMemoryLoggerTest, EachProcessBeginsTheFileAgain) {
  for (const char* run : {"first run\n", "second run\n"}) {
    SCOPED_TRACE(run);
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The logger is made in the child only, so each run begins with a fresh one and the parent
      // never holds the file.
      AMemoryLogger* logger = GetMemLoggerInstance();
      logger->AddLine(KString(Qel::Objects::FromUtf8(run).c_str()));
      logger->Stop();
      // _exit skips the stdio flush, and it also keeps the child from running the test program's
      // own shutdown.
      std::fflush(stdout);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string line = run;
    // Puts the carriage return before the final line feed, turning "first run\n" into "first
    // run\r\n".
    line.insert(line.size() - 1, "\r");
    EXPECT_EQ(FileBytes(), kHeaderBytes + line);
  }
}

// Two processes that log into one folder at once append to one file (the
// later one began it again): each line reaches it whole, never split by the
// other process's lines, however large the batches. Both queue lines for as
// long as it takes to write many batches, so that their writers work at once.
TEST_F(DeviceMemoryLoggerTest, TwoProcessesAtOnceNeverSplitALine) {
  constexpr int kBatches = 40, kLinesPerBatch = 1000;
  const std::string padding(150, 'x');
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < 2; ++process) {
    int made[2];
    ASSERT_EQ(::pipe(made), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AMemoryLogger* logger = GetMemLoggerInstance();
      char byte = 0;
      // Made: the second process begins the file only after the first has.
      if (::write(made[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(1);
      for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kLinesPerBatch; ++i) {
          const std::string line = "process " + std::to_string(process) + " line " + std::to_string(i) + " " +
                                   padding + "\n";
          logger->AddLine(KString(Qel::Objects::FromUtf8(line.c_str()).c_str()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      logger->Stop();
      std::fflush(nullptr);
      ::_exit(0);
    }
    children.push_back(child);
    char byte = 0;
    ASSERT_EQ(::read(made[0], &byte, 1), 1);
    ::close(made[0]);
    ::close(made[1]);
  }
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::close(go[0]);
  ::close(go[1]);

  const std::string file = FileBytes();
  ASSERT_EQ(file.compare(0, kHeaderBytes.size(), kHeaderBytes), 0);
  int whole = 0, split = 0;
  std::string firstSplit;
  for (std::size_t at = kHeaderBytes.size(); at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const bool isWhole = line.rfind("process ", 0) == 0 && line.find("process ", 1) == std::string::npos &&
                         line.size() > padding.size() && line.compare(line.size() - padding.size() - 1, std::string::npos, " " + padding) == 0;
    (isWhole ? whole : split) += 1;
    if (!isWhole && firstSplit.empty()) firstSplit = line;
    if (end == std::string::npos) break;
    at = end + 2;
  }
  EXPECT_EQ(split, 0) << "for example: " << firstSplit;
  EXPECT_EQ(whole, 2 * kBatches * kLinesPerBatch);
}

TEST_F(DeviceMemoryLoggerTest, StopWritesWhatWasQueuedBeforeItAndNothingAfter) {
  AMemoryLogger& logger = Logger();
  std::string expected = kHeaderBytes;
  for (int i = 0; i < 1000; ++i) {
    const std::wstring line = L"before " + std::to_wstring(i) + L"\n";
    logger.AddLine(KString(line.c_str()));
    expected += "before " + std::to_string(i) + "\r\n";
  }
  logger.Stop();
  EXPECT_EQ(FileBytes(), expected);

  logger.AddLine(KString(L"after\n"));
  const ResourceMemoryEvent event{Intern(L"Mesh"), true, 1};
  logger.LogResource(&event);
  logger.FrameStart();
  logger.FrameEnd();
  logger.Stop();  // a second Stop has no writer to wait for and does nothing
  // Several idle periods give a writer that was still running the time to store the late lines, so
  // that the check can fail.
  std::this_thread::sleep_for(3 * Qel::Utilities::RecordToFile::kIdleSleep);
  EXPECT_EQ(FileBytes(), expected);
}

// Threads that call Stop at once (the host's own, or one of them the exit's)
// each return once every line queued before is in the file; the writer is
// ended once.
TEST_F(DeviceMemoryLoggerTest, StopsAtOnceFromManyThreadsEachWaitForTheLines) {
  constexpr int kThreads = 4;
  ::alarm(30);  // a Stop that waits for ever ends the test with SIGALRM
  AMemoryLogger& logger = Logger();
  std::this_thread::sleep_for(Qel::Utilities::RecordToFile::kIdleSleep / 4);  // the writer sleeps
  std::string expected = kHeaderBytes;
  for (int i = 0; i < 1000; ++i) {
    logger.AddLine(KString((L"line " + std::to_wstring(i) + L"\n").c_str()));
    expected += "line " + std::to_string(i) + "\r\n";
  }
  std::latch start(kThreads);
  std::vector<std::string> seen(kThreads);
  std::vector<std::thread> stoppers;
  for (int t = 0; t < kThreads; ++t) {
    stoppers.emplace_back([&, t] {
      start.arrive_and_wait();
      logger.Stop();
      seen[t] = FileBytes();
    });
  }
  for (auto& s : stoppers) s.join();
  ::alarm(0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

// The log file's path is a folder, so it cannot be opened: no header, nothing
// written, no crash. Once the path is free, the lines queued meanwhile arrive.
TEST_F(DeviceMemoryLoggerTest, LinesWaitWhileTheFileCannotBeOpened) {
  // A folder at the log path makes opening the file fail without any change to permissions.
  std::filesystem::create_directory(LogPath());
  ::testing::internal::CaptureStdout();
  AMemoryLogger& logger = Logger();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // nothing was created
  logger.AddLine(KString(L"kept 1\n"));
  logger.AddLine(KString(L"kept 2\n"));
  std::this_thread::sleep_for(3 * Qel::Utilities::RecordToFile::kIdleSleep);  // batches that could not open
  EXPECT_TRUE(std::filesystem::is_directory(LogPath()));

  std::filesystem::remove(LogPath());
  // Waiting here, before the third line and Stop, shows that the writer itself tries the path
  // again. The expected bytes hold no header, because that belongs to the creation that failed.
  EXPECT_TRUE(FileComesToHold("kept 1\r\nkept 2\r\n"));  // while the logger still runs
  logger.AddLine(KString(L"kept 3\n"));
  logger.Stop();
  EXPECT_EQ(FileBytes(), "kept 1\r\nkept 2\r\nkept 3\r\n");
}

// The file cannot be opened or written, from the logger's start or later:
// the first failure is said on the standard error, with the path and the
// system's reason, and never again, however many batches fail after it; the
// logger goes on as it would without a word. A failure while the logger is
// made is said before it returns, though the host then logs nothing and never
// stops it. Each case is a process of its own, as the logger is made once per
// process, all at the same time, each in a log folder of its own.
TEST_F(DeviceMemoryLoggerTest, AFileThatCannotBeOpenedOrWrittenIsSaidOnce) {
  namespace fs = std::filesystem;
  const auto cannot = [](const char* what, const fs::path& path, int error) {
    return std::string("QelDebugUtil: cannot ") + what + " the device memory log " + path.string() + ": " +
           std::strerror(error) + "\n";
  };
  const auto becomesFolder = [](const fs::path& path) {
    fs::remove(path);
    fs::create_directory(path);
  };
  const auto becomesFullDisk = [](const fs::path& path) {
    fs::remove(path);
    fs::create_symlink("/dev/full", path);
  };
  // A file size limit of 0: no byte can be written (the write fails instead
  // of ending the process).
  const auto noFileSize = [](const fs::path&) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  const auto closesFail = [](const fs::path& path) { static QduTest::FailingClose closes(path.parent_path(), EIO); };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> before;  // the logger is made
    std::function<void(const fs::path&)> after;   // it has written its header
    const char* what;                             // what could not be done, or null
    int error;
    bool hostLogs = true;  // else the host makes the logger, and nothing more
  };
  const Case cases[] = {
      {"nothing goes wrong: nothing is said", nullptr, nullptr, nullptr, 0},
      {"a folder where the file goes, from the start", [](const fs::path& p) { fs::create_directory(p); }, nullptr,
       "open", EISDIR},
      {"the file becomes a folder while the logger runs", nullptr, becomesFolder, "open", EISDIR},
      {"the disk is full while the logger runs", nullptr, becomesFullDisk, "write", ENOSPC},
      {"a folder where the file goes, and the host logs nothing", [](const fs::path& p) { fs::create_directory(p); },
       nullptr, "open", EISDIR, false},
      {"a header that cannot be written", noFileSize, nullptr, "write", EFBIG, false},
      {"a close that fails", closesFail, nullptr, "write", EIO, false},
      {"a header whose write and then close fail: the write's reason",
       [&](const fs::path& p) {
         noFileSize(p);
         closesFail(p);
       },
       nullptr, "write", EFBIG, false},
  };

  // The standard error of each child is a pipe, which a file size limit does
  // not stop; what a case says is far less than a pipe holds.
  std::vector<pid_t> children;
  std::vector<int> saids;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const fs::path folder = mFolder / ("case-" + std::to_string(i));
    fs::create_directory(folder);
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(said[1], STDERR_FILENO);
      Qel::Devices::Sys::DefaultFileHandler().SetLogFolder(folder.string());
      const fs::path log = folder / "DeviceMemLog.csv";
      if (cases[i].before) cases[i].before(log);
      AMemoryLogger* logger = GetMemLoggerInstance();
      if (cases[i].after) cases[i].after(log);
      if (cases[i].hostLogs) {
        logger->AddLine(KString(L"one\n"));
        std::this_thread::sleep_for(3 * Qel::Utilities::RecordToFile::kIdleSleep);  // batches that fail
        logger->AddLine(KString(L"two\n"));
        logger->Stop();  // and the last one
      }
      std::fflush(nullptr);
      ::_exit(0);
    }
    children.push_back(child);
    saids.push_back(said[0]);
    ::close(said[1]);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    int status = 0;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string said = QduTest::ReadToEnd(saids[i]);
    const fs::path log = mFolder / ("case-" + std::to_string(i)) / "DeviceMemLog.csv";
    EXPECT_EQ(said, c.what ? cannot(c.what, log, c.error) : "");
    if (!c.what) {
      EXPECT_EQ(QduTest::ReadBytes(log), kHeaderBytes + "one\r\ntwo\r\n");
    }
  }
}

// A host that ends with exit, without Stop: what it queued before is in the
// file, also when the writer was asleep as the lines came, and the exit does
// not wait for long. The same from a thread of the host's own while the main
// thread goes on.
TEST_F(DeviceMemoryLoggerTest, LinesQueuedBeforeTheProcessExitsReachTheFile) {
  struct Case {
    const char* name;
    bool fromAnotherThread;
  };
  for (const Case& c : {Case{"exit from the main thread", false}, Case{"exit from another thread", true}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(LogPath());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(10);  // an exit that waits for ever ends the child with SIGALRM
      AMemoryLogger* logger = GetMemLoggerInstance();
      std::this_thread::sleep_for(Qel::Utilities::RecordToFile::kIdleSleep * 5 / 2);  // the writer sleeps
      const auto queueAndExit = [logger] {
        for (int i = 0; i < 100; ++i) logger->AddLine(KString((L"line " + std::to_wstring(i) + L"\n").c_str()));
        std::exit(0);
      };
      if (c.fromAnotherThread) {
        std::thread(queueAndExit).detach();
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
      }
      queueAndExit();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::string expected = kHeaderBytes;
    for (int i = 0; i < 100; ++i) expected += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(FileBytes(), expected);
  }
}

// A child of fork has the parent's logger but not its writer, which runs in
// the parent only: in the child Stop returns at once, an exit does not wait,
// and nothing the child queues reaches the file, not even a copy of a line
// that the parent had queued and not yet written as it forked. The parent's
// logger goes on as before.
TEST_F(DeviceMemoryLoggerTest, AChildOfForkNeitherWritesNorWaitsForTheParentsWriter) {
  // At a child's exit, once the logger's own exit step is done: the lines
  // that stay queued in the child are no leak.
  std::atexit(ReleaseLinesLeftAfterStop);
  AMemoryLogger& logger = Logger();
  logger.AddLine(KString(L"parent, written\n"));
  ASSERT_TRUE(FileComesToHold("parent, written\r\n"));
  std::this_thread::sleep_for(Qel::Utilities::RecordToFile::kIdleSleep / 4);  // the writer sleeps
  struct Case {
    const char* name;
    bool stops;
  };
  for (const Case& c : {Case{"the child stops, then exits", true}, Case{"the child exits without Stop", false}}) {
    SCOPED_TRACE(c.name);
    logger.AddLine(KString(L"parent, queued at the fork\n"));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(5);  // a wait for a writer that is not there ends the child with SIGALRM
      GetMemLoggerInstance()->AddLine(KString(L"child\n"));
      if (c.stops) GetMemLoggerInstance()->Stop();
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  logger.AddLine(KString(L"parent, after\n"));
  logger.Stop();
  EXPECT_EQ(FileBytes(), kHeaderBytes + "parent, written\r\nparent, queued at the fork\r\n"
                                        "parent, queued at the fork\r\nparent, after\r\n");
}

// What the logger says on the standard output ("File Create.") and the
// standard error (a file it cannot open) reaches the stream whether the host
// made it wide, narrow or neither; a stream that was neither is left so, for
// the host to choose, and the host's own line after it arrives.
TEST_F(DeviceMemoryLoggerTest, WhatIsSaidLeavesTheStreamsOrientationToTheHost) {
  struct Case {
    const char* name;
    int fd;
    int orientation;  // as the host set it before making the logger, and after
    const char* said;
  };
  const std::string cannotOpen = "QelDebugUtil: cannot open the device memory log " + LogPath().string() + ": " +
                                 std::strerror(EISDIR) + "\n";
  const Case cases[] = {
      {"standard output, neither", STDOUT_FILENO, 0, "File Create.\n"},
      {"standard output, wide", STDOUT_FILENO, 1, "File Create.\n"},
      {"standard output, narrow", STDOUT_FILENO, -1, "File Create.\n"},
      {"standard error, neither", STDERR_FILENO, 0, cannotOpen.c_str()},
      {"standard error, wide", STDERR_FILENO, 1, cannotOpen.c_str()},
      {"standard error, narrow", STDERR_FILENO, -1, cannotOpen.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(LogPath());
    if (c.fd == STDERR_FILENO) std::filesystem::create_directory(LogPath());  // cannot be opened
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The test's own output has oriented the streams: opened again, each is
      // neither, and then goes to the pipe.
      std::FILE* stream = c.fd == STDOUT_FILENO ? stdout : stderr;
      if (!std::freopen("/dev/null", "w", stream)) ::_exit(4);
      ::dup2(said[1], ::fileno(stream));
      if (c.orientation != 0) std::fwide(stream, c.orientation);
      GetMemLoggerInstance();
      const int orientation = std::fwide(stream, 0);
      if (orientation < 0) {
        std::fputs("host\n", stream);
      } else {
        std::fwprintf(stream, L"host\n");  // chooses wide where it was neither
      }
      std::fflush(stream);
      ::_exit((orientation > 0) - (orientation < 0) == c.orientation ? 0 : 3);
    }
    ::close(said[1]);
    const std::string got = QduTest::ReadToEnd(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "3: the stream's orientation changed";
    EXPECT_EQ(got, std::string(c.said) + "host\n");
  }
}

}  // namespace
