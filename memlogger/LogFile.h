// The log file as a text-mode stream stores it: wide text is written as UTF-8
// and every "\n" as "\r\n", so the file reads the same as one written by the
// host platform's text streams, whatever the platform.
#pragma once

#include <cstdio>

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
  bool IsOpen() const { return mFile != nullptr; }
  // Writes the text unchanged but for the line ends; null writes nothing.
  void Write(const wchar_t* text);

 private:
  std::FILE* mFile;
};

}  // namespace Qel::Utilities
