// Stands in for the foundation library's process memory monitor.
#pragma once

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

namespace Qel::Objects {

class AMemoryMonitor {
 public:
  virtual ~AMemoryMonitor();
  // Bytes of device memory in use.
  virtual std::uint64_t GetUsedDeviceMemory() = 0;
  // How close device memory is to its limit, 0 (none in use) upwards.
  virtual float DeviceMemoryPressure() = 0;
};

// The monitor of this stand-in: answers what a host or a test last set. Safe
// to read and set from any thread.
class MemoryMonitor : public AMemoryMonitor {
 public:
  std::uint64_t GetUsedDeviceMemory() override { return mUsed.load(std::memory_order_relaxed); }
  float DeviceMemoryPressure() override { return mPressure.load(std::memory_order_relaxed); }

  void SetUsedDeviceMemory(std::uint64_t bytes) { mUsed.store(bytes, std::memory_order_relaxed); }
  void SetDeviceMemoryPressure(float pressure) { mPressure.store(pressure, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> mUsed{0};
  std::atomic<float> mPressure{0.0f};
};

class ObjModel {
 public:
  // The process memory monitor; never null.
  static AMemoryMonitor* mMemoryMonitor;
  // The stand-in's own monitor, for hosts and tests to drive.
  static MemoryMonitor& DefaultMemoryMonitor();
};

}  // namespace Qel::Objects

#pragma GCC visibility pop
