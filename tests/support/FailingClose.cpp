// The close of the test programs that link it: the C library's, but for the
// files of the folder that a FailingClose names.
#include "support/FailingClose.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

char gFolder[PATH_MAX];      // the folder's path with a '/' at its end
std::atomic<int> gError{0};  // what the closes in it answer; 0 while none fail

// Whether the open file `fd` lies inside the folder, as its path reads now.
bool InFolder(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = ::readlink(link, path, sizeof path);
  const std::size_t prefix = std::strlen(gFolder);
  return length > 0 && static_cast<std::size_t>(length) >= prefix && std::strncmp(path, gFolder, prefix) == 0;
}

}  // namespace

namespace QduTest {

FailingClose::FailingClose(const std::filesystem::path& folder, int error) {
  const std::string prefix = std::filesystem::weakly_canonical(folder).string() + "/";
  std::snprintf(gFolder, sizeof gFolder, "%s", prefix.c_str());
  gError.store(error, std::memory_order_release);
}

FailingClose::~FailingClose() { gError.store(0, std::memory_order_release); }

}  // namespace QduTest

extern "C" int close(int fd) {
  static const auto systemClose = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
  const int error = gError.load(std::memory_order_acquire);
  const int before = errno;
  const bool fails = error != 0 && InFolder(fd);
  errno = before;
  const int closed = systemClose(fd);
  if (!fails || closed != 0) return closed;
  errno = error;
  return -1;
}
