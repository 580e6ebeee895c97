// Unit B's Egg: larger than unit A's, and its Nest part lies above the egg's
// address.
#include "hierarchy/InternalEgg.h"

namespace {

struct Egg : QduTest::Collar, QduTest::Nest {
  double shell[4] = {};
};

}  // namespace

QDU_INTERNAL_EGG(EggOfUnitB)
