// What the registry's tests share: access to the registry's raw step and
// map, the hierarchy of a test type, and a look at what a recorder kept.
#pragma once

#include "hierarchy/ClassDataUtilities.h"
#include "hierarchy/ClassHierarchy.h"
#include "recorder/RecordMemory.h"

namespace Qel::Utilities {

struct ClassDataUtilitiesProbe {
  static void* InternalGetClassData(void*& slot, const char* name, void* candidate) {
    return ClassDataUtilities::InternalGetClassData(slot, name, candidate);
  }
  static ClassDataUtilities::ClassDataMap* Map() { return ClassDataUtilities::mClassDataMap; }

  // The object published under a name, or null.
  static void* Published(const char* name) {
    auto* map = Map();
    auto* entry = map ? map->Find(name) : nullptr;
    return entry ? entry->mValue : nullptr;
  }
};

}  // namespace Qel::Utilities

namespace QduTest {

using Probe = Qel::Utilities::ClassDataUtilitiesProbe;

template <class T>
using H = Qel::Utilities::ClassHierarchy<Qel::Utilities::WalkObjectImpl<T>>;

// The accumulation of a (run-time type, static name) pair, or null.
inline const Qel::Utilities::RecordMemory::ResolvedData* Resolved(Qel::Utilities::RecordMemory& r,
                                                                  const char* type, const char* base) {
  auto* record = r.mTypes.Find(type);
  auto* entry = record ? record->mValue->mResolved.Find(base) : nullptr;
  return entry ? &entry->mValue : nullptr;
}

}  // namespace QduTest
