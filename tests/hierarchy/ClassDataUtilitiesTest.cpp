// The process-wide registry: first writer wins, names compare by text, a null
// candidate leaves a name open, and the get-or-create step that the lists and
// caches share.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "support/Allocations.h"
#include "hierarchy/ClassDataUtilities.h"
#include "hierarchy/TestSupport.h"

namespace QduTest {

// Counts its constructions and destructions, per K.
template <int K>
struct Shared {
  Shared() { ++made; }
  ~Shared() { ++destroyed; }
  static inline int made = 0;
  static inline int destroyed = 0;
};

}  // namespace QduTest

namespace {

using Qel::Utilities::ClassDataUtilities;
using QduTest::Probe;

int gObjects[8];  // stand-ins for published objects; the registry never touches them

TEST(ClassDataUtilitiesTest, TheFirstWriterPublishesItsCandidateInAMapOf41Buckets) {
  void* slot = &gObjects[7];
  EXPECT_EQ(Probe::InternalGetClassData(slot, "qdu-test:first-writer", &gObjects[0]), nullptr);
  EXPECT_EQ(slot, &gObjects[0]);
  ASSERT_NE(Probe::Map(), nullptr);
  EXPECT_EQ(Probe::Map()->mBucketCount, 41);
  EXPECT_EQ(Probe::Published("qdu-test:first-writer"), &gObjects[0]);
}

TEST(ClassDataUtilitiesTest, LaterCallersGetTheFirstObjectAndTheirCandidateBack) {
  // One name held at two addresses, as two modules' type information holds it.
  static char here[] = "qdu-test:shared-name";
  static char elsewhere[] = "qdu-test:shared-name";
  ASSERT_NE(static_cast<void*>(here), static_cast<void*>(elsewhere));
  void* first = nullptr;
  ASSERT_EQ(Probe::InternalGetClassData(first, here, &gObjects[0]), nullptr);

  const struct {
    const char* row;
    const char* name;
  } callers[] = {{"same text at another address", elsewhere}, {"same pointer, another static pointer", here}};
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.row);
    const int entries = Probe::Map()->mCount;
    void* slot = nullptr;
    EXPECT_EQ(Probe::InternalGetClassData(slot, caller.name, &gObjects[1]), &gObjects[1]);
    EXPECT_EQ(slot, &gObjects[0]);
    EXPECT_EQ(Probe::Map()->mCount, entries);
  }
}

TEST(ClassDataUtilitiesTest, NamesInOneBucketKeepTheirOwnObjects) {
  // Two names that the string hash sends to one of the 41 buckets.
  static std::string names[64];
  int a = -1, b = -1;
  for (int i = 0; i < 64 && b < 0; ++i) {
    names[i] = "qdu-test:bucket-" + std::to_string(i);
    for (int j = 0; j < i && b < 0; ++j) {
      if (Probe::Map()->BucketOf(names[i].c_str()) == Probe::Map()->BucketOf(names[j].c_str())) a = j, b = i;
    }
  }
  ASSERT_GE(b, 0);
  void* slotA = nullptr;
  void* slotB = nullptr;
  EXPECT_EQ(Probe::InternalGetClassData(slotA, names[a].c_str(), &gObjects[2]), nullptr);
  EXPECT_EQ(Probe::InternalGetClassData(slotB, names[b].c_str(), &gObjects[3]), nullptr);
  EXPECT_EQ(slotA, &gObjects[2]);
  EXPECT_EQ(slotB, &gObjects[3]);
  EXPECT_EQ(Probe::Published(names[a].c_str()), &gObjects[2]);
  EXPECT_EQ(Probe::Published(names[b].c_str()), &gObjects[3]);
}

TEST(ClassDataUtilitiesTest, ANullCandidateLeavesTheNameOpenForTheNextCaller) {
  const char* name = "qdu-test:null-first";
  void* slot = &gObjects[7];
  EXPECT_EQ(Probe::InternalGetClassData(slot, name, nullptr), nullptr);
  EXPECT_EQ(slot, nullptr);
  const int entries = Probe::Map()->mCount;
  void* next = nullptr;
  EXPECT_EQ(Probe::InternalGetClassData(next, name, &gObjects[4]), nullptr);
  EXPECT_EQ(next, &gObjects[4]);
  EXPECT_EQ(Probe::Map()->mCount, entries);  // the open entry was used, not a new one
}

TEST(ClassDataUtilitiesTest, TheRegistryDestroysNeitherTheWinnerNorTheCandidateItHandsBack) {
  using Counted = QduTest::Shared<0>;
  auto* winner = new Counted;
  auto* loser = new Counted;
  void* slot = nullptr;
  ASSERT_EQ(Probe::InternalGetClassData(slot, "qdu-test:counted", winner), nullptr);
  EXPECT_EQ(Probe::InternalGetClassData(slot, "qdu-test:counted", loser), loser);
  EXPECT_EQ(Counted::destroyed, 0);
  delete loser;  // the caller's part
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(Probe::Published("qdu-test:counted"), winner);
}

TEST(ClassDataUtilitiesTest, TheGetOrCreateStepPublishesOnceAndDestroysLosingCandidates) {
  using Counted = QduTest::Shared<1>;
  static Counted* first = nullptr;
  static Counted* second = nullptr;  // another static pointer of the same module
  ClassDataUtilities::GetClassData(first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<Counted>()), first);
  EXPECT_EQ(Counted::made, 1);

  const auto made = QduTest::Allocations::Made();
  const int entries = Probe::Map()->mCount;
  ClassDataUtilities::GetClassData(first);  // a set slot costs nothing
  EXPECT_EQ(QduTest::Allocations::Made(), made);
  EXPECT_EQ(Counted::made, 1);

  ClassDataUtilities::GetClassData(second);
  EXPECT_EQ(second, first);
  EXPECT_EQ(Counted::made, 2);
  EXPECT_EQ(Counted::destroyed, 1);  // the second candidate, destroyed as a Counted
  EXPECT_EQ(Probe::Map()->mCount, entries);
}

// Whether publishing Shared<K> must grow the bucket that its name falls into.
template <int K>
bool FallsIntoAFullBucket() {
  auto* bucket = Probe::Map()->BucketOf(rtti::DecoratedNameOf<QduTest::Shared<K>>());
  return bucket->mCount == bucket->mCapacity;
}

// Publishes Shared<K>, whose bucket is full, while the bucket's growth is made
// to fail; then once more, normally.
template <int K>
void ExpectAFailedGrowthLeavesTheSlotNull() {
  using Counted = QduTest::Shared<K>;
  const int entries = Probe::Map()->mCount;
  const auto freed = QduTest::Allocations::Freed();
  static Counted* slot = nullptr;
  QduTest::Allocations::FailAfter(1);  // the candidate is built, the bucket growth fails
  EXPECT_THROW(ClassDataUtilities::GetClassData(slot), std::bad_alloc);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(Counted::made, 1);
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(QduTest::Allocations::Freed(), freed + 1);
  EXPECT_EQ(Probe::Map()->mCount, entries);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<Counted>()), nullptr);

  ClassDataUtilities::GetClassData(slot);  // the next attempt publishes normally
  EXPECT_NE(slot, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<Counted>()), slot);
}

// Runs the check on the first candidate whose name falls into a full bucket.
// Which one that is depends on what the libraries published while they
// loaded, so the candidates are many.
template <int... K>
bool ExpectAFailedGrowthForTheFirstInAFullBucket(std::integer_sequence<int, K...>) {
  return ((FallsIntoAFullBucket<100 + K>() && (ExpectAFailedGrowthLeavesTheSlotNull<100 + K>(), true)) || ...);
}

TEST(ClassDataUtilitiesTest, AFailedGrowthOfTheMapLeavesTheSlotNullAndTheCandidateFreed) {
  ASSERT_NE(Probe::Map(), nullptr);
  EXPECT_TRUE(ExpectAFailedGrowthForTheFirstInAFullBucket(std::make_integer_sequence<int, 64>{}))
      << "no candidate's name falls into a full bucket";
}

TEST(ClassDataUtilitiesTest, AssignmentDoesNothingButReturnTheTarget) {
  static_assert(std::is_empty_v<ClassDataUtilities>);
  ClassDataUtilities target, source;
  EXPECT_EQ(&(target = source), &target);
  EXPECT_EQ(&(target = std::move(source)), &target);
}

}  // namespace
