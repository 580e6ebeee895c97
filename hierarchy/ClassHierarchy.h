// ClassHierarchy<WalkObjectImpl<T>>: finds the walker of an object met
// through a pointer to T.
//
// For every walked base type T the process keeps one list of registered
// subclasses. Each entry holds a priority and a cast that tests the object's
// run-time type for one subclass S and, on success, resolves S in turn, so
// resolution descends the registrations from T down to the deepest registered
// class on the object's path. Dispatch (WalkByDynamicType) caches each answer
// per base type under the decorated name of the object's run-time type (for a
// T without virtual functions, under T's own name) and calls the found
// walker's Walk on the part of the object that it expects. A run-time type
// that holds T more than once has no answer that serves each of its T parts:
// its entry says so, and each part met is resolved where it lies.
//
// Lists and caches are published through ClassDataUtilities by the decorated
// name of their nested type, so every module that compiles these templates
// registers into, resolves from and caches in the same objects. The class is
// kept hidden on purpose: each module holds its own static pointers and
// reaches the shared objects only through the registry, looking each up once.
// Every module must compile the same layouts. Nothing is ever freed.
//
// Load-time registration: a table of QDU_REGISTRATION((Base), (Subclass))
// rows (hierarchy/RegistrationTable.def for this library) becomes one function
// whose rows run in order, applied once by a LoadTimeRegistrations object
// while its module loads:
//
//   void ApplyRows() {
//   #define QDU_REGISTRATION QDU_REGISTER_SUBCLASS
//   #include "my/Table.def"
//   }
//   const LoadTimeRegistrations gRows(ApplyRows);
//
// A row is switched on only when both of its types have walkers (IsWalked),
// so the translation unit that applies a table must see every walker's
// declaration (walkers/Walkers.h), and the table's types must be declared.
//
// Walkers call the free WalkByDynamicType below ("walked by dynamic type as
// X"). Nothing here is locked: one walking thread at a time in the process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <typeinfo>

#include "containers/List.h"
#include "hierarchy/ClassDataCache.h"
#include "hierarchy/ClassDataUtilities.h"
#include "rtti/TypeNames.h"
#include "walkers/WalkObject.h"

namespace Qel::Utilities {

template <class W>
class ClassHierarchy;

template <class T>
class __attribute__((visibility("hidden"))) ClassHierarchy<WalkObjectImpl<T>> {
 public:
  // Tests an object, given as a pointer to its part of the list's base type,
  // for one subclass: null when it is not one (`*adjusted` untouched), else
  // the walker of the deepest registered class found below it, with
  // `*adjusted` pointing to that class's part.
  using SubClassCastFunction = const IWalkObject* (*)(void* object, void** adjusted);

  struct SubClassPriority {
    std::int32_t mPriority;  // higher priorities are tried first
    SubClassCastFunction mCast;
  };

  struct PrioritizedSubClassList {
    Qel::Objects::_UnorderedList<SubClassPriority, Qel::Objects::NoLifetime<SubClassPriority>> mList;
    bool mSorted = true;  // the entries stand in ascending priority order
  };

  // A type of its own per T, so that its decorated name keys T's cache.
  class ClassDataCache : public Qel::Utilities::ClassDataCache<IWalkObject> {};

  // Null until this module's first request; then the process-wide object.
  static inline PrioritizedSubClassList* mSubClassList = nullptr;
  static inline ClassDataCache* mClassDataCache = nullptr;

  static void GetSubClassList() { ClassDataUtilities::GetClassData(mSubClassList); }

  // Appends one entry by the list growth rule. An append of lower priority
  // than the entry before it clears mSorted until the next resolution sorts.
  // A growth that raises std::bad_alloc leaves the list and its flag as they
  // were.
  static void AddSubClass(int priority, SubClassCastFunction cast) {
    GetSubClassList();
    PrioritizedSubClassList& list = *mSubClassList;
    const int before = list.mList.mCount;
    list.mList.Add(SubClassPriority{priority, cast});
    if (list.mList.mCount == before) return;  // dropped
    if (before >= 1 && priority < list.mList.mData[before - 1].mPriority) list.mSorted = false;
  }

  // The walker of the most derived registered subclass of T that `object`
  // is, with `*adjusted` set to that subclass's part; null when there is
  // none, with `*adjusted` as the caller left it. Entries are tried from the
  // last to the first and the first success is final: greedy, depth first.
  static const IWalkObject* ResolveSubClass(T* object, void** adjusted) {
    GetSubClassList();
    PrioritizedSubClassList& list = *mSubClassList;
    if (!list.mSorted) {
      list.mSorted = true;  // before the sort, as the casts of nested levels never read this list
      if (list.mList.mCount > 1) {
        std::qsort(list.mList.mData, static_cast<std::size_t>(list.mList.mCount), sizeof(SubClassPriority),
                   &ComparePriority);
      }
    }
    for (int i = list.mList.mCount - 1; i >= 0; --i) {
      if (const IWalkObject* walker = list.mList.mData[i].mCast(object, adjusted)) return walker;
    }
    return nullptr;
  }

  // The cast of the registration (T, S). The test is the run-time checked
  // down-cast; a T without virtual functions allows no such test, and its
  // answer is always "not an S".
  template <class S>
  static const IWalkObject* SubClassCast([[maybe_unused]] void* object, void** adjusted) {
    S* sub = nullptr;
    if constexpr (std::is_polymorphic_v<T>) sub = dynamic_cast<S*>(static_cast<T*>(object));
    if (!sub) return nullptr;
    *adjusted = sub;
    const IWalkObject* walker = ClassHierarchy<WalkObjectImpl<S>>::ResolveSubClass(sub, adjusted);
    return walker ? walker : &WalkObjectImpl<S>::DefaultWalker;
  }

  // qsort's comparator: ascending priority.
  static int ComparePriority(const void* first, const void* second) {
    const std::int32_t a = static_cast<const SubClassPriority*>(first)->mPriority;
    const std::int32_t b = static_cast<const SubClassPriority*>(second)->mPriority;
    return (a > b) - (a < b);
  }

  // Walks the object behind a pointer declared as T with the walker of its
  // run-time type, resolving each run-time type once per base type. A null
  // pointer is skipped before anything is looked up or created. An answer
  // that cannot be stored serves this call only.
  static void WalkByDynamicType(T* object, RecordMemory* recorder) {
    if (!object) return;
    const std::type_info& type = RuntimeType(object);
    const char* key = rtti::DecoratedName(type);
    ClassDataUtilities::GetClassData(mClassDataCache);
    ClassDataCache& cache = *mClassDataCache;
    if (!cache.mMap) cache.CreateMap();
    const IWalkObject* walker = nullptr;  // null: resolved from the part met
    void* walked = object;
    if (const auto* hit = cache.mMap->Find(key)) {
      walker = hit->mValue.mClassData;
      walked = static_cast<char*>(walked) + hit->mValue.mOffset;  // 0 without a walker
    } else if (HoldsTOnce(object, type)) {
      walker = Resolve(object, &walked);
      cache.Add(key, walker, object, walked);
    } else {
      cache.Add(key, nullptr, object, object);  // no one answer serves every part of the type
    }
    if (!walker) walker = Resolve(object, &walked);
    walker->Walk(walked, recorder);
  }

 private:
  // The walker of `object`, never null, with `*walked` at the part it
  // expects: T's own walker at the object's address when no registered
  // subclass matches.
  static const IWalkObject* Resolve(T* object, void** walked) {
    const IWalkObject* walker = ResolveSubClass(object, walked);
    return walker ? walker : &WalkObjectImpl<T>::DefaultWalker;
  }

  // Whether `object`, of run-time type `type`, is the only part of type T of
  // its complete object, so that one answer holds for every object of that
  // type. A T without virtual functions is met only as objects of its own.
  static bool HoldsTOnce([[maybe_unused]] T* object, [[maybe_unused]] const std::type_info& type) {
    if constexpr (std::is_polymorphic_v<T>) {
      return rtti::PartOfComplete(dynamic_cast<const void*>(object), type, typeid(T)) == object;
    } else {
      return true;
    }
  }
};

// "Walked by dynamic type as X": the walk of a member pointer (or an
// accessor's result) by the walker of the object's run-time type. A null
// pointer is skipped; the object never adds to its referrer's size. Name X
// explicitly where the pointer is of another type.
template <class X>
void WalkByDynamicType(X* object, RecordMemory* recorder) {
  ClassHierarchy<WalkObjectImpl<X>>::WalkByDynamicType(object, recorder);
}

// One row of a registration table: appends SubClassCast<S> with priority 0
// to the list of B, when both B and S have walkers; otherwise does nothing.
template <class B, class S>
void RegisterSubClass() {
  if constexpr (IsWalked<B>::value && IsWalked<S>::value) {
    using Hierarchy = ClassHierarchy<WalkObjectImpl<B>>;
    Hierarchy::AddSubClass(0, &Hierarchy::template SubClassCast<S>);
  }
}

#ifndef QDU_UNPAREN
#define QDU_UNPAREN(...) __VA_ARGS__
#endif
#define QDU_REGISTER_SUBCLASS(Base, Subclass) \
  ::Qel::Utilities::RegisterSubClass<QDU_UNPAREN Base, QDU_UNPAREN Subclass>();

// Runs a table's rows once, in order, during the static initialisation of
// the module that defines the object: before that module's functions can be
// called from outside it. Nothing is undone at unload.
struct LoadTimeRegistrations {
  explicit LoadTimeRegistrations(void (*applyRows)()) { applyRows(); }
};

}  // namespace Qel::Utilities
