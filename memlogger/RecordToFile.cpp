// The log writer: drains the logger's queue into the log file in batches.
#include <thread>

#include "memlogger/DeviceMemoryLogger.h"
#include "memlogger/LogFile.h"

namespace Qel::Utilities {

void RecordToFile::execute() {
  while (mRunning.load(std::memory_order_acquire)) {
    // An empty queue, or a file that cannot be opened now: wait, keeping
    // every line for the next batch.
    if (mLines->empty() || !WriteBatch()) std::this_thread::sleep_for(kIdleSleep);
  }
  // Stopped: what was queued before Stop goes out in one last batch.
  WriteBatch();
}

bool RecordToFile::WriteBatch() {
  LogFile file(*mFilePath, LogFile::Mode::kAppend);
  const bool opened = file.IsOpen();
  if (opened) {
    Qel::Objects::KString line;
    while (mLines->try_pop(line)) file.Write(line.ToChars());
    file.Close();
  }
  mFailureNotice->SayIfFailed(file);
  return opened;
}

}  // namespace Qel::Utilities
