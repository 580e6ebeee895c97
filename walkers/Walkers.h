// Every walked type, declared from the one table walkers/WalkedTypes.def:
// IsWalked<T> and the declaration of WalkObjectImpl<T>::WalkObject, so that a
// Walk of T compiled anywhere calls the one member table this library defines.
#pragma once

#include "QelDevices/DeviceModel.h"
#include "QelGraphics/GraphicsModel.h"
#include "QelObjects/HeapOperators.h"
#include "QelObjects/Math.h"
#include "QelObjects/ObjectModel.h"
#include "walkers/WalkObject.h"

namespace Qel::Utilities {

#define QDU_WALKER(...)                                       \
  template <>                                                 \
  struct IsWalked<__VA_ARGS__> : std::true_type {};           \
  template <>                                                 \
  void WalkObjectImpl<__VA_ARGS__>::WalkObject(__VA_ARGS__*, RecordMemory*, std::uint64_t&);
#define QDU_WALKER_NO_DEFAULT(...) QDU_WALKER(__VA_ARGS__)
#include "walkers/WalkedTypes.def"

}  // namespace Qel::Utilities
