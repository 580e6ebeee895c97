// What the container walkers' tests share: a walk from a root of any walked
// type (with or without a DefaultWalker), readable names, and a fixture that
// starts every test with no tracer visits.
#pragma once

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

template <class T>
const char* NameOf() {
  return rtti::ReadableNameOf<T>();
}

// Walk of `object` as a T by the library's Walk of T, as a host calls it.
template <class T>
void WalkRoot(T* object, Qel::Utilities::RecordMemory& r) {
  static const Qel::Utilities::WalkObjectImpl<T> walker{};
  walker.Walk(const_cast<void*>(static_cast<const void*>(object)), &r);
}

// The element type of a list type.
template <class L>
using ElementOf = std::remove_pointer_t<decltype(std::declval<L&>().mData)>;

class ContainerWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { TracerVisits().clear(); }
  Qel::Utilities::RecordMemory r;
};

}  // namespace QduTest
