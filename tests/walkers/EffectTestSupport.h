// What the effect walks' tests share, besides the walk from a root and the
// readable names of the container walkers' tests: the type code of a
// parameter, the name of a values block, a check of records that two walks
// share, and a check of visits past the first few. The tracers of the effect system are those of walkers/Tracers.h,
// registered under the bases of walkers/EffectTracedBases.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "walkers/ContainerWalkerTestSupport.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

using EType = Qel::Devices::AParameter::EType;

inline constexpr const char* kValuesBlock = "Qel::Devices::ParameterValues";

// A record met by two walks: each named record holds one object, reached
// twice, of the bytes given.
struct SharedRecord {
  const char* name;
  std::uint64_t bytes;
};

inline void ExpectEachRecordedOnceAndReachedTwice(Qel::Utilities::RecordMemory& r,
                                                  std::initializer_list<SharedRecord> records) {
  for (const SharedRecord& expected : records) {
    SCOPED_TRACE(expected.name);
    const auto* recorded = Own(r, expected.name);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(recorded->mRefCount, 2u);
    EXPECT_EQ(recorded->mSize, expected.bytes);
  }
}

// The visits after the first `before` ones, which are dropped, as
// ExpectVisits expects them.
inline void ExpectVisitsAfter(Qel::Utilities::RecordMemory& r, std::size_t before, const std::vector<int>& ids,
                              int depth, const char* referrer) {
  std::vector<TracerVisit>& visits = TracerVisits();
  ASSERT_GE(visits.size(), before);
  visits.erase(visits.begin(), visits.begin() + static_cast<std::ptrdiff_t>(before));
  ExpectVisits(r, ids, depth, referrer);
}

}  // namespace QduTest
