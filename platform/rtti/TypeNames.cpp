// Demangled type names and the decorated names of internal types, cached for
// the life of the process.
//
// The fast path of each is a fixed open-addressing table from an address (of
// a mangled name, of a type's type_info) to a string. Slots are written once,
// under the lock, value before key, so readers need no lock: a reader that
// finds the key finds the value too. Behind each table is a map that keeps
// every string made, so a full table costs a lock, never a second string.
// Different modules may hold the same mangled text at different addresses;
// the text-keyed map gives them one demangled string, so a type has one
// readable name in the whole process.
#include "rtti/TypeNames.h"

#include <cxxabi.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace rtti {
namespace {

std::mutex& Lock() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: names are asked for until exit
  return *mutex;
}

template <std::size_t kSlots>  // a power of two
class AddressTable {
 public:
  // Lock-free; null when `key` has no slot (yet).
  const char* Find(const void* key) const {
    for (std::size_t i = SlotOf(key);; i = (i + 1) & (kSlots - 1)) {
      const void* found = mSlots[i].key.load(std::memory_order_acquire);
      if (found == key) return mSlots[i].value;
      if (found == nullptr) return nullptr;
    }
  }

  // Under Lock(). Keeps a slot free at least every other one, so that probes
  // stay short and always end; past that, lookups take the slow path.
  void Remember(const void* key, const char* value) {
    if (mFilled >= kSlots / 2) return;
    for (std::size_t i = SlotOf(key);; i = (i + 1) & (kSlots - 1)) {
      const void* found = mSlots[i].key.load(std::memory_order_relaxed);
      if (found == key) return;
      if (found == nullptr) {
        mSlots[i].value = value;
        mSlots[i].key.store(key, std::memory_order_release);
        ++mFilled;
        return;
      }
    }
  }

 private:
  struct Slot {
    std::atomic<const void*> key{nullptr};
    const char* value = nullptr;
  };

  static std::size_t SlotOf(const void* key) {
    auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (kSlots - 1);
  }

  Slot mSlots[kSlots];
  std::size_t mFilled = 0;  // guarded by Lock()
};

AddressTable<8192> gReadable;  // far more slots than the walked types
AddressTable<1024> gInternal;  // internal types are the tests' and the host's own few

// Strings are kept for the life of the process.
const char* Demangle(const char* mangled) {
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status == 0 && readable) return readable;
  std::free(readable);
  return strdup(mangled);
}

const char* SlowReadable(const char* mangled) {
  std::lock_guard<std::mutex> guard(Lock());
  static auto* byText = new std::unordered_map<std::string_view, const char*>;
  const char*& readable = (*byText)[mangled];
  if (!readable) readable = Demangle(mangled);
  gReadable.Remember(mangled, readable);
  return readable;
}

// The type's address makes the text unique while both types live, and, being
// the same for every module that meets the type, keeps one entry per type in
// the text-keyed registries.
const char* MakeInternalDecoratedName(const std::type_info& type) {
  const char* mangled = type.name();
  const std::size_t length = std::strlen(mangled);
  constexpr std::size_t kAddress = 2 * sizeof(std::uintptr_t);  // hexadecimal digits at most
  char* name = new char[length + 1 + kAddress + 1];
  std::memcpy(name, mangled, length);
  name[length] = '@';
  char* end = std::to_chars(name + length + 1, name + length + 1 + kAddress,
                            reinterpret_cast<std::uintptr_t>(&type), 16)
                  .ptr;
  *end = '\0';
  return name;
}

const char* SlowInternal(const std::type_info& type) {
  std::lock_guard<std::mutex> guard(Lock());
  static auto* byType = new std::unordered_map<const std::type_info*, const char*>;
  const char*& name = (*byType)[&type];
  if (!name) name = MakeInternalDecoratedName(type);
  gInternal.Remember(&type, name);
  return name;
}

}  // namespace

const char* ReadableName(const std::type_info& type) {
  const char* mangled = type.name();
  const char* readable = gReadable.Find(mangled);
  return readable ? readable : SlowReadable(mangled);
}

const char* InternalDecoratedName(const std::type_info& type) {
  const char* name = gInternal.Find(&type);
  return name ? name : SlowInternal(type);
}

const void* PartOfComplete(const void* complete, const std::type_info& completeType, const std::type_info& base) {
  // The up-cast that matching a thrown object against a handler makes:
  // polymorphic class types carry class type information, and the cast fails
  // for a part held twice or held only as a non-public base.
  void* part = const_cast<void*>(complete);
  return completeType.__do_upcast(static_cast<const abi::__class_type_info*>(&base), &part) ? part : nullptr;
}

}  // namespace rtti
