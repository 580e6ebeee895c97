// Stands in for the device library's process services: the file handler, the
// draw manager and the list of virtual devices.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QelObjects/Math.h"
#include "QelObjects/Strings.h"
#include "containers/List.h"

#pragma GCC visibility push(default)

namespace Qel::Devices {

class IFileHandler {
 public:
  virtual ~IFileHandler();
  // The folder for log files, ending with '/'. Each call hands out a string
  // of its own, which the caller may extend in place; the handler keeps it
  // alive until the process ends.
  virtual Qel::Objects::KString* GetLogFolder() = 0;
  virtual bool FileExists(const Qel::Objects::KString& path) = 0;
  virtual bool DeleteFile(const Qel::Objects::KString& path) = 0;
  // Creates the folder and any missing parents; true when it exists after.
  virtual bool CreateFolder(const Qel::Objects::KString& folder) = 0;
};

// The file handler of this stand-in. Its log folder is, in order of
// precedence: what the host set with SetLogFolder, the environment variable
// QEL_LOG_FOLDER, or "QelDebugUtil/" under the system's temporary folder
// (TMPDIR, else /tmp). GetLogFolder creates the folder when it is missing.
class FileHandler : public IFileHandler {
 public:
  Qel::Objects::KString* GetLogFolder() override;
  bool FileExists(const Qel::Objects::KString& path) override;
  bool DeleteFile(const Qel::Objects::KString& path) override;
  bool CreateFolder(const Qel::Objects::KString& folder) override;

  // An empty folder returns to the environment's or the default.
  void SetLogFolder(const std::string& folder);
  std::string LogFolder() const;

 private:
  mutable std::mutex mMutex;
  std::string mFolder;
  std::vector<std::unique_ptr<Qel::Objects::KString>> mHandedOut;
};

// The host's drawing context, passed through to the draw manager.
class ADrawContext {
 public:
  virtual ~ADrawContext();
};

// Draws boxes in world space. This stand-in draws nothing: it keeps every
// request so that a host or a test can read back what it was asked to draw.
class DrawManager {
 public:
  struct DrawnBox {
    const ADrawContext* context;
    double box[6];  // minimum x, y, z, then maximum x, y, z
    float colour[4];  // red, green, blue, alpha
    const Qel::mat4<double>* transform;
    bool depthTest;
  };

  bool DrawBox(ADrawContext& context, const double box[6], const Qel::mat4<double>* transform, bool depthTest,
               const float colour[4]);

  std::vector<DrawnBox> DrawnBoxes() const;
  void ClearDrawnBoxes();

 private:
  mutable std::mutex mMutex;
  std::vector<DrawnBox> mDrawn;
};

// Where a device's plane sets learn how many planes they hold.
class APlaneCountSource {
 public:
  virtual ~APlaneCountSource();
  virtual int DevicePlaneCount(int kind) = 0;
};

class AVirtualDevice {
 public:
  virtual ~AVirtualDevice();
  virtual APlaneCountSource* PlaneCountSource() = 0;
};

// A device of this stand-in whose plane count a host or a test sets.
class VirtualDevice : public AVirtualDevice, private APlaneCountSource {
 public:
  explicit VirtualDevice(int planeCount = 6) : mPlaneCount(planeCount) {}
  APlaneCountSource* PlaneCountSource() override { return this; }
  void SetPlaneCount(int planeCount) { mPlaneCount = planeCount; }

 private:
  int DevicePlaneCount(int) override { return mPlaneCount; }
  int mPlaneCount;
};

using VirtualDeviceList =
    Qel::Objects::_ListBase<AVirtualDevice*, Qel::Objects::RefCountedLifetime<AVirtualDevice*>>;

namespace Sys {

// The process file handler; never null.
IFileHandler* FileHandler();
// The stand-in's own handler, for hosts and tests to configure.
Qel::Devices::FileHandler& DefaultFileHandler();

// The process draw manager; a DrawManager of this stand-in unless the host
// replaced it.
extern DrawManager* mDrawManager;

// The virtual devices, in the order the host added them. The list does not
// own them. Empty until a host adds one.
VirtualDeviceList& VirtualDevices();

}  // namespace Sys

}  // namespace Qel::Devices

#pragma GCC visibility pop
