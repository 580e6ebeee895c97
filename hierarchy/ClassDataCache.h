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
// derive from it). Which part the class data expects then depends on the part
// met, which no offset from the name alone can say: such a type's entry holds
// no class data, and each of its objects is resolved from the part met.
#pragma once

#include <cstdint>

#include "containers/Hash.h"

namespace Qel::Utilities {

template <class C>
class ClassDataCache {
 public:
  struct OffsetAndClassData {
    // Null: objects of this type hold the base more than once, and each part
    // met is resolved anew.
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

  // Stores (or overwrites) the answer for `name`: `classData` and the
  // distance from `object` to `adjusted`. An entry that cannot be stored is
  // not kept; a growth that raises std::bad_alloc leaves the map as it was.
  void Add(const char* name, const C* classData, void* object, void* adjusted) {
    if (!mMap) CreateMap();
    OffsetAndClassData* entry = mMap->FindOrInsert(name, OffsetAndClassData{});
    if (!entry) return;
    entry->mClassData = classData;
    entry->mOffset = Distance(object, adjusted);
  }

  Map* mMap = nullptr;  // created on the first dispatch through the base type

 private:
  // Signed, so that parts below the other address give negative distances.
  static std::int64_t Distance(const void* from, const void* to) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from));
  }
};

}  // namespace Qel::Utilities
