// A real second module: a shared library, loaded with dlopen, that compiles
// the same templates with static pointers of its own. The lists and caches
// that it publishes are the program's, and the other way round.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "hierarchy/Allocations.h"
#include "hierarchy/TestSupport.h"
#include "hierarchy/SecondModule.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;

struct Module {
  QduModuleObject reptileList;
  QduModuleObject vehicleList;
  QduModuleObject vehicleCache;
  QduModuleRegister registerTruck;
  QduModuleWalk walkVehicle;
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
        Symbol<QduModuleObject>(handle, "QduModuleVehicleCache"),
        Symbol<QduModuleRegister>(handle, "QduModuleRegisterTruck"),
        Symbol<QduModuleWalk>(handle, "QduModuleWalkVehicle"),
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
  using V = H<Vehicle>;
  ASSERT_EQ(V::mClassDataCache, nullptr);  // the program has not dispatched through Vehicle yet
  const Module* module = LoadModule();
  ASSERT_NE(module, nullptr);
  // Counts the resolutions of either module: entries are tried from the last.
  static int resolutions = 0;
  V::AddSubClass(0, [](void*, void**) -> const IWalkObject* {
    ++resolutions;
    return nullptr;
  });

  Car car;
  Truck truck, otherTruck;
  RecordMemory inModule, inProgram;
  module->walkVehicle(&car, &inModule);  // publishes the cache, stores Car's answer
  void* cache = module->vehicleCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(Probe::Published(rtti::DecoratedNameOf<V::ClassDataCache>()), cache);
  EXPECT_EQ(resolutions, 1);

  WalkByDynamicType<Vehicle>(&car, &inProgram);  // adopts the module's cache and finds Car there
  EXPECT_EQ(static_cast<void*>(V::mClassDataCache), cache);
  EXPECT_EQ(resolutions, 1);
  EXPECT_EQ(V::mClassDataCache->mMap->mCount, 1);

  WalkByDynamicType<Vehicle>(&truck, &inProgram);  // the program stores Truck's answer...
  EXPECT_EQ(resolutions, 2);
  module->walkVehicle(&otherTruck, &inModule);  // ...and the module finds it
  EXPECT_EQ(resolutions, 2);
  EXPECT_EQ(V::mClassDataCache->mMap->mCount, 2);

  for (RecordMemory* r : {&inModule, &inProgram}) {
    SCOPED_TRACE(r == &inModule ? "module" : "program");
    EXPECT_NE(Resolved(*r, "QduTest::Car", "QduTest::Car"), nullptr);
    EXPECT_NE(Resolved(*r, "QduTest::Truck", "QduTest::Truck"), nullptr);
    EXPECT_EQ(r->mTypes.mCount, 2);
  }
}

}  // namespace
