// ClassDataCache<C>: the answers of dynamic-type dispatch for one base type.
//
// Each entry maps the decorated name of a run-time type to the class data
// (for walkers, the walker) that objects of that type get when met through
// the base type, and to the signed byte offset from the pointer met to the
// part that the class data expects. Names are kept, not copied, and compared
// by text, so the names that two modules hold for one type reach one entry.
// A cache is shared between modules through ClassDataUtilities and lives
// until the process ends. One thread at a time.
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
  };
  using Map = Qel::Objects::_HashMap<OffsetAndClassData, const char*, Qel::Objects::_StringHasher<char>>;
  static constexpr int kBuckets = 32;

  ClassDataCache() = default;
  ClassDataCache(const ClassDataCache&) = delete;
  ClassDataCache& operator=(const ClassDataCache&) = delete;
  ~ClassDataCache() { delete mMap; }  // only a candidate that lost is ever destroyed

  void CreateMap() { mMap = new Map(kBuckets); }

  // Stores (or overwrites) the answer for `name`: `classData`, and the
  // distance from `object` to `adjusted`. An entry that cannot be stored is
  // not kept; a growth that raises std::bad_alloc leaves the map as it was.
  void Add(const char* name, const C* classData, void* object, void* adjusted) {
    if (!mMap) CreateMap();
    OffsetAndClassData* entry = mMap->FindOrInsert(name, OffsetAndClassData{});
    if (!entry) return;
    entry->mClassData = classData;
    entry->mOffset = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(adjusted) -
                                               reinterpret_cast<std::uintptr_t>(object));
  }

  Map* mMap = nullptr;  // created on the first dispatch through the base type
};

}  // namespace Qel::Utilities
