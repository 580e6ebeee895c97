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
    // The lines queued as the batch begins, and no more: producers that queue
    // faster than the file takes them would otherwise keep one batch, and
    // so Stop, going for ever. Only this thread takes lines, so the count is
    // exact but for lines being queued meanwhile, which the pops wait for.
    Qel::Objects::KString line;
    for (std::size_t count = mLines->unsafe_size(); count > 0 && mLines->try_pop(line); --count) {
      file.Write(line.ToChars());
    }
    file.Close();
  }
  mFailureNotice->SayIfFailed(file);
  return opened;
}

}  // namespace Qel::Utilities
