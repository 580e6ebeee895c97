// The writer with real threads: it runs on a scheduler worker while the host
// goes on (on one core too), and producers on many threads lose, repeat or
// reorder none of their lines.
#include <sched.h>
#include <tbb/info.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "LoggerProcess.h"

using Qel::Objects::Intern;
using Qel::Objects::KString;
using Qel::Utilities::AMemoryLogger;
using Qel::Utilities::ResourceMemoryEvent;

namespace {

class LogWriterTest : public QduTest::LoggerProcess {
 protected:
  // Lines reach the file while the host keeps running, without any Stop: the
  // writer is not waiting for a thread of the host to run it.
  void ExpectLinesWrittenWhileRunning() {
    AMemoryLogger& logger = Logger();
    logger.AddLine(KString(L"while running\n"));
    EXPECT_TRUE(FileComesToHold(QduTest::kHeaderBytes + "while running\r\n"));
    logger.AddLine(KString(L"second batch\n"));
    EXPECT_TRUE(FileComesToHold("while running\r\nsecond batch\r\n"));
    logger.Stop();
  }
};

TEST_F(LogWriterTest, WritesWhileTheHostRuns) { ExpectLinesWrittenWhileRunning(); }

// With one core the scheduler has no worker to spare; the writer must still
// run on one, not wait for Stop.
TEST_F(LogWriterTest, WritesWhileTheHostRunsOnOneCore) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  ASSERT_EQ(tbb::info::default_concurrency(), 1);  // the scheduler sees one core
  ExpectLinesWrittenWhileRunning();
}

// Every producer queues numbered lines, half as host lines "P<t>,<i>" and
// half as resource events of type "P<t>" whose size in kilobytes is <i>.
// The volume is enough for the queue to free and reuse its pages many times
// while the writer runs, which is where a missing hand-over between threads
// would show, above all under ThreadSanitizer.
TEST_F(LogWriterTest, ManyProducersLoseRepeatAndReorderNothing) {
  constexpr int kThreads = 16;
  constexpr int kLinesPerThread = 20000;
  AMemoryLogger& logger = Logger();

  std::latch start(kThreads);
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      const std::wstring name = L"P" + std::to_wstring(t);
      const ResourceMemoryEvent event0{Intern(name.c_str()), true, 0};
      start.arrive_and_wait();
      for (int i = 0; i < kLinesPerThread; ++i) {
        if (i % 2 == 0) {
          logger.AddLine(KString((name + L"," + std::to_wstring(i) + L"\n").c_str()));
        } else {
          ResourceMemoryEvent event = event0;
          event.mSize = static_cast<std::uint64_t>(i) * 1024;
          logger.LogResource(&event);
        }
      }
    });
  }
  for (auto& p : producers) p.join();
  logger.Stop();

  const std::string file = FileBytes();
  ASSERT_EQ(file.compare(0, QduTest::kHeaderBytes.size(), QduTest::kHeaderBytes), 0);
  std::vector<int> next(kThreads, 0);  // the number each thread's next line must carry
  int lines = 0;
  for (std::size_t at = QduTest::kHeaderBytes.size(); at < file.size(); ++lines) {
    const std::size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "unterminated line at byte " << at;
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    int t = -1;
    int i = -1;
    char tail = 0;
    if (std::sscanf(line.c_str(), "P%d, Create, +%d.00, 0.00, 0.000000, ,0%c", &t, &i, &tail) == 3 && tail == ' ') {
      EXPECT_EQ(i % 2, 1) << line;
    } else if (std::sscanf(line.c_str(), "P%d,%d%c", &t, &i, &tail) == 2) {
      EXPECT_EQ(i % 2, 0) << line;
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
      continue;
    }
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    ASSERT_EQ(i, next[t]) << "thread " << t << " out of order, lost or repeated";
    ++next[t];
  }
  EXPECT_EQ(lines, kThreads * kLinesPerThread);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLinesPerThread) << "thread " << t;
}

// Producers that keep queueing faster than the file takes their lines do not
// keep Stop from returning; what the file holds of each is its lines from the
// first, in order, up to at least every line it had queued when Stop began.
TEST_F(LogWriterTest, StopReturnsWhileProducersKeepQueueing) {
  constexpr int kThreads = 8;
  ::alarm(60);  // a Stop that never returns ends the test with SIGALRM
  AMemoryLogger& logger = Logger();
  std::atomic<bool> done{false};
  std::vector<std::atomic<int>> queued(kThreads);  // lines each producer has queued
  std::latch start(kThreads + 1);
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; !done.load(std::memory_order_relaxed); ++i) {
        logger.AddLine(KString((L"P" + std::to_wstring(t) + L"," + std::to_wstring(i) + L"\n").c_str()));
        queued[t].store(i + 1, std::memory_order_release);
      }
    });
  }
  start.arrive_and_wait();
  std::this_thread::sleep_for(Qel::Utilities::RecordToFile::kIdleSleep);  // batches while they queue
  std::vector<int> beforeStop(kThreads);
  for (int t = 0; t < kThreads; ++t) beforeStop[t] = queued[t].load(std::memory_order_acquire);
  logger.Stop();
  done = true;
  for (auto& p : producers) p.join();
  ::alarm(0);

  const std::string file = FileBytes();
  std::vector<int> next(kThreads, 0);
  for (std::size_t at = QduTest::kHeaderBytes.size(); at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "unterminated line at byte " << at;
    const std::string line = file.substr(at, end - at);
    int t = -1;
    int i = -1;
    char tail = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "P%d,%d%c", &t, &i, &tail), 2) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    ASSERT_EQ(i, next[t]) << "thread " << t << " out of order, lost or repeated";
    ++next[t];
    at = end + 2;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_GE(next[t], beforeStop[t]) << "thread " << t;
}

}  // namespace
