// Member tables of the test hierarchy, compiled into the test program and
// into the second test module alike.
#include "hierarchy/TestHierarchy.h"

namespace Qel::Utilities {

using namespace QduTest;

// Animal has no base to hand on, and its int holds no pointer to follow.
template <>
void WalkObjectImpl<Animal>::WalkObject(Animal*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Mammal>::WalkObject(Mammal* object, RecordMemory* recorder, std::uint64_t& size) {
  // Each walker hands on its direct base only, so a Dog reaches its Animal part in two steps,
  // through Mammal.
  WalkBasePart<Animal>(object, recorder, size);
}

template <>
void WalkObjectImpl<Bird>::WalkObject(Bird* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Animal>(object, recorder, size);
}

// Covers this one pair of arguments; another Hybrid needs its own declaration and definition.
template <>
void WalkObjectImpl<Hybrid<int, char>>::WalkObject(Hybrid<int, char>* object, RecordMemory* recorder,
                                                   std::uint64_t& size) {
  WalkBasePart<Animal>(object, recorder, size);
}

template <>
void WalkObjectImpl<Dog>::WalkObject(Dog* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Mammal>(object, recorder, size);
}

// The direct base Fish has no walker, so the chain ends here and the Animal part is not handed on.
template <>
void WalkObjectImpl<Goldfish>::WalkObject(Goldfish*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<ServiceDog>::WalkObject(ServiceDog* object, RecordMemory* recorder, std::uint64_t& size) {
  // Collar has no walker, so Dog is the one base handed on. It lies behind Collar, at another
  // address than the object.
  WalkBasePart<Dog>(object, recorder, size);
}

template <>
void WalkObjectImpl<Plain>::WalkObject(Plain*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<PlainChild>::WalkObject(PlainChild* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Plain>(object, recorder, size);
}

// The size goes unused because Kennel has no base part; its work is to follow two pointers.
template <>
void WalkObjectImpl<Kennel>::WalkObject(Kennel* object, RecordMemory* recorder, std::uint64_t&) {
  WalkByDynamicType(object->resident, recorder);
  // Plain has no virtual functions, so the object itself carries no type information for the
  // dispatch to read.
  WalkByDynamicType(object->plain, recorder);
}

template <>
void WalkObjectImpl<Insect>::WalkObject(Insect*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Larva>::WalkObject(Larva*, RecordMemory*, std::uint64_t&) {}

// The egg count is a plain number, so there is nothing to follow.
template <>
void WalkObjectImpl<Nest>::WalkObject(Nest*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Reptile>::WalkObject(Reptile*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Gecko>::WalkObject(Gecko* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Reptile>(object, recorder, size);
}

template <>
void WalkObjectImpl<Vehicle>::WalkObject(Vehicle*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Car>::WalkObject(Car* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Vehicle>(object, recorder, size);
}

template <>
void WalkObjectImpl<Truck>::WalkObject(Truck* object, RecordMemory* recorder, std::uint64_t& size) {
  // The load is a plain value, which leaves the Vehicle part as the only thing to pass on.
  WalkBasePart<Vehicle>(object, recorder, size);
}

template <>
void WalkObjectImpl<Boat>::WalkObject(Boat*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Canoe>::WalkObject(Canoe* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Boat>(object, recorder, size);
}

template <>
void WalkObjectImpl<Ferry>::WalkObject(Ferry* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Boat>(object, recorder, size);
}

template <>
void WalkObjectImpl<Shell>::WalkObject(Shell*, RecordMemory*, std::uint64_t&) {}

template <>
void WalkObjectImpl<Snail>::WalkObject(Snail* object, RecordMemory* recorder, std::uint64_t& size) {
  // In a SnailPair each Snail has a Shell of its own. Starting from one Snail the conversion is
  // unambiguous; from the whole object it would not compile.
  WalkBasePart<Shell>(object, recorder, size);
}

}  // namespace Qel::Utilities
