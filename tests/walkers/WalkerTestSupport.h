// What the walkers' tests share besides the tracers: a virtual device put in
// place for one test, and the records of one type in a recorder.
#pragma once

#include <cstdint>
#include <string>

#include "QelDevices/Services.h"
#include "hierarchy/TestSupport.h"
#include "recorder/RecordMemory.h"
#include "walkers/Walkers.h"

namespace QduTest {

// The first virtual device for the life of the object; the list is empty
// again afterwards.
class InstalledDevice {
 public:
  explicit InstalledDevice(Qel::Devices::AVirtualDevice* device) { Qel::Devices::Sys::VirtualDevices().Add(device); }
  ~InstalledDevice() { Qel::Devices::Sys::VirtualDevices().SetCapacity(0); }
  InstalledDevice(const InstalledDevice&) = delete;
  InstalledDevice& operator=(const InstalledDevice&) = delete;
};

// The accumulation of a type reached under its own name, or null.
inline const Qel::Utilities::RecordMemory::ResolvedData* Own(Qel::Utilities::RecordMemory& r, const char* type) {
  return Resolved(r, type, type);
}

// The rank of a type, -1 when the recorder has no record of it.
inline int RankOf(Qel::Utilities::RecordMemory& r, const char* type) {
  auto* record = r.mTypes.Find(type);
  return record ? record->mValue->mRank : -1;
}

// How many references to `child` were recorded while `parent` was on top.
inline std::uint64_t ChildCount(Qel::Utilities::RecordMemory& r, const char* parent, const char* child) {
  auto* record = r.mTypes.Find(parent);
  auto* entry = record ? record->mValue->mChildCounts.Find(child) : nullptr;
  return entry ? entry->mValue : 0;
}

}  // namespace QduTest
