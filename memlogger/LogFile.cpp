// The log file's text-mode writes, and what is said when they fail.
#include "memlogger/LogFile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace Qel::Utilities {

LogFile::LogFile(const Qel::Objects::KString& path, Mode mode)
    : mFile(nullptr), mPath(path.ToChars() ? Qel::Objects::ToUtf8(path) : std::string()) {
  if (!path.ToChars()) {
    Failed("open", EINVAL);
    return;
  }
  mFile = std::fopen(mPath.c_str(), mode == Mode::kCreate ? "wb" : "ab");
  if (!mFile) Failed("open", errno);
}

LogFile::~LogFile() { Close(); }

void LogFile::Write(const wchar_t* text) {
  if (!mFile || !text) return;
  const std::string utf8 = Qel::Objects::ToUtf8(text);
  std::string stored;
  stored.reserve(utf8.size() + 2);
  for (const char c : utf8) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  if (std::fwrite(stored.data(), 1, stored.size(), mFile) != stored.size()) Failed("write", errno);
}

void LogFile::Close() {
  if (!mFile) return;
  if (std::fclose(mFile) != 0) Failed("write", errno);
  mFile = nullptr;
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
  if (std::fwide(stream, 0) > 0) {
    std::fputws(Qel::Objects::FromUtf8(line.c_str()).c_str(), stream);
  } else {
    std::fputs(line.c_str(), stream);
  }
}

}  // namespace Qel::Utilities
