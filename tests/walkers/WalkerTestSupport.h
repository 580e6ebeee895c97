// What the walkers' tests share besides the tracers: a virtual device put in
// place for one test, the records of one type in a recorder, and the checks
// of walks that follow nothing, an attachment chain alone, or pointers to
// tracers in a given order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QelDevices/Services.h"
#include "hierarchy/TestSupport.h"
#include "recorder/RecordMemory.h"
#include "walkers/Tracers.h"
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

// A device resource that notes which kinds of memory it is asked the size of.
template <class Resource>
struct SizeNoting : Resource {
  std::uint64_t MemorySize(int kind) override {
    mKindsAsked.push_back(kind);
    return Resource::MemorySize(kind);
  }
  std::vector<int> mKindsAsked;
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

// A T with one attachment of tracer 1, walked as a root, records itself with
// its static size, the attachment and the tracer, and nothing else.
template <class T>
void ExpectWalksItsAttachmentsAlone() {
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  Tracer<Qel::Objects::ARefCounted> data(1);
  Qel::Objects::Attachment attachment(&data);
  T object;
  object.AddAttachment(&attachment);
  Qel::Utilities::RecordMemory r;
  Qel::Utilities::WalkObjectImpl<T>().Walk(&object, &r);
  ExpectVisits(r, {1}, 3, "Qel::Objects::Attachment");  // object, attachment, tracer
  const auto* own = Own(r, NameOf<T>());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mSize, sizeof(T));
  EXPECT_EQ(r.mTypes.mCount, 3);
}

template <class... T>
void ExpectEachWalksItsAttachmentsAlone() {
  (ExpectWalksItsAttachmentsAlone<T>(), ...);
}

// A holder walked as a root whose members reach tracers, with the order in
// which its walk must reach them, one level below the holder.
struct TracedWalk {
  const char* holder;  // its run-time name
  void (*walk)(Qel::Utilities::RecordMemory& r);
  std::vector<int> ids;
};

inline void ExpectTracedWalks(const std::vector<TracedWalk>& walks) {
  for (const TracedWalk& walk : walks) {
    SCOPED_TRACE(walk.holder);
    TracerVisits().clear();
    Qel::Utilities::RecordMemory r;
    walk.walk(r);
    ExpectVisits(r, walk.ids, 2, walk.holder);  // holder, tracer
    const auto* holder = Own(r, walk.holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mCount, 1u);
  }
}

}  // namespace QduTest
