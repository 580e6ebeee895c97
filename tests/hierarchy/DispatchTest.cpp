// Dynamic-type dispatch: the walker and part that an object met through a
// base type is walked with, the cache of those answers, and what the recorder
// sees of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "support/Allocations.h"
#include "hierarchy/InternalEgg.h"
#include "hierarchy/TestHierarchy.h"
#include "hierarchy/TestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;

// Reads T's dispatch cache without creating anything: null means the cache, its map or the entry
// for `key` does not exist yet. The pointer returned leads into the map's own entry. Tests can
// therefore look at what a walk stored without causing a store themselves.
template <class T>
const ClassDataCache<IWalkObject>::OffsetAndClassData* Cached(const char* key) {
  auto* cache = H<T>::mClassDataCache;
  auto* entry = cache && cache->mMap ? cache->mMap->Find(key) : nullptr;
  return entry ? &entry->mValue : nullptr;
}

// Signed byte distance, negative when `to` lies below `from`. The subtraction runs on unsigned
// integers because C++ defines pointer subtraction only within one array; the cast then restores
// the sign. From 0x1010 to 0x1000 it gives -16.
std::int64_t Distance(const void* from, const void* to) {
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from));
}

// The cache pointer is static per base type, so these checks hold only while nothing in the
// process has dispatched a real object through Bird or PlainChild.
TEST(DispatchTest, ANullPointerLooksUpNothingAndCreatesNoCache) {
  RecordMemory r;
  WalkByDynamicType(static_cast<Bird*>(nullptr), &r);
  WalkByDynamicType(static_cast<PlainChild*>(nullptr), &r);
  EXPECT_EQ(H<Bird>::mClassDataCache, nullptr);
  EXPECT_EQ(H<PlainChild>::mClassDataCache, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<H<Bird>::ClassDataCache>()), nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<H<PlainChild>::ClassDataCache>()), nullptr);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mVisited.mCount, 0);
}

TEST(DispatchTest, TheFirstDispatchPublishesTheCacheWith32Buckets) {
  Dog dog;
  RecordMemory r;
  // The base is spelled out because deduction from &dog would pick Dog, and the walk would then
  // use Dog's cache instead of Animal's.
  WalkByDynamicType<Animal>(&dog, &r);
  auto* cache = H<Animal>::mClassDataCache;
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<H<Animal>::ClassDataCache>()), cache);
  ASSERT_NE(cache->mMap, nullptr);
  EXPECT_EQ(cache->mMap->mBucketCount, 32);
}

TEST(DispatchTest, ObjectsAreWalkedByTheFoundWalkerAtThePartItExpects) {
  Dog dog;
  Puppy puppy;
  ServiceDog serviceDog;
  Chimera chimera;
  Griffin griffin;
  // `met` is always an Animal part, and the casts in the rows choose which one. Chimera and
  // Griffin hold Animal twice, so their addresses cannot convert to Animal* directly.
  const struct {
    const char* row;
    Animal* met;
    const char* runtimeName;
    const char* staticName;
    std::uint64_t size;
    const void* walked;
    bool holdsAnimalTwice;  // then each part met is resolved, and the entry keeps no walker
  } cases[] = {
      {"a registered class", &dog, "QduTest::Dog", "QduTest::Dog", sizeof(Dog), &dog, false},
      {"an unregistered class below one", &puppy, "QduTest::Puppy", "QduTest::Dog", sizeof(Dog),
       static_cast<Dog*>(&puppy), false},
      {"negative offset: the base part met lies above the object's address", static_cast<Animal*>(&serviceDog),
       "QduTest::ServiceDog", "QduTest::ServiceDog", sizeof(ServiceDog), &serviceDog, false},
      {"the found part lies above the part met", static_cast<Fish*>(&chimera), "QduTest::Chimera",
       "QduTest::Bird", sizeof(Bird), static_cast<Bird*>(&chimera), true},
      {"two matching entries: the one tried first", static_cast<Dog*>(&griffin), "QduTest::Griffin",
       "QduTest::Bird", sizeof(Bird), static_cast<Bird*>(&griffin), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    RecordMemory r;
    WalkByDynamicType(c.met, &r);
    const auto* d = Resolved(r, c.runtimeName, c.staticName);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mCount, 1u);
    EXPECT_EQ(d->mSize, c.size);
    // The count is read before AddVisited, which would insert an address it had not seen. One
    // visit in total, plus a refusal of c.walked, proves that the walk was given exactly that
    // address.
    EXPECT_EQ(r.mVisited.mCount, 1);
    EXPECT_FALSE(r.AddVisited(c.walked));  // the visit was keyed by the walked part's address

    // Animal is polymorphic, so typeid yields the complete object's class. The key is thus Puppy's
    // name even where the walker found is Dog's.
    const auto* entry = Cached<Animal>(rtti::DecoratedName(typeid(*c.met)));
    ASSERT_NE(entry, nullptr);
    if (c.holdsAnimalTwice) {
      // One offset cannot serve two Animal parts at different addresses, so the entry holds a null
      // walker and a zero offset instead of an answer.
      EXPECT_EQ(entry->mClassData, nullptr);
      EXPECT_EQ(entry->mOffset, 0);
    } else {
      EXPECT_NE(entry->mClassData, nullptr);
      // The offset leads from the part met to the part walked. If ServiceDog's Animal part lay 16
      // bytes above the object's start, the entry would hold -16.
      EXPECT_EQ(entry->mOffset, Distance(c.met, c.walked));
    }
  }
  // Reads entries that the loop above stored, so it must come after it. The sign check shows that
  // the ServiceDog row really exercises a negative offset; the equality in the loop would also
  // hold for zero.
  EXPECT_LT(Cached<Animal>(rtti::DecoratedNameOf<ServiceDog>())->mOffset, 0);
  EXPECT_EQ(Cached<Animal>(rtti::DecoratedNameOf<Puppy>())->mClassData, &WalkObjectImpl<Dog>::DefaultWalker);
}

TEST(DispatchTest, ARunTimeTypeThatResolvesToNothingIsCachedWithTheBasesDefaultWalker) {
  Fish fish;
  Animal animal;
  RecordMemory r;
  WalkByDynamicType<Animal>(&fish, &r);
  WalkByDynamicType(&animal, &r);
  for (const char* key : {rtti::DecoratedNameOf<Fish>(), rtti::DecoratedNameOf<Animal>()}) {
    SCOPED_TRACE(key);
    const auto* entry = Cached<Animal>(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mClassData, &WalkObjectImpl<Animal>::DefaultWalker);
    EXPECT_EQ(entry->mOffset, 0);
  }
  // The record pairs the run-time name Fish with the static name Animal, and its size is that of
  // Animal, the class whose walker ran.
  const auto* d = Resolved(r, "QduTest::Fish", "QduTest::Animal");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mSize, sizeof(Animal));
  EXPECT_FALSE(r.AddVisited(&fish));
}

TEST(DispatchTest, TwoObjectsOfOneRunTimeTypeResolveOnce) {
  // A logging entry in Insect's list counts the resolutions.
  static int resolutions = 0;
  // Returning null means no match, so resolution carries on to Insect's default walker and the
  // entry only observes. The lambda captures nothing, which is why its counter is static.
  H<Insect>::AddSubClass(0, [](void*, void**) -> const IWalkObject* {
    ++resolutions;
    return nullptr;
  });
  Ant first, second;
  Insect plain;
  RecordMemory r;
  WalkByDynamicType<Insect>(&first, &r);
  // Taken after the first dispatch, since that is what guarantees that the cache and its map
  // exist. The count goes 1 for the first Ant, stays 1 for the second, and becomes 2 for the
  // Insect.
  const int entries = H<Insect>::mClassDataCache->mMap->mCount;
  WalkByDynamicType<Insect>(&second, &r);
  EXPECT_EQ(resolutions, 1);
  EXPECT_EQ(H<Insect>::mClassDataCache->mMap->mCount, entries);
  const auto* d = Resolved(r, "QduTest::Ant", "QduTest::Insect");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mCount, 2u);  // both walked, by the same walker

  WalkByDynamicType(&plain, &r);  // another run-time type resolves afresh
  EXPECT_EQ(resolutions, 2);
  EXPECT_EQ(H<Insect>::mClassDataCache->mMap->mCount, entries + 1);
}

TEST(DispatchTest, WithoutVirtualFunctionsEveryObjectSharesTheBasesKeyAndWalker) {
  Plain plain;
  PlainChild child;  // registered under Plain, but no run-time test is possible
  RecordMemory r;
  WalkByDynamicType<Plain>(&child, &r);
  WalkByDynamicType(&plain, &r);
  auto* cache = H<Plain>::mClassDataCache;
  ASSERT_NE(cache, nullptr);
  // typeid of a class without virtual functions gives the static type, so the PlainChild and the
  // Plain both look up Plain's name and share one entry.
  EXPECT_EQ(cache->mMap->mCount, 1);
  const auto* entry = Cached<Plain>(rtti::DecoratedNameOf<Plain>());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mClassData, &WalkObjectImpl<Plain>::DefaultWalker);
  EXPECT_EQ(entry->mOffset, 0);
  const auto* d = Resolved(r, "QduTest::Plain", "QduTest::Plain");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mCount, 2u);
  EXPECT_EQ(r.mTypes.mCount, 1);
}

TEST(DispatchTest, MemberPointersAreWalkedByDynamicTypeAsObjectsOfTheirOwn) {
  Puppy puppy;
  PlainChild child;
  Kennel kennel{&puppy, &child};
  Kennel empty;
  RecordMemory r;
  // The Kennel's walker is called directly, so only the members go through dispatch.
  WalkObjectImpl<Kennel>::DefaultWalker.Walk(&kennel, &r);
  WalkObjectImpl<Kennel>::DefaultWalker.Walk(&empty, &r);  // null members are skipped
  EXPECT_EQ(r.mTypes.mCount, 3);
  // Sizes add up over the objects of a type: the empty Kennel contributes its own size as well,
  // though it adds no child to the counts below.
  EXPECT_EQ(Resolved(r, "QduTest::Kennel", "QduTest::Kennel")->mSize, 2 * sizeof(Kennel));
  EXPECT_EQ(Resolved(r, "QduTest::Puppy", "QduTest::Dog")->mSize, sizeof(Dog));
  EXPECT_EQ(Resolved(r, "QduTest::Plain", "QduTest::Plain")->mSize, sizeof(Plain));
  auto* kennelType = r.GetTypeData("QduTest::Kennel");
  EXPECT_EQ(kennelType->mChildCounts.Find("QduTest::Puppy")->mValue, 1u);
  EXPECT_EQ(r.GetTypeData("QduTest::Puppy")->mRank, 1);
}

TEST(DispatchTest, AnAnswerThatCannotBeStoredLeavesTheCacheAsItWas) {
  Larva warmUp;
  Caterpillar caterpillar;
  RecordMemory r;
  // Everything the next dispatch would otherwise have to create must exist beforehand; an earlier
  // allocation would take the planned failure and the bucket's growth would never be tested.
  WalkByDynamicType(&warmUp, &r);  // the cache, its map and Larva's list exist now
  auto* map = H<Larva>::mClassDataCache->mMap;
  const char* key = rtti::DecoratedNameOf<Caterpillar>();
  auto* bucket = map->BucketOf(key);
  ASSERT_EQ(bucket->mCount, bucket->mCapacity) << "Caterpillar's bucket has room, so storing it needs no growth";
  const int entries = map->mCount;
  // Zero allowed allocations makes the very next one fail, here the growth of the full bucket. It
  // fails only once, so the same dispatch succeeds further down.
  QduTest::Allocations::FailAfter(0);
  EXPECT_THROW(WalkByDynamicType<Larva>(&caterpillar, &r), std::bad_alloc);
  EXPECT_EQ(map->mCount, entries);
  EXPECT_EQ(map->Find(key), nullptr);
  EXPECT_EQ(r.mTypes.Find("QduTest::Caterpillar"), nullptr);  // the entry is stored before the walk starts

  WalkByDynamicType<Larva>(&caterpillar, &r);
  EXPECT_EQ(map->mCount, entries + 1);
  EXPECT_NE(Resolved(r, "QduTest::Caterpillar", "QduTest::Larva"), nullptr);
}

TEST(DispatchTest, AnObjectWithTwoPartsOfTheBaseIsWalkedAtOnePartThroughEither) {
  Pegasus pegasus;
  Hippogriff hippogriff;
  const struct {
    const char* row;
    Animal* first;   // the part through which the run-time type is first met
    Animal* second;  // its other Animal part
    const char* runtimeName;
    const void* walked;  // the Bird part, which resolution finds through either
  } cases[] = {
      {"the part at the object's address first", static_cast<Mammal*>(&pegasus), static_cast<Bird*>(&pegasus),
       "QduTest::Pegasus", static_cast<Bird*>(&pegasus)},
      {"the part above it first", static_cast<Bird*>(&hippogriff), static_cast<Mammal*>(&hippogriff),
       "QduTest::Hippogriff", static_cast<Bird*>(&hippogriff)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NE(static_cast<void*>(c.first), static_cast<void*>(c.second));
    // The order matters: the first part met causes the resolution and the second finds the stored
    // entry. Both must lead to the same Bird part.
    for (Animal* met : {c.first, c.second}) {
      SCOPED_TRACE(met == c.first ? "met first" : "met second, a cache hit");
      // A fresh recorder for each part, because both walks end at one address and a shared one
      // would already hold the visit from the first.
      RecordMemory r;
      WalkByDynamicType(met, &r);
      const auto* d = Resolved(r, c.runtimeName, "QduTest::Bird");
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->mSize, sizeof(Bird));
      EXPECT_EQ(r.mVisited.mCount, 1);
      EXPECT_FALSE(r.AddVisited(c.walked));  // Walk was given the Bird part
    }
    // One entry, which says that each part met is resolved.
    const auto* entry = Cached<Animal>(rtti::DecoratedName(typeid(*c.first)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mClassData, nullptr);
    EXPECT_EQ(entry->mOffset, 0);
  }
}

TEST(DispatchTest, AnObjectThatHoldsTheExpectedPartTwiceIsWalkedAtThePartOverThePartMet) {
  Shoal shoal;    // Fish then Eel, nothing registered: each Animal part walked as an Animal
  School school;
  Pack pack;      // Beagle then Collie: the Dog part over each Animal part
  Litter litter;
  // After the two parts met come the parts expected to be walked, in the same order. Pack holds
  // Dog twice, so a cast straight to Dog* would be ambiguous; going through Beagle or Collie names
  // the one meant.
  const TwoPartsCase<Animal> cases[] = {
      {"nothing registered, the part at the object's address first", static_cast<Fish*>(&shoal),
       static_cast<Eel*>(&shoal), static_cast<Animal*>(static_cast<Fish*>(&shoal)),
       static_cast<Animal*>(static_cast<Eel*>(&shoal)), "QduTest::Shoal", "QduTest::Animal", sizeof(Animal)},
      {"nothing registered, the part above it first", static_cast<Eel*>(&school), static_cast<Fish*>(&school),
       static_cast<Animal*>(static_cast<Eel*>(&school)), static_cast<Animal*>(static_cast<Fish*>(&school)),
       "QduTest::School", "QduTest::Animal", sizeof(Animal)},
      {"two Dog parts, the part at the object's address first", static_cast<Beagle*>(&pack),
       static_cast<Collie*>(&pack), static_cast<Dog*>(static_cast<Beagle*>(&pack)),
       static_cast<Dog*>(static_cast<Collie*>(&pack)), "QduTest::Pack", "QduTest::Dog", sizeof(Dog)},
      {"two Dog parts, the part above it first", static_cast<Collie*>(&litter), static_cast<Beagle*>(&litter),
       static_cast<Dog*>(static_cast<Collie*>(&litter)), static_cast<Dog*>(static_cast<Beagle*>(&litter)),
       "QduTest::Litter", "QduTest::Dog", sizeof(Dog)},
  };
  for (const auto& c : cases) {
    ExpectEachPartWalkedAtItsOwn(c, &WalkByDynamicType<Animal>, &WalkByDynamicType<Animal>);
    const auto* entry = Cached<Animal>(rtti::DecoratedName(typeid(*c.first)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mClassData, nullptr);
  }
  // A class that holds Animal once keeps an answer that serves every object.
  Dog dog;
  RecordMemory r;
  WalkByDynamicType<Animal>(&dog, &r);
  const auto* entry = Cached<Animal>(rtti::DecoratedNameOf<Dog>());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mClassData, &WalkObjectImpl<Dog>::DefaultWalker);
}

TEST(DispatchTest, ClassesOfOneNameWithInternalLinkageGetAnswersOfTheirOwn) {
  const InternalEgg eggs[] = {EggOfUnitA(), EggOfUnitB()};
  // What makes them easy to mix up: one mangled text, two layouts.
  ASSERT_STREQ(eggs[0].type->name(), eggs[1].type->name());
  // Preconditions of the test: with equal offsets or equal sizes, an answer taken from the other
  // unit's Egg would pass unnoticed.
  ASSERT_NE(Distance(eggs[0].met, eggs[0].walked), Distance(eggs[1].met, eggs[1].walked));
  ASSERT_NE(eggs[0].size, eggs[1].size);
  // The cache is keyed by this text, so equal texts would hand the second egg the walker and
  // offset stored for the first.
  EXPECT_STRNE(rtti::DecoratedName(*eggs[0].type), rtti::DecoratedName(*eggs[1].type));
  for (const auto& egg : eggs) {
    SCOPED_TRACE(&egg == &eggs[0] ? "unit A" : "unit B");
    // Both eggs are recorded under the same readable names, so each needs its own recorder for
    // mSize to be the size of one egg.
    RecordMemory r;
    WalkByDynamicType(egg.met, &r);
    const auto* d = Resolved(r, "(anonymous namespace)::Egg", "(anonymous namespace)::Egg");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mSize, egg.size);  // the static size of the unit's own walker
    EXPECT_FALSE(r.AddVisited(egg.walked));

    const auto* entry = Cached<Nest>(rtti::DecoratedName(*egg.type));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mClassData, egg.walker);
    // Unit A's offset is 0, as Nest is its only base; unit B's is negative, as its Nest part lies
    // above the egg's address.
    EXPECT_EQ(entry->mOffset, Distance(egg.met, egg.walked));
  }
  // One entry for each Egg. This also relies on no other class having been dispatched through Nest
  // in the process.
  EXPECT_EQ(H<Nest>::mClassDataCache->mMap->mCount, 2);
  // Resolution gave each Egg a subclass list of its own, too.
  ASSERT_NE(eggs[0].subClassList(), nullptr);
  EXPECT_NE(eggs[0].subClassList(), eggs[1].subClassList());
}

}  // namespace
