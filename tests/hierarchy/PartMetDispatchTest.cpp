// Dispatch of objects whose complete class holds the base type more than
// once, or once through several paths: each part met is walked by the walker
// that resolution finds from it, at the part that resolution finds. Where the
// path of the part met holds no registered class, the run-time checked cast
// of resolution crosses to the registered class of another path, as it does
// for a class that holds that class once and is met through either of two
// bases. A hierarchy of its own, registered at load, so that no other test's
// lists change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "hierarchy/ClassHierarchy.h"
#include "hierarchy/TestHierarchy.h"
#include "hierarchy/TestSupport.h"
#include "walkers/WalkObject.h"

namespace QduPartMet {

struct Gem {
  virtual ~Gem() = default;
  int carats = 1;
};
struct Ruby : Gem {  // registered under Gem
  double red = 0;
};
struct StarRuby : Ruby {  // registered under Ruby
  int rays = 6;
};
struct Pebble : Gem {  // registered nowhere: walked as a Gem
  int grit = 0;
};
struct Opal : virtual Gem {  // registered under Gem, Gem a virtual base
  double fire = 0;
};
struct Jade : virtual Gem {  // registered nowhere
  int green = 0;
};

// Gem twice, the Ruby path registered and the Pebble path not, in either order.
struct PebbleThenRuby : Pebble, Ruby {};
struct RubyThenPebble : Ruby, Pebble {};
struct PlainRuby : Ruby {};  // registered nowhere: walked as a Ruby
// Gem and Ruby twice, one path registered deeper than the other.
struct StarRubyThenRuby : StarRuby, PlainRuby {};
struct RubyThenStarRuby : PlainRuby, StarRuby {};
// Gem once, a virtual base reached through two paths.
struct OpalAndJade : Opal, Jade {};
// Gem twice: once as the virtual base of two paths, once not. Neither Gem
// can be named from the class itself, which g++ warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winaccessible-base"
struct OpalJadeAndPebble : Opal, Jade, Pebble {};
#pragma GCC diagnostic pop
// Gem twice: a public and a private path.
struct RubyAndPrivatePebble : Ruby, private Pebble {
  Gem* PebbleGem() { return static_cast<Pebble*>(this); }
};
// Gem once, only through a private base.
struct PrivateRuby : private Ruby {
  Gem* AsGem() { return static_cast<Ruby*>(this); }
  Ruby* AsRuby() { return this; }
};

}  // namespace QduPartMet

namespace Qel::Utilities {

QDU_TEST_WALKER(QduPartMet::Gem)
QDU_TEST_WALKER(QduPartMet::Ruby)
QDU_TEST_WALKER(QduPartMet::StarRuby)
QDU_TEST_WALKER(QduPartMet::Opal)

template <>
void WalkObjectImpl<QduPartMet::Gem>::WalkObject(QduPartMet::Gem*, RecordMemory*, std::uint64_t&) {}
template <>
void WalkObjectImpl<QduPartMet::Ruby>::WalkObject(QduPartMet::Ruby* object, RecordMemory* recorder,
                                                  std::uint64_t& size) {
  WalkBasePart<QduPartMet::Gem>(object, recorder, size);
}
template <>
void WalkObjectImpl<QduPartMet::StarRuby>::WalkObject(QduPartMet::StarRuby* object, RecordMemory* recorder,
                                                      std::uint64_t& size) {
  WalkBasePart<QduPartMet::Ruby>(object, recorder, size);
}
template <>
void WalkObjectImpl<QduPartMet::Opal>::WalkObject(QduPartMet::Opal* object, RecordMemory* recorder,
                                                  std::uint64_t& size) {
  WalkBasePart<QduPartMet::Gem>(object, recorder, size);
}

}  // namespace Qel::Utilities

namespace {

using namespace Qel::Utilities;
using namespace QduPartMet;
using QduTest::Resolved;

void ApplyRows() {
  RegisterSubClass<Gem, Ruby>();
  RegisterSubClass<Gem, Opal>();
  RegisterSubClass<Ruby, StarRuby>();
}
const LoadTimeRegistrations gRows(ApplyRows);

// One part met: the part the walk must be given and the class it is walked as.
struct Meeting {
  Gem* met;
  const void* walked;
  const char* walkedAs;
  std::uint64_t size;
};

struct Case {
  const char* row;
  const char* runtimeName;
  std::vector<Meeting> meetings;  // in the order met; the first is the cache miss
};

// The Gem part of `path` met, walked as W at `walked`.
template <class W, class P>
Meeting Meet(P* path, W* walked, const char* walkedAs) {
  return {static_cast<Gem*>(path), walked, walkedAs, sizeof(W)};
}

// The class that a walk of one object recorded it as, of those of this
// hierarchy that have walkers; "none" when it recorded none of them.
std::string WalkedAs(RecordMemory& r, const char* runtimeName) {
  std::string as;
  for (const char* name : {"QduPartMet::Gem", "QduPartMet::Ruby", "QduPartMet::StarRuby", "QduPartMet::Opal"})
    if (Resolved(r, runtimeName, name)) as += (as.empty() ? "" : " and ") + std::string(name);
  return as.empty() ? "none" : as;
}

// Each part alone, then all of them twice in one walk: every part is walked
// where resolution finds, and the walk counts each distinct walked part once.
void ExpectEachWalkedWhereResolutionFinds(const Case& c) {
  SCOPED_TRACE(c.row);
  std::vector<const void*> distinct;
  for (const Meeting& m : c.meetings) {
    SCOPED_TRACE(m.walkedAs);
    RecordMemory r;
    WalkByDynamicType<Gem>(m.met, &r);
    EXPECT_EQ(WalkedAs(r, c.runtimeName), m.walkedAs);
    if (const auto* d = Resolved(r, c.runtimeName, m.walkedAs)) {
      EXPECT_EQ(d->mSize, m.size);
    }
    EXPECT_EQ(r.mVisited.mCount, 1);
    EXPECT_FALSE(r.AddVisited(m.walked)) << "walked at another part";
    bool seen = false;
    for (const void* each : distinct) seen |= each == m.walked;
    if (!seen) distinct.push_back(m.walked);
  }
  RecordMemory r;
  for (int pass = 0; pass < 2; ++pass)
    for (const Meeting& m : c.meetings) WalkByDynamicType<Gem>(m.met, &r);
  EXPECT_EQ(r.mVisited.mCount, static_cast<int>(distinct.size())) << "parts walked in the one walk";
}

// Paths of which only one holds a registered class, or one a deeper one:
// every part met is walked as the class of that path, at its part.
TEST(PartMetDispatchTest, APartWithoutARegisteredClassOnItsPathIsWalkedAsTheOneOnTheOtherPath) {
  PebbleThenRuby pebbleThenRuby;
  RubyThenPebble rubyThenPebble;
  StarRubyThenRuby starThenRuby;
  RubyThenStarRuby rubyThenStar;
  OpalJadeAndPebble opalJadeAndPebble;
  const char* ruby = "QduPartMet::Ruby";
  const char* star = "QduPartMet::StarRuby";
  const char* opal = "QduPartMet::Opal";
  auto* rubyOfFirst = static_cast<Ruby*>(&pebbleThenRuby);
  auto* rubyOfSecond = static_cast<Ruby*>(&rubyThenPebble);
  auto* starOfStarFirst = static_cast<StarRuby*>(&starThenRuby);
  auto* starOfPlainFirst = static_cast<StarRuby*>(&rubyThenStar);
  auto* opalOfMixed = static_cast<Opal*>(&opalJadeAndPebble);
  const Case cases[] = {
      {"the unregistered path met first",
       "QduPartMet::PebbleThenRuby",
       {Meet(static_cast<Pebble*>(&pebbleThenRuby), rubyOfFirst, ruby), Meet(rubyOfFirst, rubyOfFirst, ruby)}},
      {"the registered path met first",
       "QduPartMet::RubyThenPebble",
       {Meet(rubyOfSecond, rubyOfSecond, ruby), Meet(static_cast<Pebble*>(&rubyThenPebble), rubyOfSecond, ruby)}},
      {"two Ruby parts, the one registered deeper met second",
       "QduPartMet::StarRubyThenRuby",
       {Meet(static_cast<PlainRuby*>(&starThenRuby), starOfStarFirst, star),
        Meet(starOfStarFirst, starOfStarFirst, star)}},
      {"two Ruby parts, the one registered deeper met first",
       "QduPartMet::RubyThenStarRuby",
       {Meet(starOfPlainFirst, starOfPlainFirst, star),
        Meet(static_cast<PlainRuby*>(&rubyThenStar), starOfPlainFirst, star)}},
      {"a virtual part and a part of its own, the virtual one first",
       "QduPartMet::OpalJadeAndPebble",
       {Meet(static_cast<Jade*>(&opalJadeAndPebble), opalOfMixed, opal),
        Meet(static_cast<Pebble*>(&opalJadeAndPebble), opalOfMixed, opal)}},
  };
  for (const Case& c : cases) ExpectEachWalkedWhereResolutionFinds(c);
}

// Paths on which the run-time checked cast finds no class on another path:
// one virtual part, and parts behind a private base.
TEST(PartMetDispatchTest, AVirtualPartAndPartsBehindAPrivateBaseAreWalkedAtTheirOwn) {
  OpalAndJade opalAndJade;
  RubyAndPrivatePebble rubyAndPrivate;
  PrivateRuby privateRuby;
  const char* gem = "QduPartMet::Gem";
  const char* ruby = "QduPartMet::Ruby";
  const char* opal = "QduPartMet::Opal";
  auto* opalOfVirtual = static_cast<Opal*>(&opalAndJade);
  auto* jadeOfVirtual = static_cast<Jade*>(&opalAndJade);
  const Case held[] = {
      {"one virtual part reached through two paths",
       "QduPartMet::OpalAndJade",
       {Meet(jadeOfVirtual, opalOfVirtual, opal), Meet(opalOfVirtual, opalOfVirtual, opal)}},
      {"a public and a private path",
       "QduPartMet::RubyAndPrivatePebble",
       {Meet(static_cast<Ruby*>(&rubyAndPrivate), static_cast<Ruby*>(&rubyAndPrivate), ruby),
        Meet(rubyAndPrivate.PebbleGem(), rubyAndPrivate.PebbleGem(), gem)}},
      {"a private path alone", "QduPartMet::PrivateRuby",
       {Meet(privateRuby.AsGem(), privateRuby.AsRuby(), ruby)}},
  };
  for (const Case& c : held) ExpectEachWalkedWhereResolutionFinds(c);
}

// A type that holds Gem once keeps one answer for all its objects, whichever
// path names the part: the second object is a cache hit at the same offset.
TEST(PartMetDispatchTest, AVirtualPartHeldOnceKeepsOneAnswerForEveryObject) {
  OpalAndJade objects[2];
  RecordMemory r;
  WalkByDynamicType<Gem>(static_cast<Jade*>(&objects[0]), &r);
  WalkByDynamicType<Gem>(static_cast<Opal*>(&objects[1]), &r);
  const auto* d = Resolved(r, "QduPartMet::OpalAndJade", "QduPartMet::Opal");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mCount, 2u);
  auto* cache = QduTest::H<Gem>::mClassDataCache;
  ASSERT_NE(cache, nullptr);
  const auto* entry = cache->mMap->Find(rtti::DecoratedNameOf<OpalAndJade>());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mValue.mClassData, &WalkObjectImpl<Opal>::DefaultWalker);
  Gem* met = static_cast<Opal*>(&objects[1]);
  EXPECT_EQ(entry->mValue.mOffset, reinterpret_cast<char*>(static_cast<Opal*>(&objects[1])) -
                                       reinterpret_cast<char*>(met));
}

}  // namespace
