// Stands in for the foundation library's operating-system services: formatted
// printing into a caller's buffer, the clock, and the mutex.
#pragma once

#include <cstdint>
#include <mutex>

#pragma GCC visibility push(default)

namespace Qel::OS {

// Formats into buffer, never writing past `size` bytes, and always ends the
// text with a zero (a size of 0 writes nothing). Returns the length the whole
// text needs without its terminator, so a result of `size` or more means the
// text was cut; negative on a formatting error. "%s" takes narrow text.
int sprintf_s(char* buffer, std::uint64_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The wide form, count in wide characters. "%s" and "%c" take wide text, as
// the foundation's wide formats are written ("%S" takes narrow text).
// Never writes past `count` characters and always ends the text with a zero.
// Returns the number of characters written without the terminator, or -1
// when the text did not fit (the buffer then holds as much as fits).
int swprintf_s(wchar_t* buffer, std::uint64_t count, const wchar_t* format, ...);

// A signed 64-bit tick count: microseconds of a steady clock, unless a host
// or a test has set the clock by hand.
std::int64_t ClockTicks();
// Stops the clock at `ticks`; ClockTicks() answers that until the next call.
void SetManualClock(std::int64_t ticks);
// Returns to the steady clock.
void UseSystemClock();

}  // namespace Qel::OS

namespace Qel::Objects::Threads {

class Mutex {
 public:
  void Lock() { mMutex.lock(); }
  void Unlock() { mMutex.unlock(); }

 private:
  std::mutex mMutex;
};

}  // namespace Qel::Objects::Threads

#pragma GCC visibility pop
