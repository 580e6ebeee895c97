// A real second module: a shared library, loaded with dlopen, that compiles
// the same templates with static pointers of its own. The lists and caches
// that it publishes are the program's, and the other way round.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "support/Allocations.h"
#include "hierarchy/TestSupport.h"
#include "hierarchy/SecondModule.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;

struct Module {
  QduModuleObject reptileList;
  QduModuleObject vehicleList;
  QduModuleRegister registerTruck;
  QduModuleObject boatCache;
  QduModuleWalk walkBoat;
  QduModuleShellWalk walkShell;
};

template <class F>
F Symbol(void* handle, const char* name) {
  return reinterpret_cast<F>(dlsym(handle, name));
}

// Loads the module once per process and never unloads it: the objects it
// published keep its code as their virtual functions. Truck is registered
// right after the load.
const Module* LoadModule() {
  static const Module* module = [] () -> const Module* {
    void* handle = dlopen(QDU_HIERARCHY_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      ADD_FAILURE() << dlerror();
      return nullptr;
    }
    auto* loaded = new Module{
        Symbol<QduModuleObject>(handle, "QduModuleReptileList"),
        Symbol<QduModuleObject>(handle, "QduModuleVehicleList"),
        Symbol<QduModuleRegister>(handle, "QduModuleRegisterTruck"),
        Symbol<QduModuleObject>(handle, "QduModuleBoatCache"),
        Symbol<QduModuleWalk>(handle, "QduModuleWalkBoat"),
        Symbol<QduModuleShellWalk>(handle, "QduModuleWalkShell"),
    };
    loaded->registerTruck();
    return loaded;
  }();
  return module;
}

TEST(SecondModuleTest, TheProgramAdoptsTheListThatTheModulePublishedFirst) {
  using R = H<Reptile>;
  ASSERT_EQ(R::mSubClassList, nullptr);  // the program has no registrations under Reptile
  const Module* module = LoadModule();
  ASSERT_NE(module, nullptr);
  void* published = Probe::Published(rtti::DecoratedNameOf<R::PrioritizedSubClassList>());
  ASSERT_NE(published, nullptr);  // by the module's table, while it loaded
  EXPECT_EQ(module->reptileList(), published);

  const auto made = Allocations::Made();
  const auto freed = Allocations::Freed();
  const int entries = Probe::Map()->mCount;
  R::GetSubClassList();
  EXPECT_EQ(static_cast<void*>(R::mSubClassList), published);
  EXPECT_EQ(Allocations::Made() - made, 1u);    // the program's own candidate...
  EXPECT_EQ(Allocations::Freed() - freed, 1u);  // ...destroyed again
  EXPECT_EQ(Probe::Map()->mCount, entries);

  // The module's registration serves the program's resolution and dispatch.
  ASSERT_EQ(R::mSubClassList->mList.mCount, 1);
  Gecko gecko;
  void* adjusted = nullptr;
  EXPECT_NE(R::ResolveSubClass(&gecko, &adjusted), nullptr);
  EXPECT_EQ(adjusted, &gecko);
  RecordMemory r;
  WalkByDynamicType<Reptile>(&gecko, &r);
  EXPECT_NE(Resolved(r, "QduTest::Gecko", "QduTest::Gecko"), nullptr);
}

TEST(SecondModuleTest, ARegistrationOfTheModuleAfterLoadAppendsAfterTheProgramsEntries) {
  using V = H<Vehicle>;
  ASSERT_NE(V::mSubClassList, nullptr);  // Car, from the program's table
  const Module* module = LoadModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->vehicleList(), static_cast<void*>(V::mSubClassList));

  const auto& list = V::mSubClassList->mList;
  ASSERT_EQ(list.mCount, 2);
  EXPECT_EQ(list.mData[0].mCast, &V::SubClassCast<Car>);
  EXPECT_TRUE(V::mSubClassList->mSorted);
  Car car;
  Truck truck;
  void* adjusted = nullptr;
  EXPECT_EQ(list.mData[1].mCast(static_cast<Vehicle*>(&car), &adjusted), nullptr);  // the module's Truck test
  EXPECT_NE(list.mData[1].mCast(static_cast<Vehicle*>(&truck), &adjusted), nullptr);
  EXPECT_EQ(adjusted, &truck);

  adjusted = nullptr;
  EXPECT_NE(V::ResolveSubClass(&truck, &adjusted), nullptr);
  EXPECT_EQ(adjusted, &truck);
}

TEST(SecondModuleTest, WalksOfBothModulesShareOneCache) {
  using B = H<Boat>;
  ASSERT_EQ(B::mClassDataCache, nullptr);  // the program has not dispatched through Boat yet
  const Module* module = LoadModule();
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(B::mSubClassList->mList.mCount, 2);  // Canoe from the program, Ferry from the module
  // Counts the resolutions of either module: entries are tried from the last.
  static int resolutions = 0;
  B::AddSubClass(0, [](void*, void**) -> const IWalkObject* {
    ++resolutions;
    return nullptr;
  });

  Canoe canoe;
  Ferry ferry, otherFerry;
  RecordMemory inModule, inProgram;
  module->walkBoat(&canoe, &inModule);  // publishes the cache, stores Canoe's answer
  void* cache = module->boatCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<B::ClassDataCache>()), cache);
  EXPECT_EQ(resolutions, 1);

  WalkByDynamicType<Boat>(&canoe, &inProgram);  // adopts the module's cache and finds Canoe there
  EXPECT_EQ(static_cast<void*>(B::mClassDataCache), cache);
  EXPECT_EQ(resolutions, 1);
  EXPECT_EQ(B::mClassDataCache->mMap->mCount, 1);

  WalkByDynamicType<Boat>(&ferry, &inProgram);  // the program stores Ferry's answer...
  EXPECT_EQ(resolutions, 2);
  module->walkBoat(&otherFerry, &inModule);  // ...and the module finds it
  EXPECT_EQ(resolutions, 2);
  EXPECT_EQ(B::mClassDataCache->mMap->mCount, 2);

  for (RecordMemory* r : {&inModule, &inProgram}) {
    SCOPED_TRACE(r == &inModule ? "module" : "program");
    EXPECT_NE(Resolved(*r, "QduTest::Canoe", "QduTest::Canoe"), nullptr);
    EXPECT_NE(Resolved(*r, "QduTest::Ferry", "QduTest::Ferry"), nullptr);
    EXPECT_EQ(r->mTypes.mCount, 2);
  }
}

// Objects that hold their base twice, one module meeting one part first and
// the other module the other part: each is walked at its own part.
TEST(SecondModuleTest, EachPartOfAnObjectThatHoldsItsBaseTwiceIsWalkedAtItsOwnWhicheverModuleMetItFirst) {
  const Module* module = LoadModule();
  ASSERT_NE(module, nullptr);
  ClamAndOyster clamAndOyster;  // nothing registered: each Shell part walked as a Shell
  OysterAndClam oysterAndClam;
  SnailPair snailPair;  // the Snail part over each Shell part
  SnailCouple snailCouple;
  auto shellOf = [](auto* part) { return static_cast<Shell*>(part); };
  auto snailOf = [](auto* part) { return static_cast<Snail*>(part); };
  const TwoPartsCase<Shell> cases[] = {
      {"nothing registered", shellOf(static_cast<Clam*>(&clamAndOyster)),
       shellOf(static_cast<Oyster*>(&clamAndOyster)), shellOf(static_cast<Clam*>(&clamAndOyster)),
       shellOf(static_cast<Oyster*>(&clamAndOyster)), "QduTest::ClamAndOyster", "QduTest::Shell", sizeof(Shell)},
      {"nothing registered, the other part first", shellOf(static_cast<Oyster*>(&oysterAndClam)),
       shellOf(static_cast<Clam*>(&oysterAndClam)), shellOf(static_cast<Oyster*>(&oysterAndClam)),
       shellOf(static_cast<Clam*>(&oysterAndClam)), "QduTest::OysterAndClam", "QduTest::Shell", sizeof(Shell)},
      {"two Snail parts", shellOf(static_cast<SeaSnail*>(&snailPair)), shellOf(static_cast<LandSnail*>(&snailPair)),
       snailOf(static_cast<SeaSnail*>(&snailPair)), snailOf(static_cast<LandSnail*>(&snailPair)),
       "QduTest::SnailPair", "QduTest::Snail", sizeof(Snail)},
      {"two Snail parts, the other part first", shellOf(static_cast<LandSnail*>(&snailCouple)),
       shellOf(static_cast<SeaSnail*>(&snailCouple)), snailOf(static_cast<LandSnail*>(&snailCouple)),
       snailOf(static_cast<SeaSnail*>(&snailCouple)), "QduTest::SnailCouple", "QduTest::Snail", sizeof(Snail)},
  };
  for (const auto& c : cases) {
    // The module meets the first part of the first two objects, the program
    // that of the others.
    const bool moduleFirst = &c < &cases[2];
    SCOPED_TRACE(moduleFirst ? "the module first" : "the program first");
    if (moduleFirst) {
      ExpectEachPartWalkedAtItsOwn(c, module->walkShell, &WalkByDynamicType<Shell>);
    } else {
      ExpectEachPartWalkedAtItsOwn(c, &WalkByDynamicType<Shell>, module->walkShell);
    }
  }
  EXPECT_EQ(static_cast<void*>(H<Shell>::mClassDataCache),
            Probe::Published(rtti::DecoratedNameOf<H<Shell>::ClassDataCache>()));
}

}  // namespace
