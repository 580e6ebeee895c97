// The foundation library's array-backed lists as this library instantiates
// them, and in the layout through which the walkers read the lists that the
// graphics system's objects hold: after the IClone vtable pointer, an element
// buffer, a signed 32-bit count and a signed 32-bit capacity.
//
// Element buffers come from the global operator new[], which raises
// std::bad_alloc when it cannot allocate; nothing here catches it, and every
// operation leaves its list unchanged when it is interrupted that way.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "QelObjects/IClone.h"

namespace Qel::Objects {

// Lifetime policies. Every list this library creates uses NoLifetime: elements
// are plain values, copied one at a time, never released. RefCountedLifetime
// only names the graphics system's lists of reference-counted pointers.
template <class E>
struct NoLifetime {};
template <class E>
struct RefCountedLifetime {};

namespace ListDetail {

// The growth rule of every list, stack and hash bucket: a full container grows
// to twice its count plus two, so an empty one runs 0, 2, 6, 14, 30, ...
// Worked out in 64 bits, since from a count of 2^30 - 1 on the product no
// longer fits an int; there is then no capacity to grow to, and the growth
// fails as one whose allocation yields nothing does.
inline std::optional<int> GrownCapacity(int count) {
  const std::int64_t grown = std::int64_t{count} * 2 + 2;
  if (grown > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(grown);
}

// SetCapacity's steps, shared by lists and stacks: the buffer becomes exactly
// n elements; the first min(n, count) elements survive in order. The old
// buffer is freed only after the new one exists.
template <class E>
bool Resize(E*& data, int& count, int& capacity, int n) {
  if (n == capacity) return true;
  if (n < 0) return false;  // no caller asks for one; refuse rather than allocate garbage
  E* fresh = n > 0 ? new E[n] : nullptr;
  const int kept = n < count ? n : count;
  if (data) {
    for (int i = 0; i < kept; ++i) fresh[i] = data[i];
    delete[] data;
  }
  count = kept;
  data = fresh;
  capacity = n;
  return true;
}

// The append of lists, stacks and buckets: grow by the rule when full (through
// the container's own SetCapacity, virtual for lists), then store. A growth
// that fails drops the element and leaves the container as it was.
template <class C, class E>
void Append(C& container, const E& element) {
  if (container.mCount >= container.mCapacity) {
    const E value = element;  // the element may live in the buffer about to be freed
    const std::optional<int> grown = GrownCapacity(container.mCount);
    if (!grown || !container.SetCapacity(*grown)) return;
    container.mData[container.mCount++] = value;
    return;
  }
  container.mData[container.mCount++] = element;
}

// Copies as many of the source's elements as the target's buffer holds: all
// of them unless the buffer could not be made as large as the source's.
template <class C>
void CopyElements(C& target, const C& source) {
  const int n = source.mCount < target.mCapacity ? source.mCount : target.mCapacity;
  for (int i = 0; i < n; ++i) target.mData[i] = source.mData[i];
  target.mCount = n;
}

}  // namespace ListDetail

template <class E, class L>
class _ListBase : public IClone {
 public:
  _ListBase() = default;

  // Calls this class's own SetCapacity, not the vtable's.
  explicit _ListBase(int capacity) { _ListBase::SetCapacity(capacity); }

  _ListBase(const _ListBase& source) : IClone() {
    _ListBase::SetCapacity(source.mCapacity);
    CopyElementsFrom(source);
  }

  // Through the vtable, so a list whose capacity already equals the source's
  // keeps its buffer.
  _ListBase& operator=(const _ListBase& source) {
    if (&source == this) return *this;  // clearing first would lose every element
    mCount = 0;
    SetCapacity(source.mCapacity);
    CopyElementsFrom(source);
    return *this;
  }

  ~_ListBase() override {
    delete[] mData;
    mData = nullptr;
    mCapacity = 0;
  }

  // The copy is a plain _ListBase whatever the source's run-time type.
  _ListBase* Clone() const override {
    auto copy = std::make_unique<_ListBase>();
    copy->_ListBase::SetCapacity(mCapacity);
    copy->CopyElementsFrom(*this);
    return copy.release();
  }

  virtual bool SetCapacity(int n) { return ListDetail::Resize(mData, mCount, mCapacity, n); }

  // Appends by the growth rule; a caller cannot tell that an element was dropped.
  void Add(const E& element) { ListDetail::Append(*this, element); }

  // The element at index i; a value-initialised element outside 0..count-1.
  E GetAt(int i) const { return i >= 0 && i < mCount ? mData[i] : E(); }

  E* mData = nullptr;
  int mCount = 0;
  int mCapacity = 0;

 private:
  void CopyElementsFrom(const _ListBase& source) { ListDetail::CopyElements(*this, source); }
};

template <class E, class L>
class _ArrayList : public _ListBase<E, L> {
 public:
  using _ListBase<E, L>::_ListBase;
  _ArrayList() = default;

  // Removes the first element equal to e and closes the gap, keeping the
  // order of the rest; the buffer stays as it is.
  void Remove(const E& e) {
    for (int i = 0; i < this->mCount; ++i) {
      if (this->mData[i] == e) {
        for (int j = i + 1; j < this->mCount; ++j) this->mData[j - 1] = this->mData[j];
        --this->mCount;
        return;
      }
    }
  }
};

template <class E, class L>
class _UnorderedList : public _ListBase<E, L> {
 public:
  using _ListBase<E, L>::_ListBase;
  _UnorderedList() = default;
};

// A stack stands beside the lists, not below them: same three fields, its own
// non-virtual SetCapacity, and a third virtual slot that answers 0.
template <class E, class L>
class _Stack : public IClone {
 public:
  _Stack() = default;

  _Stack(const _Stack& source) : IClone() {
    SetCapacity(source.mCapacity);
    CopyElementsFrom(source);
  }

  _Stack& operator=(const _Stack& source) {
    if (&source == this) return *this;
    mCount = 0;
    SetCapacity(source.mCapacity);
    CopyElementsFrom(source);
    return *this;
  }

  ~_Stack() override {
    delete[] mData;
    mData = nullptr;
    mCapacity = 0;
  }

  _Stack* Clone() const override { return new _Stack(*this); }

  // Kept for the slot order of the foundation's stack; nothing calls it.
  virtual int Reserved() const { return 0; }

  bool SetCapacity(int n) { return ListDetail::Resize(mData, mCount, mCapacity, n); }

  void Push(const E& element) { ListDetail::Append(*this, element); }

  void Pop() {
    if (mCount >= 1) --mCount;
  }

  E* mData = nullptr;
  int mCount = 0;
  int mCapacity = 0;

 private:
  void CopyElementsFrom(const _Stack& source) { ListDetail::CopyElements(*this, source); }
};

}  // namespace Qel::Objects
