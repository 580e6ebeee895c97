// A run of some work on a thread of its own whose stack has a given size:
// how the walks' tests show that a walk does not recurse per element (on a
// stack too small for that), and how the depth measurement finds the
// deepest nesting a stack survives. No test framework here, so that the
// measurement program can use it as well.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <type_traits>

namespace QduTest {

// Runs `work` to its end on a new thread with a stack of `bytes` and waits for
// it. False when the thread could not be made (no work done). Work that
// overflows the stack ends the process, as it would on any thread.
template <class Work>
bool RunOnStackOf(std::size_t bytes, Work&& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool sized = pthread_attr_setstacksize(&attributes, bytes) == 0;
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<std::remove_reference_t<Work>*>(argument))();
    return nullptr;
  };
  const bool started = sized && pthread_create(&thread, &attributes, run, &work) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace QduTest
