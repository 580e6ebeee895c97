// Stands in for Threading Building Blocks' tbb::strict_ppl::concurrent_queue,
// the queue of the classic TBB releases that the graphics system and the
// device memory logger hold. oneTBB has no strict_ppl namespace; its
// tbb::concurrent_queue has the same operations (push, try_pop, empty, clear,
// unsafe_size, unsafe_begin, unsafe_end), so the stand-in is that queue with
// the virtual destructor that the classic queue had.
#pragma once

#include <tbb/cache_aligned_allocator.h>
#include <tbb/concurrent_queue.h>

#pragma GCC visibility push(default)

namespace tbb::strict_ppl {

template <class T, class A = ::tbb::cache_aligned_allocator<T>>
class concurrent_queue : public ::tbb::concurrent_queue<T, A> {
  using Base = ::tbb::concurrent_queue<T, A>;

 public:
  using Base::Base;
  concurrent_queue() = default;
  concurrent_queue(const concurrent_queue&) = default;
  concurrent_queue(concurrent_queue&&) = default;
  concurrent_queue& operator=(const concurrent_queue&) = default;
  concurrent_queue& operator=(concurrent_queue&&) = default;
  virtual ~concurrent_queue() = default;
};

}  // namespace tbb::strict_ppl

#pragma GCC visibility pop
