// The fixture of the logger tests. The logger is a singleton made once per
// process with the log folder that the file handler names at that moment, so
// each test gets a folder of its own under the temporary folder and expects
// to run in a fresh process (ctest runs every test case in its own). A second
// test in the same process is skipped rather than run against a logger that
// another test made.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "QelObjects/OS.h"
#include "memlogger/DeviceMemoryLogger.h"
#include "memlogger/MemoryLogger.h"

namespace QduTest {

// The header line as the file stores it.
inline const std::string kHeaderBytes =
    " Resource Type, Create or Release, Size(KB), Used Device Memory(MB), Pressure, ,FrameTime\r\n";

// What a pipe brings until its writers close it; the read end is closed.
inline std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t length; (length = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, length);
  ::close(fd);
  return text;
}

class LoggerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (sLoggerMade) GTEST_SKIP() << "the logger is made once per process: run each test in a process of its own";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mFolder = std::filesystem::temp_directory_path() /
              ("qdu-memlog-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    Qel::Devices::Sys::DefaultFileHandler().SetLogFolder(mFolder.string());
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (sLoggerMade) {
      GetMemLoggerInstance()->Stop();  // stops nothing if the test stopped it
      ReleaseLinesLeftAfterStop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // Lines queued after Stop stay queued for good. They lie in pages of
  // oneTBB's allocator, which the leak checker does not search, so it would
  // take their text buffers for leaks. The logger class is not exported, so
  // its type cannot be checked at the cast.
  __attribute__((no_sanitize("vptr"))) static void ReleaseLinesLeftAfterStop() {
    static_cast<Qel::Utilities::DeviceMemoryLogger*>(GetMemLoggerInstance())->mLines.clear();
  }

  // The first call makes the logger: header written, writer started.
  Qel::Utilities::AMemoryLogger& Logger() {
    sLoggerMade = true;
    return *GetMemLoggerInstance();
  }

  std::filesystem::path LogPath() const { return mFolder / "DeviceMemLog.csv"; }

  // The file's bytes; empty when there is no file.
  std::string FileBytes() const {
    std::ifstream in(LogPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Polls the file until it holds `text` or `seconds` have passed.
  bool FileComesToHold(const std::string& text, int seconds = 10) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (FileBytes().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::filesystem::path mFolder;
  static inline bool sLoggerMade = false;
};

}  // namespace QduTest
