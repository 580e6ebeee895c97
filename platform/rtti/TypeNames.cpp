// Demangled type names, cached for the life of the process.
//
// The fast path is a fixed open-addressing table from the address of a
// mangled name to its demangled text. Slots are written once, under the lock,
// value before key, so readers need no lock: a reader that finds the key finds
// the value too. Different modules may hold the same mangled text at different
// addresses; the text-keyed map behind the table gives them one demangled
// string, so a type has one readable name in the whole process.
#include "rtti/TypeNames.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace rtti {
namespace {

constexpr std::size_t kSlots = 8192;  // power of two; far more than the walked types
constexpr std::size_t kMaxFill = kSlots / 2;

struct Slot {
  std::atomic<const char*> key{nullptr};
  const char* value = nullptr;
};

Slot gSlots[kSlots];
std::size_t gFilled = 0;  // guarded by Lock()

std::mutex& Lock() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: names are asked for until exit
  return *mutex;
}

std::unordered_map<std::string_view, const char*>& ByText() {
  static auto* map = new std::unordered_map<std::string_view, const char*>;
  return *map;
}

std::size_t SlotOf(const char* key) {
  auto bits = reinterpret_cast<std::uintptr_t>(key);
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (kSlots - 1);
}

const char* Demangle(const char* mangled) {
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status == 0 && readable) return readable;  // kept for the life of the process
  std::free(readable);
  return strdup(mangled);
}

const char* SlowLookup(const char* mangled) {
  std::lock_guard<std::mutex> guard(Lock());
  std::string_view text(mangled);
  if (!text.empty() && text[0] == '*') text.remove_prefix(1);
  auto& byText = ByText();
  auto found = byText.find(text);
  const char* readable = found != byText.end() ? found->second : nullptr;
  if (!readable) {
    readable = Demangle(text.data());
    byText.emplace(text, readable);
  }
  if (gFilled < kMaxFill) {
    for (std::size_t i = SlotOf(mangled);; i = (i + 1) & (kSlots - 1)) {
      const char* key = gSlots[i].key.load(std::memory_order_relaxed);
      if (key == mangled) break;
      if (key == nullptr) {
        gSlots[i].value = readable;
        gSlots[i].key.store(mangled, std::memory_order_release);
        ++gFilled;
        break;
      }
    }
  }
  return readable;
}

}  // namespace

const char* ReadableName(const std::type_info& type) {
  const char* mangled = type.name();
  for (std::size_t i = SlotOf(mangled);; i = (i + 1) & (kSlots - 1)) {
    const char* key = gSlots[i].key.load(std::memory_order_acquire);
    if (key == mangled) return gSlots[i].value;
    if (key == nullptr) return SlowLookup(mangled);
  }
}

}  // namespace rtti
