// Replacement operator new and delete (plain and array forms, with their
// sized and nothrow variants) on malloc and free, counting every block.
#include "support/Allocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace QduTest::Allocations {
namespace {

// The counters are only totals and guard no other data, so relaxed order is enough for them.
std::atomic<std::uint64_t> gMade{0};
std::atomic<std::uint64_t> gFreed{0};
std::atomic<int> gCountdown{-1};  // allocations left before one fails; -1 never

// Watched blocks, by open addressing on the address; no allocation of its
// own, as it lives inside the allocator.
struct Watched {
  // A null block marks an empty slot, which is where a probe ends.
  const void* block;
  int frees;
  // Once set, later frees leave the count alone until Watch starts a new entry for the address.
  bool handedOut;  // again, after a free: what is freed then is another object
};
// A power of two, so that masking with kWatchSlots - 1 wraps the slot index.
constexpr std::size_t kWatchSlots = 1 << 15;
Watched gWatched[kWatchSlots];
std::atomic<int> gWatching{0};
std::atomic<std::uint64_t> gFreedTwice{0};

// Probes linearly from the address's home slot. 0x1000 and 0x81000 both map to slot 256, so the
// second one watched lands in 257. Single entries are never removed, as a gap would cut off those
// behind it. Null means not found or, when inserting, a full table.
Watched* SlotOf(const void* block, bool insert) {
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(block) >> 4) & (kWatchSlots - 1);
  for (std::size_t probes = 0; probes < kWatchSlots; ++probes, slot = (slot + 1) & (kWatchSlots - 1)) {
    if (gWatched[slot].block == block) return &gWatched[slot];
    if (!gWatched[slot].block) {
      if (!insert) return nullptr;
      gWatched[slot] = {block, 0, false};
      return &gWatched[slot];
    }
  }
  return nullptr;
}

// Freed blocks kept for reuse, the most recent last.
constexpr int kKept = 4096;
void* gKept[kKept];
int gKeptCount = 0;
std::atomic<bool> gReusing{false};
std::atomic<std::uint64_t> gReused{0};

// Looks at no more than the 64 most recent blocks: with 100 kept, indexes 99 down to 36. Null
// sends Allocate on to malloc.
void* TakeKept(std::size_t bytes) {
  for (int i = gKeptCount - 1; i >= 0 && i >= gKeptCount - 64; --i) {
    // Requested sizes aren't stored, so the allocator's own figure decides whether the block fits.
    if (malloc_usable_size(gKept[i]) < bytes) continue;
    void* block = gKept[i];
    // Closes the gap by shifting, which keeps the blocks in the order they were freed.
    for (int j = i; j + 1 < gKeptCount; ++j) gKept[j] = gKept[j + 1];
    --gKeptCount;
    gReused.fetch_add(1, std::memory_order_relaxed);
    return block;
  }
  return nullptr;
}

void HandedOut(void* block) {
  if (gWatching.load(std::memory_order_relaxed) == 0) return;
  if (Watched* watched = SlotOf(block, false)) watched->handedOut = true;
}

void* Allocate(std::size_t bytes) {
  int left = gCountdown.load(std::memory_order_relaxed);
  // A failed exchange reloads left, a successful one leaves it at the old value. After
  // FailAfter(2), two allocations see 2 and 1 and pass; the third sees 0, stores -1 and throws, so
  // later ones pass again.
  while (left >= 0 && !gCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  if (left == 0) throw std::bad_alloc();
  void* block = gReusing.load(std::memory_order_relaxed) ? TakeKept(bytes ? bytes : 1) : nullptr;
  // malloc(0) may return null, which would read as out of memory here, so zero bytes become one.
  if (!block) block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  gMade.fetch_add(1, std::memory_order_relaxed);
  HandedOut(block);
  return block;
}

// The nothrow operators go through here, so a failure set by FailAfter reaches them as null.
void* AllocateOrNull(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Free(void* block) noexcept {
  if (!block) return;
  gFreed.fetch_add(1, std::memory_order_relaxed);
  if (gWatching.load(std::memory_order_relaxed) != 0) {
    // The second free of an object raises the total, and so does each one after it.
    if (Watched* watched = SlotOf(block, false); watched && !watched->handedOut && ++watched->frees > 1)
      gFreedTwice.fetch_add(1, std::memory_order_relaxed);
  }
  // A kept block already counts as freed; when the list is full, the block goes to std::free
  // instead.
  if (gReusing.load(std::memory_order_relaxed) && gKeptCount < kKept) {
    gKept[gKeptCount++] = block;
    return;
  }
  std::free(block);
}

}  // namespace

std::uint64_t Made() { return gMade.load(std::memory_order_relaxed); }
std::uint64_t Freed() { return gFreed.load(std::memory_order_relaxed); }
void FailAfter(int allowed) { gCountdown.store(allowed, std::memory_order_relaxed); }

void Watch(const void* block) {
  Watched* watched = SlotOf(block, true);
  if (!watched) return;
  // Watching a block again that was not handed out since keeps its count of frees.
  if (watched->handedOut) *watched = {block, 0, false};
  gWatching.store(1, std::memory_order_relaxed);
}

int FreesOf(const void* block) {
  const Watched* watched = SlotOf(block, false);
  return watched ? watched->frees : 0;
}

std::uint64_t FreedTwice() { return gFreedTwice.load(std::memory_order_relaxed); }

void Unwatch() {
  // Switched off before the table is cleared, so Free and HandedOut stop consulting it. The
  // FreedTwice total stays.
  gWatching.store(0, std::memory_order_relaxed);
  for (Watched& watched : gWatched) watched = {};
}

void ReuseFreedBlocks(bool on) {
  // Cleared first, so that no further block is kept while the list drains. The drain calls
  // std::free directly, as Free has already counted these blocks.
  gReusing.store(on, std::memory_order_relaxed);
  if (on) return;
  while (gKeptCount > 0) std::free(gKept[--gKeptCount]);
}

std::uint64_t Reused() { return gReused.load(std::memory_order_relaxed); }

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
// The size is not needed, as std::free finds the block by its address alone.
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
