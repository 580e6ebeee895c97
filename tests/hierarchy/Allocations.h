// Counting global allocation operators for the registry's tests, with a way
// to make one allocation raise std::bad_alloc. They replace the operators of
// the whole test process, so the library and the second test module allocate
// through them too.
#pragma once

#include <cstdint>

namespace QduTest::Allocations {

std::uint64_t Made();   // blocks allocated since the process started
std::uint64_t Freed();  // blocks freed since the process started

// The allocation after the next `allowed` ones raises std::bad_alloc, once.
void FailAfter(int allowed);

}  // namespace QduTest::Allocations
