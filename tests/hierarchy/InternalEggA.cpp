// Unit A's Egg: its Nest part starts at the egg's address.
#include "hierarchy/InternalEgg.h"

namespace {

struct Egg : QduTest::Nest {
  int yolk = 1;
};

}  // namespace

QDU_INTERNAL_EGG(EggOfUnitA)
