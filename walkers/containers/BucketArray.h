// The bucket-array walk of a hash table: its array of bucket lists walked as
// one value element buffer. Each bucket is a part of the array: its entry
// buffer is walked under the array's type (the entries from the last to the
// first, each by the entry type's member table, then the entry buffer
// recorded as capacity x entry size under the name of the entry pointer
// type), buckets from the last to the first; then the array is recorded as
// bucket count x bucket size under the name of the bucket list pointer type.
// A null array records, pushes and walks nothing.
//
// The walkers of the hash tables call it for the table they walk, and the
// walkers of objects that hold a bucket map by value call it for that map:
//
//   WalkBucketArray(object->mBuckets[0], recorder);
//
// The bucket list type must have a walker (a row in walkers/WalkedTypes.def):
// without one its buckets would pass for plain values, and the entries would
// go unwalked.
#pragma once

#include "containers/Hash.h"
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

template <class E, class K, class H>
void WalkBucketArray(const Qel::Objects::_HashTable<E, K, H>& table, RecordMemory* recorder) {
  using Bucket = typename Qel::Objects::_HashTable<E, K, H>::ValueList;
  static_assert(IsWalked<Bucket>::value, "the bucket list of a walked hash table needs a walker of its own");
  WalkElementBuffer(table.mBuckets, table.mBucketCount, table.mBucketCount, recorder);
}

}  // namespace Qel::Utilities
