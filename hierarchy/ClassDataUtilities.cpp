// The registry's one map and its get-or-publish step.
#include "hierarchy/ClassDataUtilities.h"

namespace Qel::Utilities {

ClassDataUtilities::ClassDataMap* ClassDataUtilities::mClassDataMap = nullptr;

ClassDataUtilities& ClassDataUtilities::operator=(const ClassDataUtilities&) { return *this; }

ClassDataUtilities& ClassDataUtilities::operator=(ClassDataUtilities&&) { return *this; }

void* ClassDataUtilities::InternalGetClassData(void*& slot, const char* name, void* candidate) {
  if (!mClassDataMap) mClassDataMap = new ClassDataMap(kBuckets);
  void** entry = mClassDataMap->FindOrInsert(name, nullptr);
  if (entry && *entry) {
    slot = *entry;
    return candidate;
  }
  // An entry holding null counts as absent. Should the entry not be storable
  // at all, the caller still gets a usable object: its own, unshared.
  if (entry) *entry = candidate;
  slot = candidate;
  return nullptr;
}

}  // namespace Qel::Utilities
