// What the walkers' tests share besides the tracers: a virtual device put in
// place for one test, the records of one type in a recorder, and the walk of
// an object as a root.
#pragma once

#include <gtest/gtest.h>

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

// ---- Walks from a root, shared by the object-model, device and graphics walkers' tests.

template <class T>
const char* NameOf() {
  return rtti::ReadableNameOf<T>();
}

// Walks a root by its own type's walker.
template <class T>
void Walk(T* object, Qel::Utilities::RecordMemory& r) {
  Qel::Utilities::WalkObjectImpl<T>::DefaultWalker.Walk(object, &r);
}

// A T walked as a root records itself alone, with its static size. The
// walker is made here, as a type without a DefaultWalker has none to use.
template <class T>
void ExpectRecordedAlone() {
  SCOPED_TRACE(NameOf<T>());
  Qel::Utilities::RecordMemory r;
  T object;
  Qel::Utilities::WalkObjectImpl<T>().Walk(&object, &r);
  const auto* own = Own(r, NameOf<T>());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mSize, sizeof(T));
  EXPECT_EQ(own->mCount, 1u);
  EXPECT_EQ(RankOf(r, NameOf<T>()), 0);
  EXPECT_EQ(r.GetTypeData(NameOf<T>())->mChildCounts.mCount, 0);
  EXPECT_EQ(r.mTypes.mCount, 1);
}

template <class... T>
void ExpectEachRecordedAlone() {
  (ExpectRecordedAlone<T>(), ...);
}

}  // namespace QduTest
