// Replacement operator new and delete (plain and array forms, with their
// sized and nothrow variants) on malloc and free, counting every block.
#include "hierarchy/Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace QduTest::Allocations {
namespace {

// The throwing forms of operator new call Allocate, the nothrow forms reach it through
// AllocateOrNull, which turns the exception into null, and the delete forms end in Free. The three
// atomics are initialized at compile time, so they are ready for allocations made by other files'
// static initializers. Relaxed order is enough because they guard no other data.
std::atomic<std::uint64_t> gMade{0};
std::atomic<std::uint64_t> gFreed{0};
std::atomic<int> gCountdown{-1};  // allocations left before one fails; -1 never

void* Allocate(std::size_t bytes) {
  int left = gCountdown.load(std::memory_order_relaxed);
  // A failed exchange reloads left, so threads never take the same step. After FailAfter(1) the
  // first call sees 1 and succeeds, the second sees 0, stores -1 and throws, and later calls skip
  // the loop.
  while (left >= 0 && !gCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  if (left == 0) throw std::bad_alloc();
  // malloc(0) may return null, which the next line would take for exhausted memory.
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  gMade.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* AllocateOrNull(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Free(void* block) noexcept {
  // Deleting null is legal and must not count as a freed block.
  if (!block) return;
  gFreed.fetch_add(1, std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

std::uint64_t Made() { return gMade.load(std::memory_order_relaxed); }
std::uint64_t Freed() { return gFreed.load(std::memory_order_relaxed); }
void FailAfter(int allowed) { gCountdown.store(allowed, std::memory_order_relaxed); }

}  // namespace QduTest::Allocations

using QduTest::Allocations::Allocate;
using QduTest::Allocations::AllocateOrNull;
using QduTest::Allocations::Free;

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
