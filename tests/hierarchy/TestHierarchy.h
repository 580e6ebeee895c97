// A small class hierarchy for the registry's tests, with walkers written the
// way the library's are: an IsWalked specialisation and a member table per
// walked type. The test program and the second test module both compile it,
// so that the two modules share these types' lists and caches by name. The
// types stand in a named namespace: their decorated names must be equal in
// both modules and distinct from every other type's.
#pragma once

#include <cstdint>
#include <type_traits>

#include "hierarchy/ClassHierarchy.h"
#include "walkers/WalkObject.h"

namespace QduTest {

struct Animal {
  virtual ~Animal() = default;
  int legs = 4;
};
struct Mammal : Animal {
  double fur = 0;
};
struct Bird : Animal {
  double wings[2] = {};
};
struct Unicorn : Animal {  // a table row names it, but it has no walker
  int horn = 1;
};
template <class A, class B>
struct Hybrid : Animal {  // a row whose type is written with a template comma
  A first{};
  B second{};
};
struct Dog : Mammal {
  int tricks = 0;
};
struct Puppy : Dog {  // registered nowhere: walked as a Dog
  int age = 0;
};
struct Fish : Animal {  // registered nowhere, no walker: walked as an Animal
  int fins = 0;
};
struct Goldfish : Fish {};  // registered under Fish, which has no walker

struct Collar {
  virtual ~Collar() = default;
  long id = 7;
};
// Registered under Dog; its Animal part does not start at its address.
struct ServiceDog : Collar, Dog {};
// Met through the Animal part of its Fish, it resolves to its Bird part,
// which lies above that address.
struct Chimera : Fish, Bird {};
// Derived from two entries of Animal's list, against the table's rule: gets
// the walker of the entry tried first, even though the other path goes deeper.
struct Griffin : Dog, Bird {};
// Two Animal parts, each resolving to the Bird part, for the dispatch test
// that meets each object through both: one type for each part met first.
struct Pegasus : Mammal, Bird {};
struct Hippogriff : Mammal, Bird {};
// Two Animal parts and nothing registered on either path: each part met is
// walked as an Animal where it lies.
struct Eel : Animal {  // registered nowhere, no walker
  int length = 0;
};
struct Shoal : Fish, Eel {};
struct School : Fish, Eel {};
// Two Dog parts: each Animal part met is walked as the Dog above it.
struct Beagle : Dog {};  // registered nowhere: walked as a Dog
struct Collie : Dog {
  int sheep = 0;
};
struct Pack : Beagle, Collie {};
struct Litter : Beagle, Collie {};

struct Plain {  // no virtual functions
  int value = 0;
};
struct PlainChild : Plain {
  int more = 0;
};

// Holds two pointers that its walker follows by dynamic type.
struct Kennel {
  Animal* resident = nullptr;
  Plain* plain = nullptr;
};

// Bases for dispatch that no other test uses, one per test that reads what
// its cache holds.
struct Insect {
  virtual ~Insect() = default;
};
struct Ant : Insect {};
struct Larva {
  virtual ~Larva() = default;
};
struct Caterpillar : Larva {};
// The base of classes of one name with internal linkage (InternalEgg.h).
struct Nest {
  virtual ~Nest() = default;
  int eggs = 0;
};

// Hierarchies that the second test module shares with the test program.
struct Reptile {  // the program has no registrations for it; the module has one
  virtual ~Reptile() = default;
};
struct Gecko : Reptile {
  int toes = 5;
};
struct Vehicle {  // the program registers Car at load, the module Truck afterwards
  virtual ~Vehicle() = default;
  int wheels = 4;
};
struct Car : Vehicle {
  int seats = 5;
};
struct Truck : Vehicle {
  double load = 0;
};
struct Boat {  // the program registers Canoe at load, the module Ferry at its load; both walk it
  virtual ~Boat() = default;
};
struct Canoe : Boat {
  int paddles = 2;
};
struct Ferry : Boat {
  double decks[2] = {};
};
// Objects that hold their base twice, met by the second module and the
// program: through Shell, with Snail registered under it by the program.
struct Shell {
  virtual ~Shell() = default;
  int whorls = 3;
};
struct Snail : Shell {
  double slime = 0;
};
struct Clam : Shell {};  // registered nowhere: walked as a Shell
struct Oyster : Shell {
  int pearls = 0;
};
struct ClamAndOyster : Clam, Oyster {};  // two Shell parts, nothing registered
struct OysterAndClam : Clam, Oyster {};
struct SeaSnail : Snail {};  // registered nowhere: walked as a Snail
struct LandSnail : Snail {
  int rings = 0;
};
struct SnailPair : SeaSnail, LandSnail {};  // two Snail parts
struct SnailCouple : SeaSnail, LandSnail {};

}  // namespace QduTest

namespace Qel::Utilities {

// Declares the walker of a test type; the tests of other hierarchies use it too.
#define QDU_TEST_WALKER(...)                        \
  template <>                                       \
  struct IsWalked<__VA_ARGS__> : std::true_type {}; \
  template <>                                       \
  void WalkObjectImpl<__VA_ARGS__>::WalkObject(__VA_ARGS__*, RecordMemory*, std::uint64_t&);

QDU_TEST_WALKER(QduTest::Animal)
QDU_TEST_WALKER(QduTest::Mammal)
QDU_TEST_WALKER(QduTest::Bird)
QDU_TEST_WALKER(QduTest::Hybrid<int, char>)
QDU_TEST_WALKER(QduTest::Dog)
QDU_TEST_WALKER(QduTest::Goldfish)
QDU_TEST_WALKER(QduTest::ServiceDog)
QDU_TEST_WALKER(QduTest::Plain)
QDU_TEST_WALKER(QduTest::PlainChild)
QDU_TEST_WALKER(QduTest::Kennel)
QDU_TEST_WALKER(QduTest::Insect)
QDU_TEST_WALKER(QduTest::Larva)
QDU_TEST_WALKER(QduTest::Nest)
QDU_TEST_WALKER(QduTest::Reptile)
QDU_TEST_WALKER(QduTest::Gecko)
QDU_TEST_WALKER(QduTest::Vehicle)
QDU_TEST_WALKER(QduTest::Car)
QDU_TEST_WALKER(QduTest::Truck)
QDU_TEST_WALKER(QduTest::Boat)
QDU_TEST_WALKER(QduTest::Canoe)
QDU_TEST_WALKER(QduTest::Ferry)
QDU_TEST_WALKER(QduTest::Shell)
QDU_TEST_WALKER(QduTest::Snail)

}  // namespace Qel::Utilities
