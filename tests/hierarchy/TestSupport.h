// What the registry's tests share: access to the registry's raw step and
// map, the hierarchy of a test type, and a look at what a recorder kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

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

// An object of a class that holds a base B twice, met through each B part.
template <class B>
struct TwoPartsCase {
  const char* row;
  B* first;   // the part through which the run-time type is first met
  B* second;  // its other B part
  const void* walkedFirst;  // the part that the walk of each must be given
  const void* walkedSecond;
  const char* runtimeName;
  const char* walkedAs;  // the static name that the walker records
  std::uint64_t size;
};

// Meets each part on its own, with `walkFirst` and `walkSecond` (the dispatch
// of one module or another), and then both twice in one walk: each is walked
// at its own part, and the walk counts both once.
template <class B>
void ExpectEachPartWalkedAtItsOwn(const TwoPartsCase<B>& c, void (*walkFirst)(B*, Qel::Utilities::RecordMemory*),
                                  void (*walkSecond)(B*, Qel::Utilities::RecordMemory*)) {
  SCOPED_TRACE(c.row);
  ASSERT_NE(c.walkedFirst, c.walkedSecond);
  const struct {
    B* met;
    const void* walked;
    void (*walk)(B*, Qel::Utilities::RecordMemory*);
  } meetings[] = {{c.first, c.walkedFirst, walkFirst}, {c.second, c.walkedSecond, walkSecond}};
  for (const auto& m : meetings) {
    SCOPED_TRACE(m.met == c.first ? "met first" : "met second");
    Qel::Utilities::RecordMemory r;
    m.walk(m.met, &r);
    const auto* d = Resolved(r, c.runtimeName, c.walkedAs);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mSize, c.size);
    EXPECT_EQ(r.mVisited.mCount, 1);
    EXPECT_FALSE(r.AddVisited(m.walked));
  }
  Qel::Utilities::RecordMemory r;
  for (const auto& m : {meetings[0], meetings[1], meetings[1], meetings[0]}) m.walk(m.met, &r);
  const auto* d = Resolved(r, c.runtimeName, c.walkedAs);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mCount, 2u);
  EXPECT_EQ(d->mSize, 2 * c.size);
  EXPECT_EQ(r.mVisited.mCount, 2);
}

}  // namespace QduTest
