// The log file as a text-mode stream stores it: wide text is written as UTF-8
// and every "\n" as "\r\n", so the file reads the same as one written by the
// host platform's text streams, whatever the platform. A file that cannot be
// opened or written is said once on the standard error, so that a host can
// tell that the log it asked for is not whole. Lines are stored whole: each
// write to the file ends at the end of a queued line, so that another
// process appending to the same file at once never splits one.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "QelObjects/Strings.h"

namespace Qel::Utilities {

class LogFile {
 public:
  enum class Mode { kCreate, kAppend };  // created or truncated; appended to

  LogFile(const Qel::Objects::KString& path, Mode mode);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // False when the file could not be opened; writes then do nothing.
  bool IsOpen() const { return mFile >= 0; }
  // Writes the text unchanged but for the line ends; null writes nothing.
  void Write(const wchar_t* text);
  // Closes the file, which stores what the writes left buffered.
  void Close();

  // What went wrong first, as a line for a person: the file could not be
  // opened, or a write or the close failed, with the path and the system's
  // reason. Empty while nothing has.
  std::string Failure() const;

 private:
  void Failed(const char* what, int error);
  // Writes what the lines left pending, in one write where the system can.
  void Flush();

  int mFile;                      // the descriptor; -1 when not open
  std::string mPending;           // whole lines, as stored, not yet written
  std::string mPath;              // as the messages show it
  const char* mFailed = nullptr;  // "open" or "write", once something failed
  int mError = 0;                 // the system's reason of that failure
};

// Says on the standard error what went wrong with the log file, the first
// time anything does, and never again: a file that cannot be written is
// usually so for every batch. Shared by the thread that creates the file and
// the writer's thread.
class LogFailureNotice {
 public:
  void SayIfFailed(const LogFile& file);

 private:
  std::atomic<bool> mSaid{false};
};

// Prints a line of UTF-8 text on `stream`, as wide text where the host has
// made the stream wide: a narrow write to a wide stream would be lost. A
// stream that is neither yet stays so, for the host's own writes to choose.
void PrintLine(std::FILE* stream, const std::string& line);

}  // namespace Qel::Utilities
