// The second test module. At load it applies a table of its own, which
// publishes the list of Reptile before the program has asked for it and
// appends Ferry to the program's list of Boat; its other operations run when
// the program calls them.
#include "hierarchy/SecondModule.h"

#define QDU_MODULE_API extern "C" __attribute__((visibility("default")))

namespace {

using namespace Qel::Utilities;
using namespace QduTest;

void ApplyModuleTable() {
#define QDU_REGISTRATION QDU_REGISTER_SUBCLASS
  QDU_REGISTRATION((QduTest::Reptile), (QduTest::Gecko))
  QDU_REGISTRATION((QduTest::Boat), (QduTest::Ferry))
#undef QDU_REGISTRATION
}

const LoadTimeRegistrations gModuleTable(ApplyModuleTable);

}  // namespace

QDU_MODULE_API void* QduModuleReptileList() { return ClassHierarchy<WalkObjectImpl<Reptile>>::mSubClassList; }

QDU_MODULE_API void* QduModuleVehicleList() { return ClassHierarchy<WalkObjectImpl<Vehicle>>::mSubClassList; }

QDU_MODULE_API void QduModuleRegisterTruck() { RegisterSubClass<Vehicle, Truck>(); }

QDU_MODULE_API void* QduModuleBoatCache() { return ClassHierarchy<WalkObjectImpl<Boat>>::mClassDataCache; }

QDU_MODULE_API void QduModuleWalkBoat(Boat* boat, RecordMemory* recorder) { WalkByDynamicType(boat, recorder); }

QDU_MODULE_API void QduModuleWalkShell(Shell* shell, RecordMemory* recorder) { WalkByDynamicType(shell, recorder); }
