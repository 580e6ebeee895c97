// Applies the test program's table while the program loads, by the same
// mechanism as the library's table.
#include "hierarchy/TestHierarchy.h"

namespace {

void ApplyTestTable() {
#define QDU_REGISTRATION QDU_REGISTER_SUBCLASS
#include "hierarchy/TestRegistrationTable.def"
}

const Qel::Utilities::LoadTimeRegistrations gTestTable(ApplyTestTable);

}  // namespace
