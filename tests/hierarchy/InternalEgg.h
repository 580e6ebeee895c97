// Two classes named Egg with internal linkage, one in each of two translation
// units (InternalEggA.cpp, InternalEggB.cpp), of different layouts and each
// registered under Nest while the program loads. Their mangled names have one
// text; the dispatch test meets both through Nest.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "hierarchy/ClassHierarchy.h"
#include "hierarchy/TestHierarchy.h"

namespace QduTest {

// One unit's Egg, as the dispatch test meets it.
struct InternalEgg {
  Nest* met;                                 // its Nest part
  const void* walked;                        // the egg itself, where its walker expects it
  const Qel::Utilities::IWalkObject* walker;  // its unit's walker
  std::uint64_t size;                        // its walker's static size
  const std::type_info* type;
  const void* (*subClassList)();  // its unit's static pointer to Egg's list
};

InternalEgg EggOfUnitA();
InternalEgg EggOfUnitB();

}  // namespace QduTest

// Follows a unit's `namespace { struct Egg ... }`: Egg's walker (which walks
// its Nest part), Egg's row under Nest, and the unit's entry function.
#define QDU_INTERNAL_EGG(entry)                                                                         \
  template <>                                                                                           \
  struct Qel::Utilities::IsWalked<Egg> : std::true_type {};                                             \
  template <>                                                                                           \
  void Qel::Utilities::WalkObjectImpl<Egg>::WalkObject(Egg* object, RecordMemory* recorder,             \
                                                       std::uint64_t& size) {                          \
    WalkBasePart<QduTest::Nest>(object, recorder, size);                                                \
  }                                                                                                     \
  namespace {                                                                                           \
  void ApplyEggRow() { Qel::Utilities::RegisterSubClass<QduTest::Nest, Egg>(); }                        \
  const Qel::Utilities::LoadTimeRegistrations gEggRow(ApplyEggRow);                                     \
  }                                                                                                     \
  QduTest::InternalEgg QduTest::entry() {                                                               \
    using Hierarchy = Qel::Utilities::ClassHierarchy<Qel::Utilities::WalkObjectImpl<Egg>>;              \
    static Egg egg;                                                                                     \
    return {&egg, &egg, &Qel::Utilities::WalkObjectImpl<Egg>::DefaultWalker, sizeof(Egg), &typeid(Egg), \
            [] { return static_cast<const void*>(Hierarchy::mSubClassList); }};                         \
  }
