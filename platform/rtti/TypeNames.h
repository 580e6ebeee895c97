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

// The decorated name of a type whose mangled name g++ marks as internal: the
// mangled text followed by '@' and the address of the type information. Built
// once per type; every later call, from any thread, is one lock-free probe
// and returns the same pointer.
const char* InternalDecoratedName(const std::type_info& type);

namespace detail {

// std::type_info keeps the raw mangled name in a protected member; only a
// derived class may name it, and the pointer to member then reads it from any
// type_info. name() hides the one character that tells internal names apart.
struct RawTypeName : std::type_info {
  static constexpr const char* std::type_info::*kName = &RawTypeName::__name;
};

}  // namespace detail

// The decorated name, one string per type with the same text in every module
// for types with external linkage: the mangled name as name() gives it.
//
// g++ puts a '*' before the mangled name of a type with internal linkage
// (name() drops it) and compares such types by address only: a class in an
// unnamed namespace has one mangled text in every translation unit that
// defines one of that name. Keyed by that text, two such classes would share
// one dispatch answer, so their decorated name carries the type's identity.
inline const char* DecoratedName(const std::type_info& type) {
  const char* raw = type.*detail::RawTypeName::kName;
  return raw[0] == '*' ? InternalDecoratedName(type) : raw;
}

// The part of type `base` of the complete object at `complete`, whose
// run-time type is `completeType`: the up-cast of the run-time checked cast.
// Null when the object holds no such part, holds it more than once or holds
// it only as a non-public base. Both types must be polymorphic classes.
const void* PartOfComplete(const void* complete, const std::type_info& completeType, const std::type_info& base);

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
