// Stands in for the foundation library's HeapOperators: a class without
// virtual functions or data that gives its subclasses the library's own
// allocation operators.
#pragma once

#include <cstddef>
#include <new>

#pragma GCC visibility push(default)

namespace Qel::Objects {

class HeapOperators {
 public:
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) noexcept { ::operator delete(block); }
  static void* operator new[](std::size_t size) { return ::operator new[](size); }
  static void operator delete[](void* block) noexcept { ::operator delete[](block); }
};

}  // namespace Qel::Objects

#pragma GCC visibility pop
