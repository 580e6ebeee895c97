// Closes that fail, as a close does where the file system stores a file's
// bytes only then (NFS, some full disks): for the tests of writers that must
// answer such a close. While a FailingClose lives, every close of a file
// inside its folder closes the file and then answers -1 with its errno; every
// other close is the system's. A test program gets this by linking
// FailingClose.cpp, whose close takes the place of the C library's.
#pragma once

#include <filesystem>

namespace QduTest {

class FailingClose {
 public:
  // Any thread's closes fail from here on, the writer threads of the code
  // under test included. One at a time.
  FailingClose(const std::filesystem::path& folder, int error);
  ~FailingClose();
  FailingClose(const FailingClose&) = delete;
  FailingClose& operator=(const FailingClose&) = delete;
};

}  // namespace QduTest
