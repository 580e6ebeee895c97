// Exports the walker pair of every walked type: Walk (the contract) and the
// type's WalkObject; a type with a DefaultWalker exports that instance too.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

#define QDU_WALKER_NO_DEFAULT(...) \
  template QDU_EXPORT void WalkObjectImpl<__VA_ARGS__>::Walk(void*, RecordMemory*) const;
#define QDU_WALKER(...)              \
  QDU_WALKER_NO_DEFAULT(__VA_ARGS__) \
  template <>                        \
  const WalkObjectImpl<__VA_ARGS__> WalkObjectImpl<__VA_ARGS__>::DefaultWalker{};
#include "walkers/WalkedTypes.def"

}  // namespace Qel::Utilities
