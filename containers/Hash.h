// The foundation library's fixed-bucket hash containers as this library
// instantiates them. A table keeps the bucket count its owner chose and never
// rehashes on insertion; each bucket is a list that grows by the list rule;
// lookups scan one bucket in insertion order. Keys are stored as given: a
// C-string key's text must outlive the table.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "containers/List.h"

namespace Qel::Objects {

// Entry of a map: the key comes first although the template names the value
// type first. Default construction value-initialises the value only.
template <class V, class K>
struct _KeyValue {
  _KeyValue() : mValue() {}
  _KeyValue(const K& key, const V& value) : mKey(key), mValue(value) {}
  K mKey;
  V mValue;
};

template <class C>
struct _StringHasher;

// Hash of C-string keys: null hashes to 0; otherwise h starts at 1 and takes,
// per byte c up to the terminator, h = rotl(h, 5) + c + 1, with c the byte as
// a signed char widened to 64 bits. Two keys are equal when they are the same
// pointer or both non-null with equal text.
template <>
struct _StringHasher<char> {
  static std::uint64_t Hash(const char* key) {
    if (!key) return 0;
    std::uint64_t h = 1;
    for (const char* p = key; *p; ++p) {
      const auto c = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
      h = ((h << 5) | (h >> 59)) + c + 1;
    }
    return h;
  }
  static bool Equal(const char* a, const char* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return std::strcmp(a, b) == 0;
  }
};

// Hash of addresses: the address itself.
template <class P>
struct _Hasher;
template <class T>
struct _Hasher<T*> {
  static std::uint64_t Hash(T* key) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)); }
  static bool Equal(T* a, T* b) { return a == b; }
};

// The table-side view of a hasher: how to get the key of an entry. A set's
// entry is its own key; a map's entry is hashed by its mKey.
template <class H, class E, class K>
struct EntryKey {
  static const K& Of(const E& entry) { return entry; }
};

template <class V, class K, class H>
struct _KeyValueHasher {
  static std::uint64_t Hash(const K& key) { return H::Hash(key); }
  static bool Equal(const K& a, const K& b) { return H::Equal(a, b); }
};
template <class V, class K, class H>
struct EntryKey<_KeyValueHasher<V, K, H>, _KeyValue<V, K>, K> {
  static const K& Of(const _KeyValue<V, K>& entry) { return entry.mKey; }
};

template <class E, class K, class H>
class _HashTable : public IClone {
 public:
  // One bucket: a list of entries in insertion order.
  class ValueList : public _ArrayList<E, NoLifetime<E>> {};

  // Stands before the first entry until Next() moves it onto one; entries come
  // bucket by bucket from bucket 0 and, within a bucket, in insertion order.
  class Iterator {
   public:
    bool Next() {
      while (mBucket < mTable->mBucketCount) {
        ++mIndex;
        if (mIndex < mTable->mBuckets[mBucket].mCount) return true;
        ++mBucket;
        mIndex = -1;
      }
      return false;
    }
    const E& Current() const { return mTable->mBuckets[mBucket].mData[mIndex]; }

    const _HashTable* mTable;
    int mBucket;
    int mIndex;
  };

  explicit _HashTable(int bucketCount = 41) { SetBucketCount(bucketCount); }
  _HashTable(const _HashTable&) = delete;
  _HashTable& operator=(const _HashTable&) = delete;

  ~_HashTable() override {
    delete[] mBuckets;
    mBuckets = nullptr;
    mBucketCount = 0;
  }

  _HashTable* Clone() const override = 0;

  // Two slots of the same behaviour, as in the foundation's table.
  virtual Iterator GetIterator() { return Iterator{this, 0, -1}; }
  virtual Iterator GetIterator() const { return Iterator{this, 0, -1}; }

  // Gives the table exactly n buckets and moves every entry to the bucket of
  // its hash, keeping the old order. The fields change only once every entry
  // has moved, so an allocation that raises leaves the table as it was. A
  // count below 1 is refused: the bucket is a remainder by the count.
  bool SetBucketCount(int n) {
    if (n == mBucketCount) return true;
    if (n < 1) return false;
    std::unique_ptr<ValueList[]> fresh(new ValueList[n]);
    for (int b = 0; b < mBucketCount; ++b) {
      const ValueList& bucket = mBuckets[b];
      for (int i = 0; i < bucket.mCount; ++i) {
        const E& entry = bucket.mData[i];
        fresh[BucketIndex(H::Hash(EntryKey<H, E, K>::Of(entry)), n)].Add(entry);
      }
    }
    delete[] mBuckets;
    mBuckets = fresh.release();
    mBucketCount = n;
    return true;
  }

  // The entry at linear position i, counting bucket by bucket from bucket 0.
  E* GetAt(int i) const {
    if (i < 0 || i >= mCount) return nullptr;
    int before = 0;
    for (int b = 0; b < mBucketCount; ++b) {
      const int total = before + mBuckets[b].mCount;
      if (total > i) return &mBuckets[b].mData[i - before];
      before = total;
    }
    return nullptr;
  }

  // The bucket of a key, or null for a table without buckets.
  ValueList* BucketOf(const K& key) const {
    if (mBucketCount < 1) return nullptr;
    return &mBuckets[BucketIndex(H::Hash(key), mBucketCount)];
  }

  ValueList* mBuckets = nullptr;
  H mHasher;  // carries no state
  int mBucketCount = 0;
  int mCount = 0;

 protected:
  struct NoBuckets {};
  explicit _HashTable(NoBuckets) {}

  static bool EntryEqual(const E& entry, const K& key) { return H::Equal(EntryKey<H, E, K>::Of(entry), key); }

  static int BucketIndex(std::uint64_t hash, int count) {
    return static_cast<int>(hash % static_cast<std::uint64_t>(count));
  }

  // Clone's copy of every bucket, entry by entry into the same bucket index;
  // nothing is rehashed, since both tables have the same bucket count. The
  // count is that of the entries actually stored.
  void CopyBucketsFrom(const _HashTable& source) {
    SetBucketCount(source.mBucketCount);
    int stored = 0;
    for (int b = 0; b < mBucketCount && b < source.mBucketCount; ++b) {
      const ValueList& from = source.mBuckets[b];
      for (int i = 0; i < from.mCount; ++i) mBuckets[b].Add(from.mData[i]);
      stored += mBuckets[b].mCount;
    }
    mCount = stored;
  }
};

template <class V, class K, class H>
class _HashMap : public _HashTable<_KeyValue<V, K>, K, _KeyValueHasher<V, K, H>> {
  using Base = _HashTable<_KeyValue<V, K>, K, _KeyValueHasher<V, K, H>>;

 public:
  using Entry = _KeyValue<V, K>;

  explicit _HashMap(int bucketCount = 41) : Base(bucketCount) {}

  // The value of the key's entry, appending {key, defaultValue} to the key's
  // bucket first when the key is absent. The pointer stays valid until that
  // bucket next grows. Null only when the entry could not be stored (a table
  // without buckets, or a bucket that could not grow); the count then stays
  // equal to the entries stored.
  V* FindOrInsert(const K& key, const V& defaultValue) {
    typename Base::ValueList* bucket = this->BucketOf(key);
    if (!bucket) return nullptr;
    for (int i = 0; i < bucket->mCount; ++i) {
      if (Base::EntryEqual(bucket->mData[i], key)) return &bucket->mData[i].mValue;
    }
    const int before = bucket->mCount;
    bucket->Add(Entry(key, defaultValue));
    if (bucket->mCount == before) return nullptr;
    ++this->mCount;
    return &bucket->mData[bucket->mCount - 1].mValue;
  }

  Entry* Find(const K& key) const {
    typename Base::ValueList* bucket = this->BucketOf(key);
    if (!bucket) return nullptr;
    for (int i = 0; i < bucket->mCount; ++i) {
      if (Base::EntryEqual(bucket->mData[i], key)) return &bucket->mData[i];
    }
    return nullptr;
  }

  _HashMap* Clone() const override {
    std::unique_ptr<_HashMap> copy(new _HashMap(typename Base::NoBuckets{}));
    copy->mHasher = this->mHasher;
    copy->CopyBucketsFrom(*this);
    return copy.release();
  }

 private:
  explicit _HashMap(typename Base::NoBuckets none) : Base(none) {}
};

template <class T, class H>
class _HashSet : public _HashTable<T, T, H> {
  using Base = _HashTable<T, T, H>;

 public:
  explicit _HashSet(int bucketCount = 41) : Base(bucketCount) {}

  _HashSet* Clone() const override {
    std::unique_ptr<_HashSet> copy(new _HashSet(typename Base::NoBuckets{}));
    copy->CopyBucketsFrom(*this);
    return copy.release();
  }

 private:
  explicit _HashSet(typename Base::NoBuckets none) : Base(none) {}
};

}  // namespace Qel::Objects
