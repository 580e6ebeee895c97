// The device library's process services.
#include "QelDevices/Services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Qel::Devices {

using Qel::Objects::KString;

// Supplies one process-wide file handler, draw manager and device list, reached through the
// functions and the pointer in Sys. The file handler works out a log folder, creates it on request
// and keeps each path string it hands out; the draw manager only records the boxes it is given.
// Each of these two classes guards its own state with a mutex that is not recursive, so a method
// must not call another locking method while holding it. The destructors are defaulted here,
// outside their classes, which gives each a single definition in this library.
IFileHandler::~IFileHandler() = default;
ADrawContext::~ADrawContext() = default;
APlaneCountSource::~APlaneCountSource() = default;
AVirtualDevice::~AVirtualDevice() = default;

namespace {

// An empty folder stays empty instead of becoming "/", which lets SetLogFolder("") clear the
// setting and LogFolder fall through to the environment.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Works from the root downwards because mkdir creates one level at a time. For "/tmp/a/" the
// prefixes are "" (skipped), "/tmp", "/tmp/a" and "/tmp/a/"; the last is met as already existing.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string partial;
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    partial = folder.substr(0, slash);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  // EEXIST is also reported when a plain file has the name, so only this check proves that the
  // result is a directory.
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string FileHandler::LogFolder() const {
  std::lock_guard<std::mutex> guard(mMutex);
  if (!mFolder.empty()) return mFolder;
  if (const char* env = std::getenv("QEL_LOG_FOLDER"); env && *env) return WithSlash(env);
  const char* tmp = std::getenv("TMPDIR");
  return WithSlash(tmp && *tmp ? tmp : "/tmp") + "QelDebugUtil/";
}

void FileHandler::SetLogFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(mMutex);
  mFolder = WithSlash(folder);
}

// LogFolder takes and releases the mutex before it is locked again below; calling it under the
// guard would deadlock. The path is returned even when the folder could not be created. Growing
// the vector moves the owning pointers, not the strings, so pointers handed out earlier stay
// valid.
KString* FileHandler::GetLogFolder() {
  const std::string folder = LogFolder();
  MakeFolders(folder);
  auto text = std::make_unique<KString>(Qel::Objects::FromUtf8(folder.c_str()).c_str());
  std::lock_guard<std::mutex> guard(mMutex);
  mHandedOut.push_back(std::move(text));
  return mHandedOut.back().get();
}

// True for directories as well as files, since any successful stat counts. A string without
// characters gives false.
bool FileHandler::FileExists(const KString& path) {
  struct stat info;
  return path.ToChars() && ::stat(Qel::Objects::ToUtf8(path).c_str(), &info) == 0;
}

bool FileHandler::DeleteFile(const KString& path) {
  return path.ToChars() && ::unlink(Qel::Objects::ToUtf8(path).c_str()) == 0;
}

bool FileHandler::CreateFolder(const KString& folder) {
  return folder.ToChars() && MakeFolders(Qel::Objects::ToUtf8(folder));
}

bool DrawManager::DrawBox(ADrawContext& context, const double box[6], const Qel::mat4<double>* transform,
                          bool depthTest, const float colour[4]) {
  DrawnBox drawn{&context, {}, {}, transform, depthTest};
  // The array parameters are really pointers, so the sizes come from the destination fields. Box
  // and colour are copied, whereas context and transform are stored as pointers and must outlive
  // any use of the record through them.
  std::memcpy(drawn.box, box, sizeof(drawn.box));
  std::memcpy(drawn.colour, colour, sizeof(drawn.colour));
  std::lock_guard<std::mutex> guard(mMutex);
  mDrawn.push_back(drawn);
  return true;
}

// Returns a copy made under the lock, so a caller can walk it while other threads add or clear
// boxes.
std::vector<DrawManager::DrawnBox> DrawManager::DrawnBoxes() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mDrawn;
}

void DrawManager::ClearDrawnBoxes() {
  std::lock_guard<std::mutex> guard(mMutex);
  mDrawn.clear();
}

namespace Sys {

// Built on the first call, which the language makes thread-safe. The class name is qualified
// because the function FileHandler hides it inside Sys.
Qel::Devices::FileHandler& DefaultFileHandler() {
  static auto* handler = new Qel::Devices::FileHandler;  // lives until the process ends
  return *handler;
}

IFileHandler* FileHandler() { return &DefaultFileHandler(); }

// Unlike the two function-local objects, this one is created during static initialisation, so a
// static initialiser in another source file may still read null here.
DrawManager* mDrawManager = new DrawManager;

VirtualDeviceList& VirtualDevices() {
  static auto* devices = new VirtualDeviceList;
  return *devices;
}

}  // namespace Sys

}  // namespace Qel::Devices
