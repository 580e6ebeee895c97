// Writes a file whole or not at all: into a new file beside it, renamed over
// it once complete.
#include "recorder/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace Qel::Utilities {

namespace {

// Writes every byte, again after an interruption; false with errno set when
// a write fails (a full disk, a file size limit).
bool WriteAll(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Closes the file, which some file systems (NFS, a full disk on some) only
// then find they cannot store. False with errno of the first failure when
// the writes or the close failed.
bool Close(int fd, bool written) {
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

bool WriteInPlace(const std::string& path, const std::string& bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | flags, 0666);
  if (fd < 0) return false;
  return Close(fd, WriteAll(fd, bytes));
}

// Numbers the new files of this process, so that threads writing at once
// never pick one name.
std::atomic<unsigned> gNextNewFile{0};

// Creates a file that no one else uses in the folder of `target`, named after
// it, the process and a number. Its descriptor, and its name in `created`;
// -1 with errno set when none can be created (a folder that is missing or
// refuses new files).
int CreateBeside(const std::string& target, std::string& created) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Short enough that the suffix keeps the name within a file system's 255 bytes.
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(gNextNewFile++) + ".tmp";
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // left by crashed processes of the same number: errno is EEXIST
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::string target = path;
  struct stat info;
  bool exists = ::lstat(path.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return WriteInPlace(path, bytes, O_CREAT);  // a link to nothing yet: it gets its file
    target = resolved;
    std::free(resolved);
    exists = ::stat(target.c_str(), &info) == 0;
  }
  // A device, a pipe, a folder (which fails to open, as it should).
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, bytes, 0);
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

  std::string created;
  const int fd = CreateBeside(target, created);
  if (fd < 0) return false;
  if (exists) {
    // The owner only where the process may give it (root; else its own
    // files); the permissions after it, since a change of owner may clear
    // some of them.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
      // kept as created
    }
    ::fchmod(fd, info.st_mode & 07777);
  }
  if (Close(fd, WriteAll(fd, bytes)) && ::rename(created.c_str(), target.c_str()) == 0) return true;
  const int reason = errno;
  ::unlink(created.c_str());
  errno = reason;
  return false;
}

}  // namespace Qel::Utilities
