// Counting global allocation operators for the tests, with a way to make one
// allocation raise std::bad_alloc, to count how often chosen blocks are
// freed, and to hand freed blocks out again at once. They replace the
// operators of the whole test process, so the library and any module the
// test loads allocate through them too.
#pragma once

#include <cstdint>

namespace QduTest::Allocations {

std::uint64_t Made();   // blocks allocated since the process started
std::uint64_t Freed();  // blocks freed since the process started

// The allocation after the next `allowed` ones raises std::bad_alloc, once.
void FailAfter(int allowed);

// Counts the frees of the object at `block` from now on, until an
// allocation hands the block out again, which holds another object then; a
// later Watch of the block counts that one (at most 16384 blocks at a time;
// the test's own thread only).
void Watch(const void* block);
// How often the object last watched at `block` was freed.
int FreesOf(const void* block);
// Watched objects freed more than once since the process started.
std::uint64_t FreedTwice();
// Forgets every watched block.
void Unwatch();

// While on, a freed block is kept and handed out again by the next
// allocation that it is large enough for, the most recently freed first, as
// an allocator without a quarantine would; off returns the kept blocks.
// Under AddressSanitizer a use of a kept block is then no longer caught: the
// test's own checks say what was read.
void ReuseFreedBlocks(bool on);
// Allocations that a kept block served since the process started.
std::uint64_t Reused();

}  // namespace QduTest::Allocations
