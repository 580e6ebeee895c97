// Subclass lists: the append rule, the sorted flag and the one sort of the
// next resolution, the order in which resolution tries entries, growth, and
// the list that a first request creates.
#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <vector>

#include "support/Allocations.h"
#include "hierarchy/TestSupport.h"
#include "hierarchy/TestHierarchy.h"

namespace QduTest {

// A number belongs to one test or one table row. The list made for it hangs on a static pointer
// and outlives the test, so a second user of the number would start with the first one's entries.
template <int N>
struct ListTag {};  // one fresh hierarchy per N

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using QduTest::Probe;

template <int N>
using Hierarchy = QduTest::H<QduTest::ListTag<N>>;

// Serves the tests that look only at flag, count and capacity. They never resolve, so the cast is
// stored but not called.
const IWalkObject* NeverMatches(void*, void**) { return nullptr; }

// Casts that log their calls; cast K succeeds when gMatch is K.
std::vector<int> gTried;
// -1 equals no K in use, so every logged cast fails and a search runs through the whole list.
int gMatch = -1;
// Only its address matters: it differs from the object's, so a test can tell that the pointer came
// from the cast.
int gAdjustedTo = 0;

// The call is logged before the match is checked, so failed tries appear in gTried too. The out
// pointer is written on success only, which lets the tests check that a failed search leaves it
// alone.
template <int K>
const IWalkObject* Logged(void*, void** adjusted) {
  gTried.push_back(K);
  if (K != gMatch) return nullptr;
  *adjusted = &gAdjustedTo;
  // Any recognisable non-null walker would do. The tests compare its address and do not walk the
  // object with it.
  return &WalkObjectImpl<QduTest::Animal>::DefaultWalker;
}

struct ListState {
  bool sorted;
  int count;
  int capacity;
};

// Needs at least one priority on a fresh hierarchy, because the append creates the list that is
// dereferenced afterwards. Repeated calls with one N add to the same list.
template <int N>
ListState Append(std::initializer_list<int> priorities) {
  for (int priority : priorities) Hierarchy<N>::AddSubClass(priority, &NeverMatches);
  const auto& list = *Hierarchy<N>::mSubClassList;
  return {list.mSorted, list.mList.mCount, list.mList.mCapacity};
}

// Reads the entries in stored order without resolving, so looking does not set off the pending
// sort.
template <int N>
std::vector<int> Priorities() {
  std::vector<int> out;
  const auto& list = Hierarchy<N>::mSubClassList->mList;
  for (int i = 0; i < list.mCount; ++i) out.push_back(list.mData[i].mPriority);
  return out;
}

TEST(SubClassListTest, AnAppendBelowThePreviousPriorityClearsTheSortedFlag) {
  const struct {
    const char* row;
    // N is a template argument, so each row carries a pointer to its own instantiation to get a
    // hierarchy of its own.
    ListState (*append)(std::initializer_list<int>);
    // The arrays behind these lists live as long as the table, since aggregate initialisation
    // extends them as it would for a reference member.
    std::initializer_list<int> priorities;
    bool sorted;
  } cases[] = {
      {"0, 0, 5 stays ascending", &Append<1>, {0, 0, 5}, true},
      {"5 then 0 clears it", &Append<2>, {5, 0}, false},
      {"a higher append does not set it again", &Append<3>, {5, 0, 9}, false},
      {"equal priorities count as ordered", &Append<4>, {3, 3, 3}, true},
      {"one entry", &Append<5>, {7}, true},
      {"negative priorities compare as signed", &Append<6>, {0, -1}, false},
      {"rising from below zero", &Append<7>, {-5, 0, 5}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ListState state = c.append(c.priorities);
    EXPECT_EQ(state.sorted, c.sorted);
    EXPECT_EQ(state.count, static_cast<int>(c.priorities.size()));
  }
}

TEST(SubClassListTest, EntriesAreTriedFromTheLastToTheFirstAndTheFirstSuccessEndsTheSearch) {
  using H = Hierarchy<10>;
  // Equal priorities keep the list sorted, so the order of the tries comes from the order of the
  // appends alone.
  H::AddSubClass(0, &Logged<1>);
  H::AddSubClass(0, &Logged<2>);
  H::AddSubClass(0, &Logged<3>);
  QduTest::ListTag<10> object;
  int untouched = 0;
  void* adjusted = &untouched;

  gTried.clear();
  gMatch = -1;
  EXPECT_EQ(H::ResolveSubClass(&object, &adjusted), nullptr);
  EXPECT_EQ(gTried, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(adjusted, &untouched);

  gTried.clear();
  // Cast 3 is tried and fails, cast 2 succeeds, and cast 1 is not called.
  gMatch = 2;
  EXPECT_EQ(H::ResolveSubClass(&object, &adjusted), &WalkObjectImpl<QduTest::Animal>::DefaultWalker);
  EXPECT_EQ(gTried, (std::vector<int>{3, 2}));
  EXPECT_EQ(adjusted, &gAdjustedTo);
}

TEST(SubClassListTest, TheNextResolutionSortsOnceAndSetsTheFlagAgain) {
  using H = Hierarchy<11>;
  H::AddSubClass(5, &Logged<5>);
  H::AddSubClass(0, &Logged<0>);
  H::AddSubClass(9, &Logged<9>);
  // 0 after 5 cleared the flag, and 9 after 0 did not restore it.
  ASSERT_FALSE(H::mSubClassList->mSorted);

  QduTest::ListTag<11> object;
  void* adjusted = nullptr;
  gTried.clear();
  gMatch = -1;
  // The sort comes before the first try, so this very search already runs by priority.
  H::ResolveSubClass(&object, &adjusted);
  EXPECT_TRUE(H::mSubClassList->mSorted);
  EXPECT_EQ(Priorities<11>(), (std::vector<int>{0, 5, 9}));
  EXPECT_EQ(gTried, (std::vector<int>{9, 5, 0}));  // highest priority first

  // 90 is the cast's label; the priority is 9.
  H::AddSubClass(9, &Logged<90>);  // equal to the last: still sorted
  EXPECT_TRUE(H::mSubClassList->mSorted);
  H::AddSubClass(1, &Logged<1>);
  EXPECT_FALSE(H::mSubClassList->mSorted);
  gTried.clear();
  H::ResolveSubClass(&object, &adjusted);
  EXPECT_TRUE(H::mSubClassList->mSorted);
  // Only priorities are compared here, so the order of the two entries of priority 9 is left open.
  EXPECT_EQ(Priorities<11>(), (std::vector<int>{0, 1, 5, 9, 9}));
}

TEST(SubClassListTest, AListMarkedSortedIsNeverReordered) {
  using H = Hierarchy<12>;
  H::AddSubClass(5, &Logged<5>);
  H::AddSubClass(0, &Logged<0>);
  H::mSubClassList->mSorted = true;  // as if ordered: resolution must take the flag's word
  QduTest::ListTag<12> object;
  void* adjusted = nullptr;
  gTried.clear();
  gMatch = -1;
  H::ResolveSubClass(&object, &adjusted);
  // A sort would have given 0, 5 and tries of 5 before 0.
  EXPECT_EQ(Priorities<12>(), (std::vector<int>{5, 0}));
  EXPECT_EQ(gTried, (std::vector<int>{0, 5}));
}

// A full list grows to 2 * count + 2, so capacities run 2, 6, 14, 30, 62, 126. The seventh entry
// finds 6 full and gets 14; the 63rd finds 62 full and gets 126, which still holds 69.
TEST(SubClassListTest, ListsGrowToTwiceTheirCountPlusTwo) {
  const struct {
    const char* row;
    ListState (*append)(std::initializer_list<int>);
    int entries;
    int capacity;
  } cases[] = {
      {"one entry", &Append<20>, 1, 2},
      {"three entries", &Append<21>, 3, 6},
      {"seven entries", &Append<22>, 7, 14},
      {"sixty-nine entries, as the largest list of the table", &Append<23>, 69, 126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ListState state{};
    for (int i = 0; i < c.entries; ++i) state = c.append({0});
    EXPECT_EQ(state.count, c.entries);
    EXPECT_EQ(state.capacity, c.capacity);
    EXPECT_TRUE(state.sorted);
  }
}

TEST(SubClassListTest, AGrowthThatRaisesLeavesTheListAndItsFlagAsTheyWere) {
  using H = Hierarchy<30>;
  H::AddSubClass(0, &Logged<1>);
  H::AddSubClass(5, &Logged<2>);  // full: capacity 2
  // Armed only now, when the next append has to allocate. The priority -1 would also clear the
  // flag, so a flag still set shows that growth comes before any change to the list.
  QduTest::Allocations::FailAfter(0);
  EXPECT_THROW(H::AddSubClass(-1, &Logged<3>), std::bad_alloc);
  const auto& list = *H::mSubClassList;
  EXPECT_EQ(list.mList.mCount, 2);
  EXPECT_EQ(list.mList.mCapacity, 2);
  EXPECT_TRUE(list.mSorted);
  EXPECT_EQ(Priorities<30>(), (std::vector<int>{0, 5}));

  // The same append now succeeds: capacity becomes 2 * 2 + 2 = 6, and -1 below 5 clears the flag.
  H::AddSubClass(-1, &Logged<3>);
  EXPECT_EQ(list.mList.mCount, 3);
  EXPECT_EQ(list.mList.mCapacity, 6);
  EXPECT_FALSE(list.mSorted);
}

TEST(SubClassListTest, AFirstResolutionCreatesAnEmptySortedListThatLaterRequestsReuse) {
  using H = Hierarchy<40>;
  using List = H::PrioritizedSubClassList;
  ASSERT_EQ(H::mSubClassList, nullptr);
  QduTest::ListTag<40> object;
  int untouched = 0;
  void* adjusted = &untouched;
  EXPECT_EQ(H::ResolveSubClass(&object, &adjusted), nullptr);
  EXPECT_EQ(adjusted, &untouched);
  ASSERT_NE(H::mSubClassList, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<List>()), H::mSubClassList);
  EXPECT_EQ(H::mSubClassList->mList.mCount, 0);
  // Entry storage is not allocated until the first append.
  EXPECT_EQ(H::mSubClassList->mList.mData, nullptr);
  EXPECT_TRUE(H::mSubClassList->mSorted);

  // Afterwards the static pointer serves: no registry call, no allocation.
  const auto made = QduTest::Allocations::Made();
  // Both counts are taken after the first resolution, whose creation of the list allocates and
  // adds a registry entry.
  const int entries = Probe::Map()->mCount;
  List* before = H::mSubClassList;
  H::GetSubClassList();
  H::ResolveSubClass(&object, &adjusted);
  EXPECT_EQ(H::mSubClassList, before);
  EXPECT_EQ(QduTest::Allocations::Made(), made);
  EXPECT_EQ(Probe::Map()->mCount, entries);
}

TEST(SubClassListTest, ComparePriorityOrdersBySignedPriority) {
  using H = Hierarchy<50>;
  // The casts can be null because only priorities are compared. Read as unsigned, -3 would rank
  // above 7.
  const H::SubClassPriority low{-3, nullptr}, zero{0, nullptr}, high{7, nullptr};
  EXPECT_LT(H::ComparePriority(&low, &zero), 0);
  EXPECT_EQ(H::ComparePriority(&zero, &zero), 0);
  EXPECT_GT(H::ComparePriority(&high, &low), 0);
}

}  // namespace
