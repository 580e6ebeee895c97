// RecordMemory: the accumulator of one memory walk.
//
// The host constructs it, hands it to an exported walker, asks it for a report
// and destroys it. Walkers call AddVisited for every object, push and pop the
// object's type record around the walk of its parts, and RecordObject for
// every visit. Per run-time type name the recorder keeps, per static name
// through which objects of the type were reached, bytes, distinct objects,
// references and the latest element size; the deepest depth at which the type
// was recorded; and how many references to each child type were recorded
// while an object of the type had its parts walked.
//
// Type names are kept as given, never copied or freed: they must outlive the
// recorder. Names are compared by text, so equal text at two addresses is one
// name. One thread at a time; nothing is locked.
//
// Three reports read the recorder without changing it, at any time between
// walks: GetResults (a tab-separated table), DumpResultsToFile (a similar
// table in a file) and GetResultGraph (a Graphviz digraph of the types and
// the references between them).
#pragma once

#include <cstdint>
#include <string>

#include "Export.h"
#include "containers/Hash.h"
#include "containers/List.h"
#include "QelObjects/Strings.h"
#include "rtti/TypeNames.h"

namespace Qel::Utilities {

class QDU_EXPORT RecordMemory {
 public:
  // Accumulation for one (run-time type, static name) pair.
  struct ResolvedData {
    std::uint64_t mSize = 0;         // sum of the sizes given with first visits
    std::uint64_t mCount = 0;        // first visits: distinct objects
    std::uint64_t mRefCount = 0;     // every record call
    std::uint64_t mElementSize = 0;  // the element size of the latest first visit
  };

  // Record of one run-time type.
  struct TypeData {
    Qel::Objects::_HashMap<ResolvedData, const char*, Qel::Objects::_StringHasher<char>> mResolved{41};
    Qel::Objects::_HashMap<std::uint64_t, const char*, Qel::Objects::_StringHasher<char>> mChildCounts{41};
    int mRank = 0;  // the greatest depth at which an object of the type was recorded

    // The entries of the names looked up last in the two maps, so that a run
    // of records through one name does not hash that name again. A memo holds
    // only while its map has as many entries as when it was taken: a new
    // entry may move the others.
    struct Memo {
      const char* mName = nullptr;
      void* mValue = nullptr;
      int mMapCount = -1;
    };
    Memo mResolvedMemo;
    Memo mChildMemo;
  };

  // One report row: a run-time type with its accumulations summed over every
  // static name through which it was reached.
  struct SortTypeResults {
    const char* mName = nullptr;  // the key in mTypes
    TypeData* mData = nullptr;    // null when the record could not be created
    std::uint64_t mSize = 0;
    std::uint64_t mCount = 0;
    std::uint64_t mRefCount = 0;
    std::uint64_t mElementSize = 0;  // the file report's only: that of the first base entry in index order
  };

  using TypeMap = Qel::Objects::_HashMap<TypeData*, const char*, Qel::Objects::_StringHasher<char>>;
  using TypeStack = Qel::Objects::_Stack<TypeData*, Qel::Objects::NoLifetime<TypeData*>>;
  using VisitedSet = Qel::Objects::_HashSet<const void*, Qel::Objects::_Hasher<const void*>>;

  static constexpr int kTypeBuckets = 256;
  static constexpr int kVisitedBuckets = 204800;

  RecordMemory();
  ~RecordMemory();
  RecordMemory(const RecordMemory&) = delete;
  RecordMemory& operator=(const RecordMemory&) = delete;

  // Records one visit of one object at the current depth.
  void RecordObject(const char* typeName, const char* baseName, std::uint64_t size, std::uint64_t elementSize,
                    bool first);

  // The hot path of every walk, inline so that each module that compiles the
  // walker templates calls it without a trip through the dynamic linker.

  // True on the first visit of an address. The address goes to bucket
  // address mod 204800 and is compared there from the first entry to the last.
  bool AddVisited(const void* object) {
    VisitedSet::ValueList& bucket = mVisited.mBuckets[VisitedBucket(object)];
    if (Contains(bucket.mData, bucket.mCount, object)) return false;
    const int before = bucket.mCount;
    bucket.Add(object);
    if (bucket.mCount != before) ++mVisited.mCount;
    return true;  // a first visit even if the bucket could not grow to remember it
  }

  // The record of a run-time type name, created on first need. Null only when
  // the type map could not store the name. Records never move or go before
  // the recorder does, so the record of a name pointer seen before comes from
  // a small memo without hashing the name again.
  TypeData* GetTypeData(const char* typeName) {
    TypeMemo& memo = mTypeMemo[TypeMemoSlot(typeName)];
    if (memo.mName == typeName && typeName) return memo.mData;
    TypeData** slot = mTypes.FindOrInsert(typeName, nullptr);
    if (!slot) return nullptr;
    if (!*slot) *slot = new TypeData;
    if (typeName) memo = TypeMemo{typeName, *slot};
    return *slot;
  }

  // Push and pop come in pairs around the walk of an object's (or a buffer's)
  // parts. A push whose growth fails is skipped; its pop still runs.
  void Push(const char* typeName) { mTypeStack.Push(GetTypeData(typeName)); }
  void Pop() { mTypeStack.Pop(); }
  int Depth() const { return mTypeStack.mCount; }

  // The table, largest bytes first, after a line of totals: name, bytes,
  // objects, references, then the other static names the type was reached
  // through with their object counts. Lines end with "\r\n".
  Qel::Objects::KStringA GetResults() const;
  // The table with an element-size column and no static names, written to
  // `path` (its folder created first) with "\r\n" line ends. The file is
  // replaced whole: until the new one is complete, and after any failure, a
  // file that was there stays as it was. False, with errno saying why, for a
  // null path (EINVAL) and when the folder cannot be made or the file cannot
  // be opened, written or closed.
  bool DumpResultsToFile(const Qel::Objects::KString& path) const;
  // The digraph "Type Graph": a record node per type, coloured by its bytes,
  // with a port per referenced type and an edge from each port.
  Qel::Objects::KStringA GetResultGraph() const;

  TypeMap mTypes;
  TypeStack mTypeStack;
  VisitedSet mVisited;

 private:
  // qsort comparators. CompareResults: ascending bytes. CompareResultsRank:
  // greater rank first, then names in ascending byte order.
  static int CompareResults(const void* a, const void* b);
  static int CompareResultsRank(const void* a, const void* b);

  // Pieces of the graph report.
  // The name with '<', '>', '{', '}', '|', '"' and '\' escaped and a
  // left-justified break after each ','.
  static std::string EscapeRecordLabel(const char* name);
  // The quoted HSV fill colour of a type of `bytes`, from red for the largest
  // (log of maxBytes + 1 given) to blue for none.
  static std::string HeatColor(std::uint64_t bytes, double logMaxBytes);
  static double RoundTo(double value, double step);
  // The colour of the edge from port k (from 0) as 0xRRGGBB: 18 colours, repeating.
  static std::uint32_t PaletteColor(int k);
  // Channels from 0 to 1 packed as 0xRRGGBB.
  static std::uint32_t ColorToRGB(float red, float green, float blue);

  struct TypeMemo {
    const char* mName;
    TypeData* mData;
  };
  static constexpr int kTypeMemoSlots = 256;
  static int TypeMemoSlot(const char* name) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(name) >> 3) & (kTypeMemoSlots - 1));
  }
  TypeMemo mTypeMemo[kTypeMemoSlots] = {};

  // Whether the first n addresses hold `object`. Heap addresses are aligned,
  // so only one bucket in sixteen or so is ever used and buckets run long:
  // the scan tests four addresses per step, which the compiler turns into
  // vector compares.
  static bool Contains(const void* const* data, int n, const void* object) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      if ((data[i] == object) | (data[i + 1] == object) | (data[i + 2] == object) | (data[i + 3] == object)) {
        return true;
      }
    }
    for (; i < n; ++i) {
      if (data[i] == object) return true;
    }
    return false;
  }

  int VisitedBucket(const void* object) const {
    return static_cast<int>(Qel::Objects::_Hasher<const void*>::Hash(object) %
                            static_cast<std::uint64_t>(mVisited.mBucketCount));
  }
};

// Records one raw element buffer of a caller as one object, under the readable
// name of E* as both type and static name, with the bytes the caller computed
// (as a rule capacity times element size). A null buffer records nothing;
// nothing is pushed and no element is walked.
template <class E>
struct ArrayElementSize {
  static constexpr std::uint64_t value = sizeof(E);
};
template <>
struct ArrayElementSize<void> {
  static constexpr std::uint64_t value = sizeof(void*);
};

template <class E>
void RecordArray(RecordMemory* recorder, const E* data, std::uint64_t bytes) {
  if (!data) return;
  const char* name = rtti::ReadableNameOf<E*>();
  recorder->RecordObject(name, name, bytes, ArrayElementSize<E>::value, recorder->AddVisited(data));
}

}  // namespace Qel::Utilities
