#include "rtti/TypeNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace QduTest {
template <class T, class U>
struct Pair {};
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
}  // namespace QduTest

namespace {

TEST(TypeNamesTest, ReadableNamesAreDemangledAndOnePointerPerType) {
  const struct {
    const std::type_info& type;
    const char* readable;
  } cases[] = {
      {typeid(int*), "int*"},
      {typeid(wchar_t const*), "wchar_t const*"},
      {typeid(QduTest::Pair<int, QduTest::Pair<char, bool>>), "QduTest::Pair<int, QduTest::Pair<char, bool> >"},
      {typeid(const QduTest::Derived), "QduTest::Derived"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable);
    EXPECT_STREQ(rtti::ReadableName(c.type), c.readable);
    EXPECT_EQ(rtti::ReadableName(c.type), rtti::ReadableName(c.type));
  }
  EXPECT_EQ(rtti::ReadableNameOf<int*>(), rtti::ReadableName(typeid(int*)));
}

TEST(TypeNamesTest, DecoratedNameIsTheMangledName) {
  EXPECT_STREQ(rtti::DecoratedNameOf<QduTest::Derived>(), "N7QduTest7DerivedE");
  const QduTest::Base& base = QduTest::Derived();
  EXPECT_STREQ(rtti::DecoratedName(typeid(base)), "N7QduTest7DerivedE");
}

TEST(TypeNamesTest, ThreadsAskingAtOnceGetTheSameString) {
  const std::type_info* types[] = {&typeid(QduTest::Pair<int, int>), &typeid(QduTest::Pair<int, long>),
                                   &typeid(QduTest::Pair<long, int>), &typeid(QduTest::Base)};
  std::vector<std::vector<const char*>> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 1000; ++round) {
        for (std::size_t i = 0; i < std::size(types); ++i) {
          if (round == 0) seen[t].push_back(rtti::ReadableName(*types[i]));
          else EXPECT_EQ(rtti::ReadableName(*types[i]), seen[t][i]);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[t], seen[0]);
}

}  // namespace
