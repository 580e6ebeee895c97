// The foundation library's formatting and clock.
#include "QelObjects/OS.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

namespace Qel::OS {

int sprintf_s(char* buffer, std::uint64_t size, const char* format, ...) {
  if (!buffer || size == 0 || !format) return -1;
  va_list args;
  va_start(args, format);
  const int needed = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (needed < 0) buffer[0] = 0;
  return needed;
}

namespace {

// Rewrites a wide format written for the foundation's convention, where "%s"
// and "%c" take wide text, into the C library's, where they take narrow text
// unless marked 'l'. A conversion that already names its length is kept.
std::wstring ToCFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p; ++p) {
    out += *p;
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') {
      out += *p;
      continue;
    }
    bool sized = false;
    while (*p && std::wcschr(L"-+ #0123456789.*hlLqjzt", *p)) {
      if (std::wcschr(L"hlLqjzt", *p)) sized = true;
      out += *p++;
    }
    if (!*p) break;
    if ((*p == L's' || *p == L'c') && !sized) {
      out += L'l';
      out += *p;
    } else if (*p == L'S' || *p == L'C') {
      out += static_cast<wchar_t>(*p - L'A' + L'a');  // narrow text
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

int swprintf_s(wchar_t* buffer, std::uint64_t count, const wchar_t* format, ...) {
  if (!buffer || count == 0 || !format) return -1;
  const std::wstring cformat = ToCFormat(format);
  va_list args;
  va_start(args, format);
  const int written = std::vswprintf(buffer, count, cformat.c_str(), args);
  va_end(args);
  buffer[count - 1] = 0;  // the C library leaves the contents open when the text does not fit
  return written;
}

namespace {
std::atomic<bool> gManual{false};
std::atomic<std::int64_t> gManualTicks{0};
}  // namespace

std::int64_t ClockTicks() {
  if (gManual.load(std::memory_order_acquire)) return gManualTicks.load(std::memory_order_relaxed);
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetManualClock(std::int64_t ticks) {
  gManualTicks.store(ticks, std::memory_order_relaxed);
  gManual.store(true, std::memory_order_release);
}

void UseSystemClock() { gManual.store(false, std::memory_order_release); }

}  // namespace Qel::OS
