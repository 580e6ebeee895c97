// DeviceMemoryLogger, the one implementation of AMemoryLogger, and
// RecordToFile, its background writer.
//
// The line makers format into a buffer on the caller's stack and push a copy
// onto a concurrent queue. The writer runs as one long-running task on a
// worker thread of the oneTBB scheduler: it sleeps while the queue is empty
// and otherwise opens the file once per batch, writes the lines queued as the
// batch begins and closes the file again.
#pragma once

#include <sys/types.h>
#include <tbb/concurrent_queue.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "QelObjects/OS.h"
#include "QelObjects/Strings.h"
#include "memlogger/LogFile.h"
#include "memlogger/MemoryLogger.h"

namespace Qel::Utilities {

// The queue's pages come from oneTBB's cache-aligned allocator, which serves
// them from pools of its own. ThreadSanitizer cannot see a page that a pool
// hands from one thread to another, so a page that the writer freed and a
// producer got again looks like a race on the page's lines. In a
// ThreadSanitizer build the pages come from the standard allocator instead,
// which the sanitizer intercepts: it sees every page freed and reused, and
// the queue's own atomics, inlined from oneTBB's headers, stay instrumented.
#if defined(__SANITIZE_THREAD__)
using LogLineQueue = tbb::concurrent_queue<Qel::Objects::KString, std::allocator<Qel::Objects::KString>>;
#else
using LogLineQueue = tbb::concurrent_queue<Qel::Objects::KString>;
#endif

// The writer. Reads the queue and the path that the logger owns; only the
// running flag is shared with another thread besides the queue.
class RecordToFile {
 public:
  // How long the writer waits when it finds nothing to write, or a file it
  // cannot open.
  static constexpr std::chrono::milliseconds kIdleSleep{400};

  RecordToFile(Qel::Objects::KString* filePath, LogLineQueue* lines, LogFailureNotice* failureNotice)
      : mFilePath(filePath), mRunning(true), mLines(lines), mFailureNotice(failureNotice) {}

  // The writer loop; returns once the running flag is cleared and what the
  // queue held then is written.
  void execute();

  Qel::Objects::KString* mFilePath;  // not owned
  std::atomic<bool> mRunning;        // cleared by Stop's thread, read afresh by the writer at every pass
  LogLineQueue* mLines;              // not owned
  LogFailureNotice* mFailureNotice;  // the logger's, shared with its constructor; not owned

 private:
  // Appends the lines queued as it begins to the file. False, with every
  // line left in the queue, when the file cannot be opened. Lines whose
  // write fails are lost; either failure is said (once per logger).
  bool WriteBatch();
};

class DeviceMemoryLogger : public AMemoryLogger {
 public:
  // Where the writer runs: an arena of its own with one slot kept for the
  // thread that waits at Stop and one for a worker, at high priority so that
  // a worker serves it before the host's arenas. The writer is enqueued, not
  // spawned: an enqueued task is run by a worker even when the scheduler has
  // no worker to spare (one core), where a spawned one would wait for the
  // group's wait. The group's wait is the completion wait of Stop.
  struct RootTask {
    tbb::task_arena mArena{2, 1, tbb::task_arena::priority::high};
    tbb::task_group mGroup;
  };

  // The singleton, created on the first call without a lock.
  static DeviceMemoryLogger* GetInstance();

  void LogResource(const ResourceMemoryEvent* event) override;
  void FrameStart() override;
  void FrameEnd() override;
  void Stop() override;
  void AddLine(Qel::Objects::KString line) override;

  Qel::Objects::KString* mFilePath = nullptr;  // the file handler's log folder string, extended in place
  LogLineQueue mLines;
  RootTask* mRootTask = nullptr;  // null once stopped
  Qel::Objects::Threads::Mutex mMutex;
  RecordToFile* mWriter = nullptr;  // null once stopped
  std::uint64_t mFrameCount = 0;
  std::uint64_t mFrameStartUsed = 0;  // bytes in use at the last FrameStart
  std::int64_t mFrameStartTicks = 0;  // the clock at the last FrameStart
  LogFailureNotice mFailureNotice;    // says the first failure to open or write the file
  pid_t mWriterProcess = 0;           // the process whose worker runs the writer
  std::once_flag mStopped;            // done once the first Stop has ended the writer

 private:
  DeviceMemoryLogger();
  ~DeviceMemoryLogger() = delete;  // lives until the process ends

  void CreateLogFile();
  void StartWriter();
  // Registered with atexit once the writer runs: a host that ends with exit
  // without Stop still gets every line it queued before.
  static void StopAtExit();
  // Formats one line and queues it through AddLine.
  template <class... Args>
  void QueueLine(const wchar_t* format, Args... args);

  static DeviceMemoryLogger* mInstance;
};

}  // namespace Qel::Utilities
