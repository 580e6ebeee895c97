// Writes a file whole or not at all: into a new file beside it, renamed over
// it once complete.
#include "recorder/WholeFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace Qel::Utilities {

void AppendTextMode(std::string& stored, std::string_view text) {
  stored.reserve(stored.size() + text.size());
  for (const char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
}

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

namespace {

// Closes the file, which some file systems (NFS, a full disk on some) only
// then find they cannot store. False with errno of the first failure when
// the writes or the close failed.
bool Close(int fd, bool written) {
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

// Writes over what the path names, without replacing it. A regular file is
// emptied only once this writer holds its lock, so that writers at once, in
// this process or others, follow one another and it ends as one whole text,
// never a longer one's tail after a shorter one. A device or a pipe is
// written as it is.
bool WriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool emptied = true;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // A file system without locks is written unlocked, as a write would.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    emptied = ::ftruncate(fd, 0) == 0;
  }
  return Close(fd, emptied && WriteAll(fd, bytes));
}

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The folder part of a path, with its '/'; empty for a name alone.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the link at `path` is one of the system's own, in /proc, such as
// /proc/self/fd/1 that /dev/stdout leads to: it names an open file, pipe or
// terminal of a process, not a path, and its text may be no path at all
// ("pipe:[1234]") or the name of another file than the one it opens.
bool IsSystemLink(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct statfs system;
  return ::statfs(folder.empty() ? "." : folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Numbers the new files of this process, so that threads writing at once
// never pick one name.
std::atomic<unsigned> gNextNewFile{0};

// The folder of a path, open for naming files in it, and the path's name in
// it: the new file beside a path close to the system's limit has a longer
// path than it, but a short name in this folder. The current folder for a
// path without one.
class Folder {
 public:
  explicit Folder(const std::string& path) {
    const std::string folder = FolderOf(path);
    mName = path.substr(folder.size());
    if (!folder.empty()) mFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  // Keeps errno, which tells the caller why a write failed.
  ~Folder() {
    const int reason = errno;
    if (mFd >= 0) ::close(mFd);
    errno = reason;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  bool IsOpen() const { return mFd != -1; }
  int Fd() const { return mFd; }
  const std::string& Name() const { return mName; }

 private:
  int mFd = AT_FDCWD;
  std::string mName;
};

// Creates a file that no one else uses in `folder`, named after the path's
// name, the process and a number, with the permissions `mode` less the umask.
// Its descriptor, and its name in `created`; -1 with errno set when none can
// be created (a folder that refuses new files).
int CreateBeside(const Folder& folder, std::string& created, mode_t mode) {
  // Short enough that the suffix keeps the name within a file system's 255 bytes.
  const std::string base = folder.Name().substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(gNextNewFile++) + ".tmp";
    const int fd = ::openat(folder.Fd(), created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // left by crashed processes of the same number: errno is EEXIST
}

// The permissions of the replacement of the process's own file that has
// another group than the earlier one: no one may do more with it than with
// the earlier file, so its group and others may do what the earlier file let
// both its group and others do. The owner's permissions stay. It is
// set-group-ID no more, which would now give another group's rights (and
// set-user-ID no more, which the process's write would take away).
mode_t PermissionsForAnotherGroup(mode_t earlier) {
  const mode_t groupAndOthers = (earlier >> 3) & earlier & S_IRWXO;
  return (earlier & S_IRWXU) | (groupAndOthers << 3) | groupAndOthers;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  // Links are followed one at a time to the path of the file they name, so
  // that a link whose file is not there yet gets a whole file too.
  std::string target = path;
  struct stat info;
  bool exists = ::lstat(target.c_str(), &info) == 0;
  for (int links = 0; exists && S_ISLNK(info.st_mode); ++links) {
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    // What a link of the system's own names is written as an open writes it:
    // in place, never replaced, which would take a process's open file from
    // under it.
    if (IsSystemLink(target)) return WriteInPlace(target, bytes);
    char named[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), named, sizeof named);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof named) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string text(named, static_cast<std::size_t>(length));
    target = !text.empty() && text.front() == '/' ? text : FolderOf(target) + text;
    exists = ::lstat(target.c_str(), &info) == 0;
  }
  // A device, a pipe, a folder (which fails to open, as it should).
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, bytes);
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

  const Folder folder(target);
  if (!folder.IsOpen()) return false;  // a folder that is missing or that the process may not search
  std::string created;
  // A replacement is readable by its owner alone until it has the earlier
  // file's permissions, which may be as strict.
  const int fd = CreateBeside(folder, created, exists ? 0600 : 0666);
  if (fd < 0) {
    // A folder that takes no new files still lets the process write a file
    // in it that it may write.
    if (exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, bytes);
    return false;
  }
  if (exists) {
    // A file of an owner that the process may not give its replacement
    // (another user's, which it may write through its group or its
    // permissions) keeps its owner only when it is written in place. The
    // process's own file whose group it may not give (one that it is not in)
    // is replaced all the same, with the group that the folder gave the new
    // file. The permissions after the owner, since a change of owner may
    // clear some.
    const bool ownerAndGroup = ::fchown(fd, info.st_uid, info.st_gid) == 0;
    if (!ownerAndGroup && info.st_uid != ::geteuid()) {
      ::close(fd);
      ::unlinkat(folder.Fd(), created.c_str(), 0);
      return WriteInPlace(target, bytes);
    }
    ::fchmod(fd, ownerAndGroup ? info.st_mode & 07777 : PermissionsForAnotherGroup(info.st_mode));
  }
  const bool written = Close(fd, WriteAll(fd, bytes));
  if (written && ::renameat(folder.Fd(), created.c_str(), folder.Fd(), folder.Name().c_str()) == 0) return true;
  const int reason = errno;
  ::unlinkat(folder.Fd(), created.c_str(), 0);
  errno = reason;
  return false;
}

}  // namespace Qel::Utilities
