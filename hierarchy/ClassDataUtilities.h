// ClassDataUtilities: the process-wide registry that gives every module one
// shared object per type name.
//
// The class hierarchy templates are compiled into every module that walks
// objects, and each keeps its per-type objects (subclass lists, dispatch
// caches) behind static pointers of its own. Through this registry the first
// module that needs the object of a name publishes its candidate, and every
// later caller, in any module, is handed that same object: the first writer
// wins. Keys are decorated type names compared by text, since each module
// holds its own copy of a name at its own address.
//
// The registry never reads, copies, destroys or frees a published object, and
// never removes an entry. No lock: one thread at a time (the load-time
// registrations, then the thread of a walk).
#pragma once

#include <memory>

#include "Export.h"
#include "containers/Hash.h"
#include "rtti/TypeNames.h"

namespace Qel::Utilities {

class QDU_EXPORT ClassDataUtilities {
 public:
  using ClassDataMap = Qel::Objects::_HashMap<void*, const char*, Qel::Objects::_StringHasher<char>>;
  static constexpr int kBuckets = 41;

  // The class has no data: assignment leaves both sides as they are.
  ClassDataUtilities& operator=(const ClassDataUtilities& other);
  ClassDataUtilities& operator=(ClassDataUtilities&& other);

  // The get-or-create step for the shared object of type N (its key is N's
  // decorated name). A set slot is used as it is. Otherwise a candidate N is
  // built in its empty state and offered to the registry; a candidate that
  // loses is destroyed here, as an N, since the registry does not know N.
  // Afterwards the slot points to the published object. An allocation that
  // fails raises std::bad_alloc with the slot still null and nothing leaked.
  template <class N>
  static void GetClassData(N*& slot) {
    if (slot) return;
    auto candidate = std::make_unique<N>();
    void* published = nullptr;
    if (!InternalGetClassData(published, rtti::DecoratedNameOf<N>(), candidate.get())) candidate.release();
    slot = static_cast<N*>(published);
  }

 private:
  friend struct ClassDataUtilitiesProbe;  // lets the registry's tests reach the raw step and the map

  // Publishes `candidate` under `name` when the name has no object yet (or a
  // null one), and returns null; otherwise hands `candidate` back for the
  // caller to destroy. Either way `slot` is left pointing to the published
  // object. `name` is kept, not copied: it must live as long as the process.
  static void* InternalGetClassData(void*& slot, const char* name, void* candidate);

  // Null until the first call, which creates it with 41 buckets; never freed.
  static ClassDataMap* mClassDataMap;
};

}  // namespace Qel::Utilities
