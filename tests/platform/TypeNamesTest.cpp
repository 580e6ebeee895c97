// The platform's type names: readable names, decorated names, and the
// decorated names of types with internal linkage.
#include "rtti/TypeNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace QduTest {
// Two parameters give the readable names a comma and nested angle brackets to spell; the inner
// closing bracket is expected with a space after it, as "> >".
template <class T, class U>
struct Pair {};
// The virtual destructor makes the class polymorphic. Without it, typeid of a Base reference would
// give Base instead of the object's own type.
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
}  // namespace QduTest

namespace {

// g++ gives these names with internal linkage; a class of the same name in
// another translation unit would have the same mangled text.
struct Local {};
struct LocalBase {
  virtual ~LocalBase() = default;
};
struct LocalDerived : LocalBase {};

// typeid drops a top-level const, so the row for const Derived expects the plain class name.
TEST(TypeNamesTest, ReadableNamesAreDemangledAndOnePointerPerType) {
  const struct {
    const std::type_info& type;
    const char* readable;
  } cases[] = {
      {typeid(int*), "int*"},
      {typeid(wchar_t const*), "wchar_t const*"},
      {typeid(QduTest::Pair<int, QduTest::Pair<char, bool>>), "QduTest::Pair<int, QduTest::Pair<char, bool> >"},
      {typeid(const QduTest::Derived), "QduTest::Derived"},
      {typeid(Local), "(anonymous namespace)::Local"},
      {typeid(Local*), "(anonymous namespace)::Local*"},
      {typeid(QduTest::Pair<Local, int>), "QduTest::Pair<(anonymous namespace)::Local, int>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable);
    EXPECT_STREQ(rtti::ReadableName(c.type), c.readable);
    // Both sides are char pointers, so this compares addresses: a second request must answer the
    // same string, not an equal copy.
    EXPECT_EQ(rtti::ReadableName(c.type), rtti::ReadableName(c.type));
  }
  EXPECT_EQ(rtti::ReadableNameOf<int*>(), rtti::ReadableName(typeid(int*)));
}

TEST(TypeNamesTest, DecoratedNameIsTheMangledName) {
  EXPECT_STREQ(rtti::DecoratedNameOf<QduTest::Derived>(), "N7QduTest7DerivedE");
  // Binding the temporary to a const reference keeps it alive to the end of the test, so
  // typeid(base) reads a living Derived.
  const QduTest::Base& base = QduTest::Derived();
  EXPECT_STREQ(rtti::DecoratedName(typeid(base)), "N7QduTest7DerivedE");
  // The type information's own string, whose text every module shares.
  EXPECT_EQ(rtti::DecoratedName(typeid(base)), typeid(QduTest::Derived).name());
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((rtti::DecoratedNameOf<QduTest::Pair<int, char>>()), typeid(QduTest::Pair<int, char>).name());
}

std::string Hex(const void* address) {
  // Two digits for each byte and one for the terminator: 17 characters for 8-byte addresses.
  char digits[2 * sizeof(std::uintptr_t) + 1];
  std::snprintf(digits, sizeof digits, "%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(address)));
  return digits;
}

TEST(TypeNamesTest, AnInternalTypesDecoratedNameCarriesItsTypeInformationsAddress) {
  const LocalBase& base = LocalDerived();
  const struct {
    const char* row;
    const std::type_info& type;
    const char* mangled;
  } cases[] = {
      {"a class", typeid(Local), "N12_GLOBAL__N_15LocalE"},
      {"a pointer to one", typeid(Local*), "PN12_GLOBAL__N_15LocalE"},
      {"a template over one", typeid(QduTest::Pair<Local, int>), "N7QduTest4PairIN12_GLOBAL__N_15LocalEiEE"},
      {"a run-time type", typeid(base), "N12_GLOBAL__N_112LocalDerivedE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_STREQ(c.type.name(), c.mangled);
    const char* decorated = rtti::DecoratedName(c.type);
    // The left side is converted to text here: a Local whose type information lies at 0x4010 must
    // give "N12_GLOBAL__N_15LocalE@4010". The next check compares pointers.
    EXPECT_EQ(decorated, std::string(c.mangled) + "@" + Hex(&c.type));
    EXPECT_EQ(rtti::DecoratedName(c.type), decorated);  // one string per type
  }
  EXPECT_EQ(rtti::DecoratedNameOf<LocalDerived>(), rtti::DecoratedName(typeid(base)));
}

TEST(TypeNamesTest, ThreadsAskingAtOnceGetTheSameString) {
  // The decorated names of the internal types are made on first request too.
  const std::type_info* types[] = {&typeid(QduTest::Pair<int, int>), &typeid(QduTest::Pair<int, long>),
                                   &typeid(QduTest::Pair<long, int>), &typeid(QduTest::Base),
                                   &typeid(QduTest::Pair<Local, long>), &typeid(QduTest::Pair<long, Local>)};
  using Name = const char* (*)(const std::type_info&);
  const Name names[] = {&rtti::ReadableName, &rtti::DecoratedName};
  // The eight vectors exist before a thread starts, and each thread touches only seen[t], so no
  // lock is needed.
  std::vector<std::vector<const char*>> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 1000; ++round) {
        std::size_t i = 0;
        for (const std::type_info* type : types) {
          for (Name name : names) {
            // The first round stores 12 pointers, 6 types by 2 functions; later rounds walk the
            // same order, so i finds the matching one.
            if (round == 0) seen[t].push_back(name(*type));
            else EXPECT_EQ(name(*type), seen[t][i]);
            ++i;
          }
        }
      }
    });
  }
  // Joining comes first because the threads write to seen and use these locals by reference.
  for (auto& thread : threads) thread.join();
  for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[t], seen[0]);
}

}  // namespace
