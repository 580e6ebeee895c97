// A fresh folder under the system's temporary folder for the files a test
// writes, removed with everything in it when the test ends. Its path is the
// one the system resolves (a TMPDIR through a symbolic link), as the paths
// that programs print are.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace QduTest {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "qdu-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::error_code error;
    if (::mkdtemp(pattern.data())) mPath = std::filesystem::canonical(pattern, error);
    EXPECT_FALSE(mPath.empty()) << "cannot create a folder like " << pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path operator/(const std::string& name) const { return mPath / name; }
  bool Empty() const { return std::filesystem::is_empty(mPath); }

 private:
  std::filesystem::path mPath;
};

// The bytes of a file as they are stored; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace QduTest
