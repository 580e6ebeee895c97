// RecordMemory's construction, destruction and per-visit record.
#include "recorder/RecordMemory.h"

#include "QelObjects/Math.h"

namespace Qel::Utilities {

// Each visit lands in two places: the record of the visited type, and the child count of the type
// on top of mTypeStack, whose parts are being walked. The recorder owns the TypeData that
// GetTypeData allocates; the stack and the memos only borrow them.
RecordMemory::RecordMemory() : mTypes(kTypeBuckets), mVisited(kVisitedBuckets) {}

RecordMemory::~RecordMemory() {
  for (int i = mTypes.mCount - 1; i >= 0; --i) {
    if (auto* entry = mTypes.GetAt(i)) delete entry->mValue;
  }
  // Then the members go in reverse order: mVisited, mTypeStack, mTypes.
}

namespace {

// FindOrInsert through a memo of the last name looked up in the map.
template <class Map, class V>
V* FindOrInsertMemo(Map& map, RecordMemory::TypeData::Memo& memo, const char* name, const V& defaultValue) {
  // The memo compares addresses, not text: equal text at another address misses here, and the map
  // then finds the same entry.
  if (memo.mName == name && memo.mMapCount == map.mCount && name) return static_cast<V*>(memo.mValue);
  V* value = map.FindOrInsert(name, defaultValue);
  // The count is read after the insert, so a name just added hits on the next call.
  if (value && name) memo = RecordMemory::TypeData::Memo{name, value, map.mCount};
  return value;
}

}  // namespace

void RecordMemory::RecordObject(const char* typeName, const char* baseName, std::uint64_t size,
                                std::uint64_t elementSize, bool first) {
  TypeData* record = GetTypeData(typeName);
  if (!record) return;
  const int depth = mTypeStack.mCount;
  if (record->mRank < depth) record->mRank = depth;

  if (ResolvedData* resolved = FindOrInsertMemo(record->mResolved, record->mResolvedMemo, baseName, ResolvedData{})) {
    if (first) {
      resolved->mSize += size;
      resolved->mCount += 1;
      resolved->mElementSize = elementSize;
    }
    // A 64-byte object met three times, first only once, adds 64 to mSize, 1 to mCount and 3 to
    // mRefCount.
    resolved->mRefCount += 1;
  }

  if (depth >= 1) {
    // Push stores whatever GetTypeData answers, so the top may be null when its name could not be
    // stored.
    if (TypeData* parent = mTypeStack.mData[depth - 1]) {
      if (std::uint64_t* count = FindOrInsertMemo(parent->mChildCounts, parent->mChildMemo, typeName, std::uint64_t{0})) {
        *count += 1;
      }
    }
  }
}

// The buffer recorders that the walkers share.
template QDU_EXPORT void RecordArray<int>(RecordMemory*, const int*, std::uint64_t);
template QDU_EXPORT void RecordArray<float>(RecordMemory*, const float*, std::uint64_t);
template QDU_EXPORT void RecordArray<Qel::vec3<float>>(RecordMemory*, const Qel::vec3<float>*, std::uint64_t);
template QDU_EXPORT void RecordArray<Qel::vec3<double>>(RecordMemory*, const Qel::vec3<double>*, std::uint64_t);
template QDU_EXPORT void RecordArray<void>(RecordMemory*, const void*, std::uint64_t);

}  // namespace Qel::Utilities
