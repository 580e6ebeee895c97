// The walk contract, written once for every walked type.
//
// WalkObjectImpl<T> is the walker of type T. Its Walk records an object and
// everything reachable from it; its static WalkObject walks the object's base
// parts and members (the type's member table) without recording the object
// itself, adding owned storage to `size`. Walk is defined here, once, for
// every T: null test, names, first-visit test, push, WalkObject, pop, record.
// A walked type only adds its WalkObject: one row in walkers/WalkedTypes.def
// (which declares it and exports the pair) and its member table in the
// walkers file of its namespace, in member order.
//
// One type is recorded otherwise: the values block of an effect instance,
// whose recorded size its caller gives (WalkWithSize, below).
//
// Walks run on the caller's thread and lock nothing.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "Export.h"
#include "QelDevices/DeviceModel.h"
#include "recorder/RecordMemory.h"
#include "rtti/TypeNames.h"

namespace Qel::Utilities {

// The walker interface: one operation, given an untyped pointer to the object.
class QDU_EXPORT IWalkObject {
 public:
  virtual void Walk(void* object, RecordMemory* recorder) const = 0;

  // The value walks of effect parameters, whose values lie in untyped
  // storage of a type given by the parameter's type code
  // (recorder/ParameterValueWalkers.cpp).

  // Records one value: an array of `arraySize` elements (one when the size
  // is 0 or less), or the object that `value` points to, as `type` says.
  static void RecordValue(void* value, Qel::Devices::AParameter::EType type, int arraySize, RecordMemory* recorder);
  // Records a values block, its storage counted as its own size plus 9
  // bytes per parameter of `set`, then the value of each parameter of the
  // set that the block holds, from the last parameter to the first.
  static void WalkParameterValues(Qel::Devices::ParameterValues* values, Qel::Devices::AParameterSet* set,
                                  RecordMemory* recorder);

 protected:
  IWalkObject() = default;
  ~IWalkObject() = default;  // walkers are static constants, never deleted through this
};

// True for every type that has a row in walkers/WalkedTypes.def.
template <class T>
struct IsWalked : std::false_type {};

template <class T>
class QDU_EXPORT WalkObjectImpl : public IWalkObject {
 public:
  void Walk(void* object, RecordMemory* recorder) const override;

  // Defined once per walked type, in the walkers file of its namespace.
  static void WalkObject(T* object, RecordMemory* recorder, std::uint64_t& size);

  // The walk of a values block recorded with `size` bytes: the contract's
  // steps, with nothing walked between the push and the pop. Only the
  // block's walker has it; its Walk is this walk with the block's own size.
  static void WalkWithSize(RecordMemory* recorder, T* values, std::uint64_t size)
    requires std::is_same_v<T, Qel::Devices::ParameterValues>;

  // The instance that resolution and dispatch hand out for T.
  static const WalkObjectImpl DefaultWalker;
};

template <class T>
const WalkObjectImpl<T> WalkObjectImpl<T>::DefaultWalker{};

// The type that names an object met as a T: its run-time type when T has
// virtual functions, else T itself. Records take its readable name, the
// registry's dispatch caches its decorated name.
template <class T>
const std::type_info& RuntimeType(const T* object) {
  if constexpr (std::is_polymorphic_v<T>) {
    return typeid(*object);
  } else {
    (void)object;
    return typeid(T);
  }
}

// The readable name under which an object of static type T is recorded.
template <class T>
const char* RuntimeReadableName(const T* object) {
  return rtti::ReadableName(RuntimeType(object));
}

template <class T>
void WalkObjectImpl<T>::Walk(void* object, RecordMemory* recorder) const {
  static_assert(IsWalked<T>::value,
                "T has no walker: add a row for it to walkers/WalkedTypes.def and define "
                "WalkObjectImpl<T>::WalkObject in the walkers file of its namespace");
  if (!object) return;
  T* typed = static_cast<T*>(object);
  const char* staticName = rtti::ReadableNameOf<T>();
  const char* runtimeName = RuntimeReadableName(typed);
  const bool first = recorder->AddVisited(object);
  std::uint64_t size = sizeof(T);
  if (first) {
    recorder->Push(runtimeName);
    WalkObject(typed, recorder, size);
    recorder->Pop();
  }
  recorder->RecordObject(runtimeName, staticName, size, sizeof(T), first);
}

// The values block's walk, in recorder/ParameterValueWalkers.cpp. Declared
// here, before any use, so that every module's walker of the block calls
// these and never an instance of the contract's Walk above.
template <>
QDU_EXPORT void WalkObjectImpl<Qel::Devices::ParameterValues>::Walk(void* object, RecordMemory* recorder) const;
template <>
QDU_EXPORT void WalkObjectImpl<Qel::Devices::ParameterValues>::WalkWithSize(RecordMemory* recorder,
                                                                           Qel::Devices::ParameterValues* values,
                                                                           std::uint64_t size);

// "Walked as a base part B": B's member table on the object's B part, sharing
// the object's size; skipped when the converted pointer is null.
template <class B, class T>
void WalkBasePart(T* object, RecordMemory* recorder, std::uint64_t& size) {
  B* part = object;
  if (part) WalkObjectImpl<B>::WalkObject(part, recorder, size);
}

}  // namespace Qel::Utilities
