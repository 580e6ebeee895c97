// The library's static registrations: every row of the registration table,
// applied in table order while the library loads. This is the library's only
// start-up work.
#include "hierarchy/ClassHierarchy.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {
namespace {

void ApplyRegistrationTable() {
#define QDU_REGISTRATION QDU_REGISTER_SUBCLASS
#include "hierarchy/RegistrationTable.def"
}

const LoadTimeRegistrations gRegistrations(ApplyRegistrationTable);

}  // namespace
}  // namespace Qel::Utilities
