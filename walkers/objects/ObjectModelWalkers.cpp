// Member tables of the foundation library's object-model types.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// Types whose walk follows nothing: Walk records the object alone, with its
// static size.
template <>
void WalkObjectImpl<Qel::mat4<double>>::WalkObject(Qel::mat4<double>*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Qel::Objects::HeapOperators>::WalkObject(Qel::Objects::HeapOperators*, RecordMemory*,
                                                             std::uint64_t&) {}

}  // namespace Qel::Utilities
