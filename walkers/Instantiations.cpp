// Exports the walker pair of every walked type: Walk (the contract) and the
// type's WalkObject; a type with a DefaultWalker exports that instance too.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

#define QDU_WALKER(...) template class WalkObjectImpl<__VA_ARGS__>;
#define QDU_WALKER_NO_DEFAULT(...) \
  template void WalkObjectImpl<__VA_ARGS__>::Walk(void*, RecordMemory*) const;
#include "walkers/WalkedTypes.def"

}  // namespace Qel::Utilities
