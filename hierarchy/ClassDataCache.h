// ClassDataCache<C>: the answers of dynamic-type dispatch for one base type.
//
// Each entry maps the decorated name of a run-time type to the class data
// (for walkers, the walker) that objects of that type get when met through
// the base type, and to the signed byte offset from the pointer met to the
// part that the class data expects. Names are kept, not copied, and compared
// by text, so the names that two modules hold for one type reach one entry.
// A cache is shared between modules through ClassDataUtilities and lives
// until the process ends. One thread at a time.
//
// A run-time type may hold the base type more than once (two bases that each
// derive from it), and each of its objects may be met through either part.
// The offset holds for the part through which the type was first met; the
// entry also keeps where that part lay in its complete object, so that the
// part expected is found from any other part met.
#pragma once

#include <cstdint>

#include "containers/Hash.h"

namespace Qel::Utilities {

template <class C>
class ClassDataCache {
 public:
  struct OffsetAndClassData {
    const C* mClassData = nullptr;
    std::int64_t mOffset = 0;  // bytes to add to the pointer met
    // Bytes from the complete object to the part met when the entry was
    // stored; the same for every part met when the type holds the base once.
    std::int64_t mMetOffset = 0;
  };
  using Map = Qel::Objects::_HashMap<OffsetAndClassData, const char*, Qel::Objects::_StringHasher<char>>;
  static constexpr int kBuckets = 32;

  ClassDataCache() = default;
  ClassDataCache(const ClassDataCache&) = delete;
  ClassDataCache& operator=(const ClassDataCache&) = delete;
  ~ClassDataCache() { delete mMap; }  // only a candidate that lost is ever destroyed

  void CreateMap() { mMap = new Map(kBuckets); }

  // Stores (or overwrites) the answer for `name`: `classData`, the distance
  // from `object` to `adjusted`, and where `object` lies in `complete`, the
  // complete object that it is a part of. An entry that cannot be stored is
  // not kept; a growth that raises std::bad_alloc leaves the map as it was.
  void Add(const char* name, const C* classData, void* object, void* adjusted, const void* complete) {
    if (!mMap) CreateMap();
    OffsetAndClassData* entry = mMap->FindOrInsert(name, OffsetAndClassData{});
    if (!entry) return;
    entry->mClassData = classData;
    entry->mOffset = Distance(object, adjusted);
    entry->mMetOffset = Distance(complete, object);
  }

  // For an object that is its own complete object, as every object met
  // through a base type without virtual functions is.
  void Add(const char* name, const C* classData, void* object, void* adjusted) {
    Add(name, classData, object, adjusted, object);
  }

  // The part that `entry`'s class data expects, for an object met at
  // `object`, a part of `complete`: `object` plus the offset, corrected by the
  // distance between the part met now and the part met when it was stored.
  static void* PartExpected(const OffsetAndClassData& entry, void* object, const void* complete) {
    return static_cast<char*>(object) + (entry.mOffset + entry.mMetOffset - Distance(complete, object));
  }

  Map* mMap = nullptr;  // created on the first dispatch through the base type

 private:
  // Signed, so that parts below the other address give negative distances.
  static std::int64_t Distance(const void* from, const void* to) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from));
  }
};

}  // namespace Qel::Utilities
