/*
 * Exercises the hash map and set, which are tables of list buckets, from the text hash up to
 * cloning and failed growth. A key's hash modulo the bucket count picks a bucket, new entries go
 * to the end of it, and the iterator and GetAt both walk the buckets in index order. The tests
 * read the table's fields directly, so they pin the exact position of entries as well as the
 * results of lookups. The map's mCount has to agree with the counts of its buckets, even after an
 * operation that throws.
 */
#include "containers/Hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "support/Tripwire.h"

using namespace Qel::Objects;

namespace {

using Strings = _StringHasher<char>;
using IntMap = _HashMap<int, const char*, Strings>;
using AddressSet = _HashSet<const void*, _Hasher<const void*>>;

// Every (key, value) of a map in iterator order.
std::vector<std::pair<std::string, int>> Entries(const IntMap& map) {
  std::vector<std::pair<std::string, int>> out;
  // The iterator starts before the first entry, so Next must return true before Current is read.
  // Keys must not be null here, because each is turned into a std::string.
  auto it = map.GetIterator();
  while (it.Next()) out.emplace_back(it.Current().mKey, it.Current().mValue);
  return out;
}

// For "abc" the hash goes 32 + 97 + 1 = 130, then 130 * 32 + 98 + 1 = 4259, then 4259 * 32 + 99 +
// 1 = 136388. The byte E9 counts as -23, giving 32 - 23 + 1 = 10; read as unsigned it would give
// 266.
TEST(HashTest, StringHashMatchesTheRotateLeftFiveRule) {
  // Expected values worked by hand from h = rotl(h, 5) + signed byte + 1, h0 = 1.
  const struct {
    const char* key;
    std::uint64_t hash;
  } cases[] = {{nullptr, 0}, {"", 1}, {"a", 130}, {"abc", 136388}, {"\xE9", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "(null)");
    EXPECT_EQ(Strings::Hash(c.key), c.hash);
  }
}

TEST(HashTest, AbcFallsInTheBucketOfItsHashModuloTheCount) {
  // The hash 136388 is 41 * 3326 + 22, 256 * 532 + 196 and 32 * 4262 + 4.
  const struct {
    int buckets;
    int expected;
  } cases[] = {{41, 22}, {256, 196}, {32, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buckets);
    IntMap map(c.buckets);
    map.FindOrInsert("abc", 1);
    EXPECT_EQ(map.mBuckets[c.expected].mCount, 1);
    // BucketOf yields a pointer into mBuckets, so the subtraction gives the bucket's index.
    EXPECT_EQ(map.BucketOf("abc") - map.mBuckets, c.expected);
  }
}

TEST(HashTest, KeysAreComparedByTextAndTheFirstPointerIsKept) {
  IntMap map;
  const std::string first = "Qel::Objects::KString";
  const std::string second = first;  // equal text at another address
  *map.FindOrInsert(first.c_str(), 0) = 5;
  int* value = map.FindOrInsert(second.c_str(), 0);
  EXPECT_EQ(*value, 5);
  EXPECT_EQ(map.mCount, 1);
  // Both sides are char pointers, so this compares addresses, not text. The map keeps the caller's
  // pointer, and the string behind it must outlive every lookup.
  EXPECT_EQ(map.Find(second.c_str())->mKey, first.c_str());

  map.FindOrInsert("", 1);
  *map.FindOrInsert(nullptr, 0) = 2;  // null equals only null, not the empty text
  EXPECT_EQ(map.mCount, 3);
  EXPECT_EQ(*map.FindOrInsert(nullptr, 0), 2);
  EXPECT_EQ(*map.FindOrInsert("", 0), 1);
}

TEST(HashTest, FindOrInsertAppendsAbsentKeysToTheEndOfTheirBucket) {
  IntMap map(1);  // one bucket: insertion order is bucket order
  map.FindOrInsert("x", 1);
  map.FindOrInsert("y", 2);
  EXPECT_EQ(*map.FindOrInsert("x", 9), 1);  // present: value kept, count unchanged
  EXPECT_EQ(map.mCount, 2);
  // The bucket is full with two entries, so this insert moves them to a larger buffer. The
  // returned pointer has to refer to the new buffer, at index 2.
  int* z = map.FindOrInsert("z", 3);
  EXPECT_EQ(z, &map.mBuckets[0].mData[2].mValue);
  EXPECT_EQ(map.mCount, 3);
  EXPECT_EQ(map.Find("w"), nullptr);
}

TEST(HashTest, GetAtCountsBucketByBucket) {
  IntMap empty;
  EXPECT_EQ(empty.GetAt(0), nullptr);

  IntMap map(41);
  const char* keys[] = {"abc", "a", "Total", "b", "zz"};
  for (int i = 0; i < 5; ++i) map.FindOrInsert(keys[i], i);
  // Valid positions run from 0 to mCount - 1; both neighbours of that range give null.
  EXPECT_EQ(map.GetAt(-1), nullptr);
  EXPECT_EQ(map.GetAt(map.mCount), nullptr);

  // Linear positions follow the iterator's order exactly.
  auto entries = Entries(map);
  ASSERT_EQ(entries.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(map.GetAt(i), nullptr);
    EXPECT_EQ(map.GetAt(i)->mKey, entries[i].first);
  }
  int firstBucket = 0;
  while (map.mBuckets[firstBucket].mCount == 0) ++firstBucket;
  EXPECT_EQ(map.GetAt(0), &map.mBuckets[firstBucket].mData[0]);
}

TEST(HashTest, IteratorVisitsEveryEntryOnceInBucketOrder) {
  IntMap empty;
  auto none = empty.GetIterator();
  EXPECT_FALSE(none.Next());

  // The hashes of "a" to "g" are 130 to 136, so modulo 4 they fall in buckets 2, 3, 0, 1, 2, 3, 0.
  // The iterator must therefore report 0, 0, 1, 2, 2, 3, 3.
  IntMap map(4);
  const char* keys[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (int i = 0; i < 7; ++i) map.FindOrInsert(keys[i], i);
  std::vector<int> bucketOfEach;
  auto it = map.GetIterator();
  while (it.Next()) bucketOfEach.push_back(it.mBucket);
  EXPECT_EQ(bucketOfEach.size(), 7u);
  EXPECT_TRUE(std::is_sorted(bucketOfEach.begin(), bucketOfEach.end()));
}

TEST(HashTest, SetBucketCountMovesEveryEntryToItsNewBucketInOldOrder) {
  IntMap map(41);
  const char* keys[] = {"abc", "a", "b", "c", "Total", "zz", "Qel::mat4<double>"};
  for (int i = 0; i < 7; ++i) map.FindOrInsert(keys[i], i);
  auto* buckets = map.mBuckets;
  EXPECT_TRUE(map.SetBucketCount(41));
  EXPECT_EQ(map.mBuckets, buckets);  // same count: nothing moves

  // Old order is not insertion order: "b" sits in bucket 8 and "abc" in bucket 22, though "abc"
  // went in first. Both hashes leave 2 modulo 3, so the new bucket 2 must list "b" before "abc".
  auto before = Entries(map);
  EXPECT_TRUE(map.SetBucketCount(3));
  EXPECT_EQ(map.mBucketCount, 3);
  EXPECT_EQ(map.mCount, 7);
  for (int b = 0; b < 3; ++b) {
    // Each new bucket holds its keys in the order the old table listed them.
    std::vector<std::string> expected;
    for (auto& [key, value] : before) {
      if (Strings::Hash(key.c_str()) % 3 == static_cast<std::uint64_t>(b)) expected.push_back(key);
    }
    std::vector<std::string> actual;
    for (int i = 0; i < map.mBuckets[b].mCount; ++i) actual.push_back(map.mBuckets[b].mData[i].mKey);
    EXPECT_EQ(actual, expected) << "bucket " << b;
  }
  EXPECT_FALSE(map.SetBucketCount(0));  // a table needs a bucket to hash into
  EXPECT_EQ(map.mBucketCount, 3);
}

TEST(HashTest, CloneKeepsBucketsPositionsAndKind) {
  IntMap map(41);
  map.FindOrInsert("abc", 1);
  map.FindOrInsert("a", 2);
  map.FindOrInsert("b", 3);
  IClone* copy = static_cast<IClone&>(map).Clone();
  // The cast below is valid only for this exact type, so a mismatch ends the test here.
  ASSERT_EQ(typeid(*copy), typeid(IntMap));
  auto* clone = static_cast<IntMap*>(copy);
  EXPECT_EQ(clone->mBucketCount, 41);
  EXPECT_EQ(clone->mCount, 3);
  for (int b = 0; b < 41; ++b) {
    ASSERT_EQ(clone->mBuckets[b].mCount, map.mBuckets[b].mCount) << b;
    for (int i = 0; i < map.mBuckets[b].mCount; ++i) {
      // Key pointers are compared by address: the clone shares the key text with the source.
      EXPECT_EQ(clone->mBuckets[b].mData[i].mKey, map.mBuckets[b].mData[i].mKey);
      EXPECT_EQ(clone->mBuckets[b].mData[i].mValue, map.mBuckets[b].mData[i].mValue);
    }
  }
  delete copy;

  AddressSet set(7);
  int x = 0;
  // Filling bucket 0 by hand bypasses the pointer's hash, which varies with the address, so mCount
  // has to be set by hand too.
  set.mBuckets[0].Add(&x);
  set.mCount = 1;
  IClone* setCopy = static_cast<IClone&>(set).Clone();
  EXPECT_EQ(typeid(*setCopy), typeid(AddressSet));
  EXPECT_EQ(static_cast<AddressSet*>(setCopy)->mBuckets[0].mData[0], &x);
  delete setCopy;
}

TEST(HashTest, CloneOfABucketIsAPlainList) {
  IntMap map(1);
  map.FindOrInsert("a", 1);
  auto* copy = map.mBuckets[0].Clone();
  EXPECT_EQ(typeid(*copy), (typeid(_ListBase<_KeyValue<int, const char*>, NoLifetime<_KeyValue<int, const char*>>>)));
  delete copy;
}

TEST(HashTest, TablesStayConsistentWhenABucketCannotGrow) {
  using QduTest::Tripwire;
  using TripMap = _HashMap<Tripwire, const char*, Strings>;
  TripMap map(1);
  map.FindOrInsert("a", Tripwire(1));
  map.FindOrInsert("b", Tripwire(2));  // the bucket is now full at capacity 2

  Tripwire::countdown = 0;
  // The entry is counted only once its bucket has taken it, so a throw leaves both counts at 2.
  EXPECT_THROW(map.FindOrInsert("c", Tripwire(3)), std::bad_alloc);
  EXPECT_EQ(map.mCount, 2);
  EXPECT_EQ(map.mBuckets[0].mCount, 2);
  EXPECT_EQ(map.Find("c"), nullptr);
  EXPECT_EQ(map.Find("b")->mValue.value, 2);

  Tripwire::countdown = 0;  // re-inserting into a new bucket array fails part way
  EXPECT_THROW(map.SetBucketCount(5), std::bad_alloc);
  // The old bucket array stays in place until the new one is complete, so a failure half way loses
  // no entry.
  EXPECT_EQ(map.mBucketCount, 1);
  EXPECT_EQ(map.mCount, 2);

  Tripwire::countdown = 1;  // the clone's entry buffer fails part way
  EXPECT_THROW(delete map.Clone(), std::bad_alloc);  // the half-built copy is released
  EXPECT_EQ(map.mCount, 2);
  EXPECT_EQ(map.Find("a")->mValue.value, 1);
}

}  // namespace
