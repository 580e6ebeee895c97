// The log file's text-mode writes.
#include "memlogger/LogFile.h"

#include <string>

namespace Qel::Utilities {

// Opens the file in binary mode, so that Write alone decides the stored line ends; a path without
// text leaves mFile null.
LogFile::LogFile(const Qel::Objects::KString& path, Mode mode)
    : mFile(path.ToChars() ? std::fopen(Qel::Objects::ToUtf8(path).c_str(), mode == Mode::kCreate ? "wb" : "ab")
                           : nullptr) {}

LogFile::~LogFile() {
  if (mFile) std::fclose(mFile);
}

void LogFile::Write(const wchar_t* text) {
  if (!mFile || !text) return;
  const std::string utf8 = Qel::Objects::ToUtf8(text);
  std::string stored;
  stored.reserve(utf8.size() + 2);
  for (const char c : utf8) {
    // Bytewise is enough, as no multi-byte UTF-8 sequence contains this byte; "a\n" is stored as
    // three bytes, 61 0D 0A.
    if (c == '\n') stored += '\r';
    stored += c;
  }
  std::fwrite(stored.data(), 1, stored.size(), mFile);
}

}  // namespace Qel::Utilities
