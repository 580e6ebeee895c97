// The log file's text-mode writes, and what is said when they fail.
#include "memlogger/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "recorder/WholeFile.h"

namespace Qel::Utilities {

namespace {

// Lines gather up to about this many bytes before they are written.
constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

LogFile::LogFile(const Qel::Objects::KString& path, Mode mode)
    : mFile(-1), mPath(path.ToChars() ? Qel::Objects::ToUtf8(path) : std::string()) {
  if (!path.ToChars()) {
    Failed("open", EINVAL);
    return;
  }
  const int flags = mode == Mode::kCreate ? O_TRUNC : O_APPEND;
  mFile = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (mFile < 0) Failed("open", errno);
}

LogFile::~LogFile() { Close(); }

void LogFile::Write(const wchar_t* text) {
  if (mFile < 0 || !text) return;
  AppendTextMode(mPending, Qel::Objects::ToUtf8(text));
  if (mPending.size() >= kFlushBytes) Flush();
}

void LogFile::Flush() {
  if (!WriteAll(mFile, mPending)) Failed("write", errno);
  mPending.clear();
}

void LogFile::Close() {
  if (mFile < 0) return;
  Flush();
  if (::close(mFile) != 0) Failed("write", errno);
  mFile = -1;
}

void LogFile::Failed(const char* what, int error) {
  if (mFailed) return;
  mFailed = what;
  mError = error;
}

std::string LogFile::Failure() const {
  if (!mFailed) return std::string();
  char buffer[256];
  const char* reason = ::strerror_r(mError, buffer, sizeof buffer);  // the GNU form: thread-safe
  return std::string("QelDebugUtil: cannot ") + mFailed + " the device memory log " + mPath + ": " + reason + "\n";
}

void LogFailureNotice::SayIfFailed(const LogFile& file) {
  std::string failure = file.Failure();
  if (failure.empty() || mSaid.exchange(true)) return;
  PrintLine(stderr, failure);
}

void PrintLine(std::FILE* stream, const std::string& line) {
  const int orientation = std::fwide(stream, 0);
  if (orientation > 0) {
    std::fputws(Qel::Objects::FromUtf8(line.c_str()).c_str(), stream);
  } else if (orientation == 0) {
    // Neither wide nor narrow yet, so nothing is buffered: written past the
    // stream, the line leaves the choice to the host, whose first write
    // makes it. (The system's streams without a descriptor, of memory, are
    // narrow from the start.)
    WriteAll(::fileno(stream), line);
  } else {
    std::fputs(line.c_str(), stream);
  }
}

}  // namespace Qel::Utilities
