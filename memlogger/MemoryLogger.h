// The device memory logger as the host sees it: the interface that
// GetMemLoggerInstance returns and the record of one resource event.
//
// Every operation formats one line of comma-separated text, stamped with the
// device memory in use and the memory pressure of the process memory monitor,
// and queues it; a background writer appends the queued lines to the file
// "DeviceMemLog.csv" in the file handler's log folder. Callers never wait for
// the file. When the file cannot be opened (its lines then wait for the next
// batch) or written (the lines of that batch are lost), the first such
// failure is said on the standard error, "QelDebugUtil: cannot open the
// device memory log <path>: <reason>" or "cannot write", once per process.
//
// A process that ends with exit without Stop is stopped then, so that its
// file holds every line queued before. A child of fork writes nothing: the
// writer runs in the parent, and the child's Stop returns at once.
//
// Threads: LogResource and AddLine may be called from any number of threads
// at once. FrameStart and FrameEnd are called by one thread at a time (the
// host's frame loop). The first GetMemLoggerInstance must come before any
// other thread uses the logger. Stop may be called from any thread, by
// several at once: each returns once the lines queued before the first call
// are written.
#pragma once

#include <cstdint>

#include "Export.h"
#include "QelObjects/Strings.h"

namespace Qel::Utilities {

// One creation or release of a device resource.
struct QDU_EXPORT ResourceMemoryEvent {
  Qel::Objects::UString* mTypeName;  // the resource's type name; its text is printed
  bool mCreated;                     // true for a creation, false for a release
  std::uint64_t mSize;               // bytes
};

// Interface only: the logger is never destroyed, so there is no virtual
// destructor. The slot order is part of the interface the host calls.
class QDU_EXPORT AMemoryLogger {
 public:
  // One resource line; a null event does nothing.
  virtual void LogResource(const ResourceMemoryEvent* event) = 0;
  // One "FC_Start" line; the frame time is measured from the previous start.
  virtual void FrameStart() = 0;
  // One "FC_End" line with the change since the frame's start; then the
  // frame number + 1.
  virtual void FrameEnd() = 0;
  // Ends the writer once it has written every line queued before the call.
  // Lines queued later are never written; a second call does nothing.
  virtual void Stop() = 0;
  // Queues a finished line of the host's own; it reaches the file exactly as
  // given (no line end is added, "%" is not interpreted).
  virtual void AddLine(Qel::Objects::KString line) = 0;

 protected:
  AMemoryLogger() = default;
  ~AMemoryLogger() = default;
};

}  // namespace Qel::Utilities

// The process's logger, created on the first call: that call deletes an
// existing log file, writes a new one with its header and starts the writer.
extern "C" QDU_EXPORT Qel::Utilities::AMemoryLogger* GetMemLoggerInstance();
