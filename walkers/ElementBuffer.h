// The walk of one element buffer: the block of `capacity` elements that a
// list owns, recorded as one object of its own under the name of the element
// pointer type, with every element in use walked from the last to the first.
//
//   pointer elements T*  the buffer is recorded first (capacity x 8 bytes
//                        under the name of T**), then its type is pushed while
//                        each element is walked by dynamic type as T
//   value elements E     when E is a walked type, the buffer's type is pushed
//                        while each element is walked as a part of the buffer
//                        (E's member table, its size additions dropped), then
//                        the buffer is recorded (capacity x sizeof(E) under
//                        the name of E*); elements are never recorded or
//                        entered into the visited set
//   plain values         a value type without a walker (int, float, vectors):
//                        the buffer alone, by RecordArray
//
// The elements are walked whether or not the buffer was seen before; only the
// buffer's own record tells a repeat. A null buffer records nothing, pushes
// nothing and walks nothing. Walkers of lists, and of objects that hold
// lists, call WalkElementBuffer with the list's three fields, or
// WalkListBuffer with the list itself.
#pragma once

#include <cstdint>

#include "containers/List.h"
#include "hierarchy/ClassHierarchy.h"
#include "recorder/RecordMemory.h"
#include "rtti/TypeNames.h"
#include "walkers/WalkObject.h"

namespace Qel::Utilities {

// Bytes of a buffer of `capacity` elements of `elementSize` bytes; the signed
// capacity is widened before the product, as the reports print bytes signed.
inline std::uint64_t BufferBytes(int capacity, std::uint64_t elementSize) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(capacity)) * elementSize;
}

template <class T>
void WalkElementBuffer(T** data, int count, int capacity, RecordMemory* recorder) {
  if (!data) return;
  const char* name = rtti::ReadableNameOf<T**>();
  recorder->RecordObject(name, name, BufferBytes(capacity, sizeof(T*)), sizeof(T*), recorder->AddVisited(data));
  recorder->Push(name);
  for (int i = count - 1; i >= 0; --i) WalkByDynamicType<T>(data[i], recorder);
  recorder->Pop();
}

template <class E>
void WalkElementBuffer(E* data, int count, int capacity, RecordMemory* recorder) {
  if constexpr (!IsWalked<E>::value) {
    (void)count;
    RecordArray(recorder, data, BufferBytes(capacity, sizeof(E)));
  } else {
    if (!data) return;
    const char* name = rtti::ReadableNameOf<E*>();
    recorder->Push(name);
    for (int i = count - 1; i >= 0; --i) {
      std::uint64_t dropped = sizeof(E);
      WalkObjectImpl<E>::WalkObject(data + i, recorder, dropped);
    }
    recorder->Pop();
    recorder->RecordObject(name, name, BufferBytes(capacity, sizeof(E)), sizeof(E), recorder->AddVisited(data));
  }
}

// The buffer of a list held by value (or reached through a reference): its
// three fields, read once.
template <class E, class L>
void WalkListBuffer(const Qel::Objects::_ListBase<E, L>& list, RecordMemory* recorder) {
  WalkElementBuffer(list.mData, list.mCount, list.mCapacity, recorder);
}

}  // namespace Qel::Utilities
