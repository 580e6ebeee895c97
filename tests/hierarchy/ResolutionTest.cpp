// The load-time table of the test program and resolution down its rows.
#include <gtest/gtest.h>

#include <vector>

#include "hierarchy/TestSupport.h"
#include "hierarchy/TestHierarchy.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;

// Checks the subclass lists as the load-time table left them, then resolves objects down those
// lists. Casts copies the function pointers in stored order, so comparing them shows which base
// and subclass pair stands at each place. That order decides results, because resolution tries the
// last entry first. The later tests pass a pointer to a dummy as the adjusted address, which shows
// whether a lookup wrote to it.
template <class T>
std::vector<typename H<T>::SubClassCastFunction> Casts() {
  std::vector<typename H<T>::SubClassCastFunction> out;
  const auto& list = H<T>::mSubClassList->mList;
  for (int i = 0; i < list.mCount; ++i) out.push_back(list.mData[i].mCast);
  return out;
}

// Reads the static pointer without asking for the list, so a list that the table did not create
// shows up as null. A failed ASSERT leaves this helper only, and the calling test goes on with its
// next list.
template <class T>
void ExpectLoadedList(std::vector<typename H<T>::SubClassCastFunction> expected, int capacity) {
  SCOPED_TRACE(rtti::ReadableNameOf<T>());
  auto* list = H<T>::mSubClassList;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<typename H<T>::PrioritizedSubClassList>()), list);
  EXPECT_EQ(Casts<T>(), expected);
  EXPECT_EQ(list->mList.mCapacity, capacity);
  // With equal priorities, sorting must keep the order of registration, or the comparison of the
  // casts above would fail.
  for (int i = 0; i < list->mList.mCount; ++i) EXPECT_EQ(list->mList.mData[i].mPriority, 0);
  EXPECT_TRUE(list->mSorted);
}

TEST(ResolutionTest, TheTableRanAtLoadInOrderWithRowsOfUnwalkedTypesLeftOut) {
  // The capacities pin the growth steps: 2 with one entry, 6 with three.
  ExpectLoadedList<Animal>(
      {&H<Animal>::SubClassCast<Mammal>, &H<Animal>::SubClassCast<Hybrid<int, char>>, &H<Animal>::SubClassCast<Bird>},
      6);
  ExpectLoadedList<Mammal>({&H<Mammal>::SubClassCast<Dog>}, 2);
  ExpectLoadedList<Dog>({&H<Dog>::SubClassCast<ServiceDog>}, 2);
  ExpectLoadedList<Plain>({&H<Plain>::SubClassCast<PlainChild>}, 2);
  // A base without a walker got no list; a subclass's own list waits for
  // its first resolution, and no object of Hybrid is ever resolved here.
  EXPECT_EQ(H<Fish>::mSubClassList, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<H<Fish>::PrioritizedSubClassList>()), nullptr);
  EXPECT_EQ((H<Hybrid<int, char>>::mSubClassList), nullptr);
}

TEST(ResolutionTest, AnObjectResolvesToItsDeepestRegisteredClassGreedilyFromTheLastEntry) {
  Animal animal;
  Mammal mammal;
  Dog dog;
  Puppy puppy;
  Bird bird;
  Fish fish;
  ServiceDog serviceDog;
  Chimera chimera;
  Griffin griffin;
  int untouched = 0;
  const struct {
    const char* row;
    Animal* met;
    const IWalkObject* walker;  // null: nothing registered matches
    void* adjusted;             // what *adjusted holds afterwards
  } cases[] = {
      {"a registered class", &mammal, &WalkObjectImpl<Mammal>::DefaultWalker, &mammal},
      {"two levels down", &dog, &WalkObjectImpl<Dog>::DefaultWalker, &dog},
      {"below the deepest registered class", &puppy, &WalkObjectImpl<Dog>::DefaultWalker,
       static_cast<Dog*>(&puppy)},
      {"a registered class whose own list is empty", &bird, &WalkObjectImpl<Bird>::DefaultWalker, &bird},
      {"the base part below the object's address", static_cast<Animal*>(&serviceDog),
       &WalkObjectImpl<ServiceDog>::DefaultWalker, &serviceDog},
      {"the found part above the part met", static_cast<Fish*>(&chimera), &WalkObjectImpl<Bird>::DefaultWalker,
       static_cast<Bird*>(&chimera)},
      // Bird is tried before Mammal and wins, although Mammal leads to Dog.
      {"two entries match: the one tried first", static_cast<Dog*>(&griffin), &WalkObjectImpl<Bird>::DefaultWalker,
       static_cast<Bird*>(&griffin)},
      {"a class registered nowhere", &fish, nullptr, &untouched},
      {"the base type itself", &animal, nullptr, &untouched},
  };
  // For a Dog met as an Animal, Bird and Hybrid are tried and fail, then Mammal matches. Its cast
  // searches Mammal's own list and finds Dog, whose ServiceDog entry fails, so Dog is the answer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Set again for each row, so that the two rows without a match prove that the address was left
    // alone and not merely unchanged since the row before.
    void* adjusted = &untouched;
    EXPECT_EQ(H<Animal>::ResolveSubClass(c.met, &adjusted), c.walker);
    EXPECT_EQ(adjusted, c.adjusted);
  }
  // Bird's resolution created its list, empty and sorted.
  ASSERT_NE(H<Bird>::mSubClassList, nullptr);
  EXPECT_EQ(H<Bird>::mSubClassList->mList.mCount, 0);
  EXPECT_TRUE(H<Bird>::mSubClassList->mSorted);
}

TEST(ResolutionTest, ASingleCastTestsItsPairAndLeavesAdjustedAloneOnFailure) {
  Dog dog;
  Bird bird;
  int untouched = 0;
  void* adjusted = &untouched;
  EXPECT_EQ(H<Animal>::SubClassCast<Mammal>(static_cast<Animal*>(&bird), &adjusted), nullptr);
  EXPECT_EQ(H<Animal>::SubClassCast<Mammal>(nullptr, &adjusted), nullptr);
  EXPECT_EQ(adjusted, &untouched);
  // The cast tests for Mammal but returns Dog's walker, because after a match it goes on down the
  // subclass's own list.
  EXPECT_EQ(H<Animal>::SubClassCast<Mammal>(static_cast<Animal*>(&dog), &adjusted),
            &WalkObjectImpl<Dog>::DefaultWalker);
  EXPECT_EQ(adjusted, &dog);
}

// The child really is a PlainChild and its row is registered, but without virtual functions no
// run-time test can confirm that. Both the single cast and the whole resolution must therefore
// report no match.
TEST(ResolutionTest, ABaseWithoutVirtualFunctionsNeverResolvesToASubclass) {
  PlainChild child;
  int untouched = 0;
  void* adjusted = &untouched;
  EXPECT_EQ(H<Plain>::SubClassCast<PlainChild>(static_cast<Plain*>(&child), &adjusted), nullptr);
  EXPECT_EQ(H<Plain>::ResolveSubClass(&child, &adjusted), nullptr);
  EXPECT_EQ(adjusted, &untouched);
}

}  // namespace
