#include "recorder/RecordMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QelObjects/Math.h"

using Qel::Utilities::RecordArray;
using Qel::Utilities::RecordMemory;

namespace {

// Answers null when the type has no entry for this static name. The pointer leads into the map
// itself, where a new name may move entries, so fetch it after the recording is done.
// GetTypeData's result is used unchecked: ask only for types already recorded.
const RecordMemory::ResolvedData* Resolved(RecordMemory& r, const char* type, const char* base) {
  auto* entry = r.GetTypeData(type)->mResolved.Find(base);
  return entry ? &entry->mValue : nullptr;
}

// A child without an entry reads as 0, which lets a test state that a parent was not charged.
std::uint64_t ChildCount(RecordMemory& r, const char* type, const char* child) {
  auto* entry = r.GetTypeData(type)->mChildCounts.Find(child);
  return entry ? entry->mValue : 0;
}

TEST(RecordMemoryTest, NewRecorderHasItsFixedTables) {
  RecordMemory r;
  EXPECT_EQ(r.mTypes.mBucketCount, 256);
  EXPECT_EQ(r.mVisited.mBucketCount, 204800);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mTypeStack.mData, nullptr);
  EXPECT_EQ(r.Depth(), 0);
}

TEST(RecordMemoryTest, RepeatedVisitOfANewNameCountsOnlyAReference) {
  RecordMemory r;
  // The last argument says whether this is the object's first visit. With false, the 100 bytes and
  // the element size 8 are dropped and only mRefCount rises.
  r.RecordObject("T", "B", 100, 8, false);
  const auto* d = Resolved(r, "T", "B");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mSize, 0u);
  EXPECT_EQ(d->mCount, 0u);
  EXPECT_EQ(d->mElementSize, 0u);
  EXPECT_EQ(d->mRefCount, 1u);
}

TEST(RecordMemoryTest, FirstVisitsSumSizesAndKeepTheLatestElementSize) {
  RecordMemory r;
  r.RecordObject("T", "T", 10, 8, true);
  r.RecordObject("T", "T", 20, 16, true);
  // The repeated visit adds neither its 99 bytes nor its element size: the sum stays 10 + 20 = 30
  // and the element size stays 16, while the references reach 3.
  r.RecordObject("T", "T", 99, 32, false);
  const auto* d = Resolved(r, "T", "T");
  EXPECT_EQ(d->mSize, 30u);
  EXPECT_EQ(d->mCount, 2u);
  EXPECT_EQ(d->mRefCount, 3u);
  EXPECT_EQ(d->mElementSize, 16u);
}

TEST(RecordMemoryTest, ChildCountsGoToTheRecordPushedLast) {
  RecordMemory r;
  r.RecordObject("Root", "Root", 1, 1, true);  // depth 0: no parent to charge
  EXPECT_EQ(r.GetTypeData("Root")->mChildCounts.mCount, 0);

  r.Push("Outer");
  r.Push("Inner");
  r.RecordObject("Leaf", "Leaf", 1, 1, true);
  // Child counts include repeated visits, so the two calls give Inner a count of 2 for Leaf.
  r.RecordObject("Leaf", "Leaf", 1, 1, false);
  EXPECT_EQ(ChildCount(r, "Inner", "Leaf"), 2u);
  EXPECT_EQ(ChildCount(r, "Outer", "Leaf"), 0u);
  r.Pop();
  r.Pop();
  r.Pop();  // a pop on an empty stack leaves the depth at 0
  EXPECT_EQ(r.Depth(), 0);
}

TEST(RecordMemoryTest, RankIsTheDeepestDepthSeen) {
  RecordMemory r;
  for (int i = 0; i < 3; ++i) r.Push("Frame");
  r.RecordObject("T", "T", 1, 1, true);
  r.Pop();
  r.Pop();
  // Two pops have brought the depth from 3 to 1; this shallower visit must not lower the rank.
  r.RecordObject("T", "T", 1, 1, false);
  r.Pop();
  EXPECT_EQ(r.GetTypeData("T")->mRank, 3);
}

TEST(RecordMemoryTest, ARepeatedVisitDeeperThanTheFirstRaisesTheRank) {
  RecordMemory r;
  r.Push("Frame");
  r.RecordObject("T", "T", 1, 1, true);  // first visit at depth 1
  r.Push("Frame");
  r.Push("Frame");
  r.RecordObject("T", "T", 1, 1, false);  // met again at depth 3
  for (int i = 0; i < 3; ++i) r.Pop();
  EXPECT_EQ(r.GetTypeData("T")->mRank, 3);
}

TEST(RecordMemoryTest, NamesThatShareATypeMemoSlotKeepTheirOwnRecords) {
  // The memo slot of a name is its address divided by 8, modulo 256: names
  // 2048 bytes apart share one, names 8 bytes apart do not.
  alignas(8) static char text[4 * 2048];
  // Each text takes at most 6 bytes with its terminator, so "Alpha" at offset 0 ends before
  // "Delta" at offset 8.
  const char* names[] = {text, text + 2048, text + 4096, text + 8};
  std::snprintf(text, 8, "Alpha");
  std::snprintf(text + 2048, 8, "Beta");
  std::snprintf(text + 4096, 8, "Gamma");
  std::snprintf(text + 8, 8, "Delta");
  RecordMemory r;
  // Within a round the first three names take the shared slot in turn, so a memo trusted without
  // comparing the name would charge the wrong type. Three rounds add up to 30 * (i + 1) bytes: 90
  // for "Gamma", where i is 2.
  for (int round = 1; round <= 3; ++round) {
    for (int i = 0; i < 4; ++i) r.RecordObject(names[i], names[i], 10 * (i + 1), 1, true);
  }
  EXPECT_EQ(r.mTypes.mCount, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const auto* d = Resolved(r, names[i], names[i]);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mCount, 3u);
    EXPECT_EQ(d->mSize, 30u * (i + 1));
    EXPECT_EQ(r.GetTypeData(names[i])->mResolved.mCount, 1);  // no other type's name landed here
  }
}

TEST(RecordMemoryTest, ANullTypeNameIsATypeLikeAnyOther) {
  RecordMemory r;
  r.RecordObject(nullptr, "B", 5, 1, true);
  r.RecordObject(nullptr, "B", 5, 1, false);
  ASSERT_EQ(r.mTypes.mCount, 1);
  // The key stays a null pointer; no substitute text is stored for it.
  EXPECT_EQ(r.mTypes.GetAt(0)->mKey, nullptr);
  ASSERT_NE(r.mTypes.GetAt(0)->mValue, nullptr);
  const auto* d = Resolved(r, nullptr, "B");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mCount, 1u);
  EXPECT_EQ(d->mRefCount, 2u);
}

TEST(RecordMemoryTest, ANullNameThatMovesItsBucketLeavesTheOtherNamesExact) {
  // A null name hashes to 0; "1" and "Z" hash to 82 and 123 (c + 33 for one
  // byte c), so all three share bucket 0 of 41. The bucket grows from 2 to 6
  // entries when the null name arrives, moving the entry of "Z" that was
  // looked up just before.
  const char* names[] = {"1", "Z", nullptr, "Z"};
  RecordMemory r;
  for (const char* name : names) r.RecordObject("T", name, 1, 1, true);  // the static name map of T
  r.Push("Parent");
  // The second "Z" comes after the null name has moved the entries. A count written through the
  // old place would be lost and leave "Z" at 1 instead of 2.
  for (const char* name : names) r.RecordObject(name, "T", 1, 1, true);  // the child map of Parent
  r.Pop();
  EXPECT_EQ(Resolved(r, "T", "1")->mRefCount, 1u);
  EXPECT_EQ(Resolved(r, "T", "Z")->mRefCount, 2u);
  EXPECT_EQ(Resolved(r, "T", nullptr)->mRefCount, 1u);
  EXPECT_EQ(ChildCount(r, "Parent", "1"), 1u);
  EXPECT_EQ(ChildCount(r, "Parent", "Z"), 2u);
  EXPECT_EQ(ChildCount(r, "Parent", nullptr), 1u);
}

TEST(RecordMemoryTest, EqualNameTextReachesOneRecordUnderTheFirstPointer) {
  RecordMemory r;
  const std::string a = "Qel::Objects::Attachment";
  // The copy has its own buffer, so the two names agree in text but not in address.
  const std::string b = a;
  r.RecordObject(a.c_str(), a.c_str(), 1, 1, true);
  r.RecordObject(b.c_str(), b.c_str(), 1, 1, true);
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_EQ(r.GetTypeData(a.c_str()), r.GetTypeData(b.c_str()));
  // This compares pointers: the map keeps the first caller's pointer, not a copy of the text, so
  // that string must outlive later lookups.
  EXPECT_EQ(r.mTypes.GetAt(0)->mKey, a.c_str());
  EXPECT_EQ(Resolved(r, a.c_str(), a.c_str())->mCount, 2u);
}

TEST(RecordMemoryTest, RepeatedNamesStayExactWhileTheirMapsGrow) {
  // Every new static name and child name may move the entries of its bucket;
  // records through the repeated names must still land on their own entries.
  RecordMemory r;
  std::vector<std::string> names;
  // The list is filled before any c_str() is taken, since a growing vector can move its strings
  // and leave the recorder with dangling names.
  for (int i = 0; i < 300; ++i) names.push_back("Base" + std::to_string(i));
  r.Push("Parent");
  for (int i = 0; i < 300; ++i) {
    r.RecordObject("T", "T", 1, 1, true);
    r.RecordObject("T", names[i].c_str(), 2, 1, true);
    r.RecordObject(names[i].c_str(), "T", 3, 1, true);
  }
  r.Pop();
  EXPECT_EQ(Resolved(r, "T", "T")->mCount, 300u);
  EXPECT_EQ(Resolved(r, "T", "T")->mSize, 300u);
  EXPECT_EQ(Resolved(r, "T", names[7].c_str())->mSize, 2u);
  // T is recorded twice in each of the 300 turns, both times under Parent, hence 600.
  EXPECT_EQ(ChildCount(r, "Parent", "T"), 600u);
  EXPECT_EQ(ChildCount(r, "Parent", names[299].c_str()), 1u);
  // The 300 base names and "T" itself make 301.
  EXPECT_EQ(r.GetTypeData("T")->mResolved.mCount, 301);
}

TEST(RecordMemoryTest, AddVisitedRemembersAddressesThatShareABucket) {
  RecordMemory r;
  // The 16 bytes beyond 204800 keep q inside the array.
  alignas(8) static char block[204800 + 16];
  const void* p = block;
  const void* q = block + 204800;  // equal modulo the bucket count
  EXPECT_TRUE(r.AddVisited(p));
  EXPECT_FALSE(r.AddVisited(p));
  EXPECT_TRUE(r.AddVisited(q));
  EXPECT_FALSE(r.AddVisited(q));
  auto bucket = reinterpret_cast<std::uintptr_t>(p) % 204800;
  // Both addresses have the same remainder, so one bucket must hold two entries; the repeated
  // calls added none.
  EXPECT_EQ(r.mVisited.mBuckets[bucket].mCount, 2);
  EXPECT_EQ(r.mVisited.mCount, 2);
}

TEST(RecordMemoryTest, EveryAddressOfALongBucketIsFoundAgainWhateverItsPlaceInTheScan) {
  // Buckets are scanned four addresses at a time, then one by one: bucket
  // lengths 1 to 13 put an address of interest in every lane of a step and
  // in the tail. The addresses are only hashed, never read.
  constexpr std::uintptr_t kBase = 0x10000000;
  auto address = [](int i) { return reinterpret_cast<const void*>(kBase + static_cast<std::uintptr_t>(i) * 204800); };
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE("bucket of " + std::to_string(n));
    RecordMemory r;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(r.AddVisited(address(i)));
    for (int i = n - 1; i >= 0; --i) EXPECT_FALSE(r.AddVisited(address(i))) << "address " << i;
    EXPECT_TRUE(r.AddVisited(address(n)));  // one more of the same bucket is new
    EXPECT_EQ(r.mVisited.mBuckets[kBase % 204800].mCount, n + 1);
    EXPECT_EQ(r.mVisited.mCount, n + 1);
  }
}

TEST(RecordMemoryTest, RecordArrayRecordsOneBufferUnderTheElementPointerName) {
  int ints[4];
  float floats[4];
  Qel::vec3<float> vf[4];
  Qel::vec3<double> vd[4];
  char blob[4];
  const struct {
    const char* name;
    std::uint64_t elementSize;
    // Lambdas without captures convert to this plain function pointer, so one table can hold calls
    // for different element types.
    void (*record)(RecordMemory*, const void*);
  } cases[] = {
      {"int*", 4, [](RecordMemory* r, const void* d) { RecordArray(r, static_cast<const int*>(d), 64); }},
      {"float*", 4, [](RecordMemory* r, const void* d) { RecordArray(r, static_cast<const float*>(d), 64); }},
      {"Qel::vec3<float>*", 12,
       [](RecordMemory* r, const void* d) { RecordArray(r, static_cast<const Qel::vec3<float>*>(d), 64); }},
      {"Qel::vec3<double>*", 24,
       [](RecordMemory* r, const void* d) { RecordArray(r, static_cast<const Qel::vec3<double>*>(d), 64); }},
      {"void*", 8, [](RecordMemory* r, const void* d) { RecordArray<void>(r, d, 64); }},
  };
  const void* buffers[] = {ints, floats, vf, vd, blob};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].name);
    // A new recorder for each row lets the null check expect no types at all.
    RecordMemory r;
    cases[i].record(&r, nullptr);
    EXPECT_EQ(r.mTypes.mCount, 0);  // a null buffer records nothing
    cases[i].record(&r, buffers[i]);
    cases[i].record(&r, buffers[i]);  // the same buffer again: a reference only
    const auto* d = Resolved(r, cases[i].name, cases[i].name);
    ASSERT_NE(d, nullptr);
    // The 64 passed to RecordArray counts bytes, not elements: the size is 64 in every row,
    // whatever the element size.
    EXPECT_EQ(d->mSize, 64u);
    EXPECT_EQ(d->mCount, 1u);
    EXPECT_EQ(d->mRefCount, 2u);
    EXPECT_EQ(d->mElementSize, cases[i].elementSize);
    EXPECT_EQ(r.Depth(), 0);  // nothing pushed
  }
}

}  // namespace
