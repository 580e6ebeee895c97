// A value type whose default constructor raises std::bad_alloc once a
// countdown runs out: an element buffer of Tripwire values then fails to be
// allocated exactly as a buffer whose allocation raises. Lets tests check that
// containers stay consistent when a growth is interrupted.
#pragma once

#include <new>

namespace QduTest {

struct Tripwire {
  static inline int countdown = -1;  // constructions left before one raises; -1 never

  Tripwire() {
    if (countdown == 0) {
      countdown = -1;
      throw std::bad_alloc();
    }
    if (countdown > 0) --countdown;
  }
  explicit Tripwire(int v) : value(v) {}

  int value = 0;
};

}  // namespace QduTest
