// A table of holders for the walkers' tests: each row a holder type whose
// pointer member (or virtual operation), set by a setter, answers tracer 7,
// walked as a root by the holder's own walker; the check that every row's
// holder is recorded once with its own size and walks its tracer one level
// below it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include <gtest/gtest.h>

#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

template <class Owner, class Pointee>
Pointee* PointeeOf(void (Owner::*)(Pointee*));

template <class Holder, auto Set>
void WalkHolderOfTracer7(Qel::Utilities::RecordMemory& r) {
  Tracer<std::remove_pointer_t<decltype(PointeeOf(Set))>> tracer(7);
  Holder holder;
  (holder.*Set)(&tracer);
  Qel::Utilities::WalkObjectImpl<Holder>::DefaultWalker.Walk(&holder, &r);
}

struct HolderRow {
  const char* holder;
  std::uint64_t size;
  void (*walk)(Qel::Utilities::RecordMemory& r);
};

// The row of Holder with the setter Set, whose tracer is a Tracer of the
// setter's pointee type.
template <class Holder, auto Set>
HolderRow HolderOf() {
  return {rtti::ReadableNameOf<Holder>(), sizeof(Holder), &WalkHolderOfTracer7<Holder, Set>};
}

// Each holder, walked into a recorder of its own, walks tracer 7 at depth 2
// from the holder's record and is recorded once with its static size.
inline void ExpectEachHolderWalksTracer7(std::initializer_list<HolderRow> rows) {
  for (const HolderRow& row : rows) {
    SCOPED_TRACE(row.holder);
    TracerVisits().clear();
    Qel::Utilities::RecordMemory recorder;
    row.walk(recorder);
    ExpectVisits(recorder, {7}, 2, row.holder);
    const auto* holder = Own(recorder, row.holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mCount, 1u);
    EXPECT_EQ(holder->mSize, row.size);
  }
}

}  // namespace QduTest
