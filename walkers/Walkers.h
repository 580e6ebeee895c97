// Every walked type, declared from the one table walkers/WalkedTypes.def:
// IsWalked<T>, the declaration of WalkObjectImpl<T>::WalkObject and, for a
// type with one, of its DefaultWalker, so that a Walk of T compiled anywhere
// calls the one member table this library defines, and every module names the
// library's DefaultWalker.
//
// A walkers file defines each member table with QDU_MEMBER_TABLE(T) { ... },
// in the order of its namespace's rows. The body walks `object` (a T*, never
// null) with `recorder`: base parts first, then members in member order,
// adding what the object owns to `size`:
//
//   QDU_MEMBER_TABLE(Qel::Objects::ALocale) {
//     WalkByDynamicType<Qel::Objects::ALocaleStrategy>(object->Strategy(), recorder);
//   }
//
// The steps a table is made of: WalkBasePart<B> (walkers/WalkObject.h),
// WalkByDynamicType<X> (hierarchy/ClassHierarchy.h), RecordArray
// (recorder/RecordMemory.h), WalkElementBuffer and WalkListBuffer
// (walkers/ElementBuffer.h). A family of types (T<float>, T<double>) shares
// one function template that each row's table calls.
#pragma once

#include "QelDevices/DeviceModel.h"
#include "QelGraphics/GraphicsModel.h"
#include "QelObjects/HeapOperators.h"
#include "QelObjects/Math.h"
#include "QelObjects/ObjectModel.h"
#include "walkers/WalkObject.h"

namespace Qel::Utilities {

// The exports are marked on each member, as a walker over a type that the
// library sees as hidden (its own containers, Threading Building Blocks'
// templates) would otherwise be hidden with it, whatever its class says.
#define QDU_WALKER_NO_DEFAULT(...)                            \
  template <>                                                 \
  struct IsWalked<__VA_ARGS__> : std::true_type {};           \
  template <>                                                 \
  QDU_EXPORT void WalkObjectImpl<__VA_ARGS__>::WalkObject(__VA_ARGS__*, RecordMemory*, std::uint64_t&);
#define QDU_WALKER(...)                 \
  QDU_WALKER_NO_DEFAULT(__VA_ARGS__)    \
  template <>                           \
  QDU_EXPORT const WalkObjectImpl<__VA_ARGS__> WalkObjectImpl<__VA_ARGS__>::DefaultWalker;
#include "walkers/WalkedTypes.def"

}  // namespace Qel::Utilities

// Opens the definition of WalkObjectImpl<T>::WalkObject, with the parameters
// named object, recorder and size. Used inside namespace Qel::Utilities.
#define QDU_MEMBER_TABLE(...)                                                                            \
  template <>                                                                                            \
  void WalkObjectImpl<__VA_ARGS__>::WalkObject([[maybe_unused]] __VA_ARGS__* object,                     \
                                               [[maybe_unused]] RecordMemory* recorder,                  \
                                               [[maybe_unused]] std::uint64_t& size)
