// Stands in for the platform's run-time type information: the readable name
// of a type (as reports print it) and its decorated name (as registries key
// it). On this platform the decorated name is g++'s mangled name and the
// readable name is its demangled form. Each is one string per type that lives
// until the process ends, whichever module asks, so callers may keep and
// compare the pointers.
#pragma once

#include <typeinfo>

#pragma GCC visibility push(default)

namespace rtti {

// The demangled name of a type. Demangles once per type; every later call,
// from any thread, costs one lock-free probe of a table keyed by the address
// of the mangled name, and allocates nothing.
const char* ReadableName(const std::type_info& type);

// The mangled name, without the '*' that g++ puts before names it means to
// compare by address only.
inline const char* DecoratedName(const std::type_info& type) {
  const char* name = type.name();
  return name[0] == '*' ? name + 1 : name;
}

// The readable name of a static type, looked up once per module.
template <class T>
const char* ReadableNameOf() {
  static const char* const name = ReadableName(typeid(T));
  return name;
}

template <class T>
const char* DecoratedNameOf() {
  return DecoratedName(typeid(T));
}

}  // namespace rtti

#pragma GCC visibility pop
