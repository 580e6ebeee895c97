/*
 * Exercises the array-backed containers: the list variants, the stack and the bucket type of a
 * hash table. They share one layout, a buffer mData with mCount elements in use out of mCapacity,
 * and the tests check these fields after each operation. An append to a full container asks for
 * twice the count plus two, and must leave the old contents intact if that buffer cannot be had.
 * The later tests force such failures, first with an element type that throws and then with counts
 * too large for the capacity field.
 */
#include "containers/List.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <vector>

#include "containers/Hash.h"

#include "support/Tripwire.h"

using namespace Qel::Objects;

namespace {

using IntList = _ListBase<int, NoLifetime<int>>;
using IntArray = _ArrayList<int, NoLifetime<int>>;
using IntUnordered = _UnorderedList<int, NoLifetime<int>>;
using IntStack = _Stack<int, NoLifetime<int>>;
// Serves only to name the table type whose bucket is tested below; no test here hashes a key with
// it.
struct IntHasher {
  static std::uint64_t Hash(int key) { return static_cast<std::uint64_t>(key); }
  static bool Equal(int a, int b) { return a == b; }
};
using IntBucket = _HashTable<int, int, IntHasher>::ValueList;  // one bucket of a table

template <class L>
std::vector<int> Elements(const L& list) {
  // A list without a buffer gives the empty range from null to null, hence an empty vector.
  return std::vector<int>(list.mData, list.mData + list.mCount);
}

TEST(ListTest, NewListHasNoBufferAndSetCapacityZeroChangesNothing) {
  IntArray list;
  EXPECT_EQ(list.mData, nullptr);
  EXPECT_EQ(list.mCount, 0);
  EXPECT_EQ(list.mCapacity, 0);
  EXPECT_TRUE(list.SetCapacity(0));
  EXPECT_EQ(list.mData, nullptr);
  EXPECT_EQ(list.mCapacity, 0);
}

TEST(ListTest, GrowthRuleGivesTwiceTheCountPlusTwo) {
  // Capacity after the n-th append of an empty list: 2, 6, 14, 30, 62, 126.
  const struct {
    int appends;
    // The capacity changes only on the append that finds the buffer full: the 3rd turns 2 into 2 *
    // 2 + 2 = 6, the 7th turns 6 into 14. The 6th append still fits, so its row repeats 6.
    int capacity;
  } cases[] = {{1, 2}, {2, 2}, {3, 6}, {6, 6}, {7, 14}, {15, 30}, {31, 62}, {63, 126}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appends);
    IntArray list;
    IntStack stack;
    for (int i = 0; i < c.appends; ++i) {
      list.Add(i);
      stack.Push(i);
    }
    EXPECT_EQ(list.mCapacity, c.capacity);
    EXPECT_EQ(stack.mCapacity, c.capacity);
    EXPECT_EQ(list.mCount, c.appends);
    EXPECT_EQ(Elements(list).back(), c.appends - 1);
  }
}

TEST(ListTest, ListWithSpareCapacityGrowsOnlyWhenFull) {
  IntArray list(10);
  for (int i = 0; i < 10; ++i) list.Add(i);
  EXPECT_EQ(list.mCapacity, 10);
  // The eleventh element finds ten of ten slots used, so the capacity becomes 2 * 10 + 2 = 22.
  list.Add(10);
  EXPECT_EQ(list.mCapacity, 22);
}

TEST(ListTest, AppendingAnElementOfTheListItselfSurvivesTheGrowth) {
  IntArray list;
  list.Add(7);
  list.Add(8);  // full: the next append frees the buffer that holds its argument
  list.Add(list.mData[0]);
  EXPECT_EQ(Elements(list), (std::vector<int>{7, 8, 7}));
}

TEST(ListTest, SetCapacityKeepsLeadingElementsAndZeroFreesTheBuffer) {
  IntArray list;
  // Five appends leave a capacity of 6, one slot more than is used.
  for (int i = 0; i < 5; ++i) list.Add(i);
  int* before = list.mData;
  EXPECT_TRUE(list.SetCapacity(list.mCapacity));
  EXPECT_EQ(list.mData, before);  // same capacity: nothing touched
  EXPECT_EQ(list.mCount, 5);

  // Shrinking below the count drops the tail: 3 and 4 go, and mCount falls to 3 with the capacity.
  EXPECT_TRUE(list.SetCapacity(3));
  EXPECT_EQ(list.mCapacity, 3);
  EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2}));

  EXPECT_TRUE(list.SetCapacity(0));
  EXPECT_EQ(list.mData, nullptr);
  EXPECT_EQ(list.mCount, 0);
  EXPECT_EQ(list.mCapacity, 0);
}

TEST(ListTest, CloneIsAPlainListBaseWithTheSameElements) {
  IntUnordered source;
  for (int i = 1; i <= 3; ++i) source.Add(i * 10);
  // Three elements in six slots: the clone is expected to take over the spare capacity as well,
  // not just the elements.
  ASSERT_EQ(source.mCapacity, 6);

  IClone* copy = static_cast<IClone&>(source).Clone();  // through IClone's vtable
  EXPECT_EQ(typeid(*copy), typeid(IntList));
  // The clone's dynamic type is the base itself, so a cast to the derived list must give null.
  // Code that clones a list cannot count on getting its own kind back.
  EXPECT_EQ(dynamic_cast<IntUnordered*>(copy), nullptr);
  auto* list = dynamic_cast<IntList*>(copy);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mCapacity, 6);
  EXPECT_EQ(Elements(*list), (std::vector<int>{10, 20, 30}));
  EXPECT_NE(list->mData, source.mData);
  delete copy;

  IntArray empty;
  IntList* emptyCopy = empty.Clone();
  EXPECT_EQ(emptyCopy->mData, nullptr);
  EXPECT_EQ(emptyCopy->mCapacity, 0);
  delete emptyCopy;

  IntStack stack;
  stack.Push(4);
  IClone* stackCopy = stack.Clone();
  // A stack, unlike the unordered list above, clones to its own type, which makes the static cast
  // below valid.
  EXPECT_EQ(typeid(*stackCopy), typeid(IntStack));
  EXPECT_EQ(static_cast<IntStack*>(stackCopy)->mData[0], 4);
  delete stackCopy;
}

TEST(ListTest, CopyAndAssignmentTakeTheSourcesCapacity) {
  IntArray source(10);
  for (int i = 0; i < 4; ++i) source.Add(i);

  IntArray target(2);
  target.Add(99);
  // The target's buffer of 2 is too small for the source, so it is replaced by one of 10 and the
  // old element 99 is gone.
  target = source;
  EXPECT_EQ(target.mCapacity, 10);
  EXPECT_EQ(Elements(target), (std::vector<int>{0, 1, 2, 3}));

  IntArray sameCapacity(10);
  int* buffer = sameCapacity.mData;
  sameCapacity = source;
  EXPECT_EQ(sameCapacity.mData, buffer);  // capacity already equal: buffer kept
  EXPECT_EQ(Elements(sameCapacity), (std::vector<int>{0, 1, 2, 3}));

  IntArray copy(source);
  EXPECT_EQ(copy.mCapacity, 10);
  EXPECT_EQ(Elements(copy), (std::vector<int>{0, 1, 2, 3}));

  // Both names refer to one object, so an assignment that released the target's buffer before
  // copying would destroy its own source.
  IntArray& alias = source;
  source = alias;  // self-assignment keeps the elements
  EXPECT_EQ(Elements(source), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ListTest, RemoveTakesOnlyTheFirstEqualElement) {
  const struct {
    std::vector<int> before;
    int removed;
    std::vector<int> after;
  } cases[] = {
      {{1, 2, 3}, 9, {1, 2, 3}},        // absent: nothing changes
      {{1, 2, 3}, 3, {1, 2}},           // the last
      {{1, 2, 3}, 2, {1, 3}},           // the middle: order kept
      {{5, 1, 5, 2}, 5, {1, 5, 2}},     // present twice: only the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    IntArray list;
    for (int v : c.before) list.Add(v);
    // Removal closes the gap inside the existing buffer, so the capacity from before must still
    // hold afterwards.
    const int capacity = list.mCapacity;
    list.Remove(c.removed);
    EXPECT_EQ(Elements(list), c.after);
    EXPECT_EQ(list.mCapacity, capacity);
  }
}

TEST(ListTest, StackPopsToEmptyAndStaysEmpty) {
  IntStack stack;
  // Popping an empty stack does nothing; a count of -1 would make the next push write in front of
  // the buffer.
  stack.Pop();
  EXPECT_EQ(stack.mCount, 0);
  stack.Push(1);
  stack.Push(2);
  EXPECT_EQ(stack.mData[stack.mCount - 1], 2);
  stack.Pop();
  EXPECT_EQ(stack.mData[stack.mCount - 1], 1);
  stack.Pop();
  // Two pushes, three pops: the last one meets an empty stack that still has its buffer.
  stack.Pop();
  EXPECT_EQ(stack.mCount, 0);
  EXPECT_EQ(stack.Reserved(), 0);
}

TEST(ListTest, DestroyingAListOfPointersLeavesThePointeesAlone) {
  int values[3] = {1, 2, 3};
  {
    // The list is destroyed at the end of this inner scope while the array lives on, so the check
    // after it can still read the values.
    _ArrayList<int*, NoLifetime<int*>> list;
    for (int& v : values) list.Add(&v);
  }
  EXPECT_EQ(values[2], 3);  // AddressSanitizer would report a free of stack memory
}

TEST(ListTest, GrowthInterruptedByAllocationFailureLeavesTheListUnchanged) {
  using QduTest::Tripwire;
  _ArrayList<Tripwire, NoLifetime<Tripwire>> list;
  list.Add(Tripwire(1));
  list.Add(Tripwire(2));
  Tripwire* buffer = list.mData;
  Tripwire::countdown = 0;  // the next buffer cannot be made
  // Both slots are used, so this append needs a new buffer of 6. It must be ready before the old
  // one is given up, or the two elements would be lost with the exception.
  EXPECT_THROW(list.Add(Tripwire(3)), std::bad_alloc);
  EXPECT_EQ(list.mData, buffer);
  EXPECT_EQ(list.mCount, 2);
  EXPECT_EQ(list.mCapacity, 2);
  EXPECT_EQ(list.mData[1].value, 2);
}

TEST(ListTest, GrowthPastTheCapacityRangeHasNoCapacity) {
  // 2 x count + 2, worked by hand; INT_MAX is 2^31 - 1.
  const struct {
    int count;
    std::optional<int> grown;
  } cases[] = {
      {0, 2},
      {6, 14},
      {(1 << 30) - 2, INT_MAX - 1},  // the last count whose growth fits
      {(1 << 30) - 1, std::nullopt},
      {1 << 30, std::nullopt},
      {INT_MAX, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ListDetail::GrownCapacity(c.count), c.grown);
  }
}

// A container of one element made to look full at `count`: an append needs a
// capacity past what the 32-bit field holds, so it must fail as a failed
// allocation does, before it touches the buffer. The true fields are put back
// before the container is destroyed.
template <class C>
void ExpectAppendFailsWhenFullAt(int count) {
  SCOPED_TRACE(count);
  C container;
  // A real buffer of one int backs the faked fields, so a write at index mCount would land far
  // outside it.
  ASSERT_TRUE(container.SetCapacity(1));
  int* buffer = container.mData;
  buffer[0] = 41;
  container.mCount = count;
  container.mCapacity = count;
  // The stack appends through Push and the lists through Add; the branch is picked at compile time
  // by whether Push exists.
  if constexpr (requires { container.Push(7); }) {
    container.Push(7);
  } else {
    container.Add(7);
  }
  // The refusal is silent: nothing is thrown, and the unchanged fields are the only sign that the
  // element was dropped.
  EXPECT_EQ(container.mData, buffer);
  EXPECT_EQ(container.mCount, count);
  EXPECT_EQ(container.mCapacity, count);
  EXPECT_EQ(buffer[0], 41);
  container.mCount = 0;
  container.mCapacity = 1;
}

TEST(ListTest, AFullContainerWhoseGrowthPassesTheCapacityRangeDropsTheElement) {
  // From 2^30 - 1 on, twice the count plus two exceeds INT_MAX.
  for (const int count : {(1 << 30) - 1, 1 << 30, INT_MAX}) {
    ExpectAppendFailsWhenFullAt<IntArray>(count);
    ExpectAppendFailsWhenFullAt<IntUnordered>(count);
    ExpectAppendFailsWhenFullAt<IntBucket>(count);
    ExpectAppendFailsWhenFullAt<IntStack>(count);
  }
}

}  // namespace
