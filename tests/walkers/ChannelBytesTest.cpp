// The byte count of a line buffer's channel as its walk records it: a signed
// 32-bit count widened with its sign, so that a count the graphics system
// holds negative shows in the report as the huge number it stands for rather
// than as a plausible 4 GiB.
#include <gtest/gtest.h>

#include <cstdint>

#include "walkers/WalkerTestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace G = Qel::Graphics;

TEST(ChannelBytesTest, TheByteCountIsWidenedWithItsSign) {
  const struct {
    std::int32_t count;
    std::uint64_t bytes;
  } cases[] = {
      {-1, 0xFFFFFFFFFFFFFFFFull},         // 2^64 - 1; widened with zeros, 2^32 - 1
      {INT32_MIN, 0xFFFFFFFF80000000ull},  // 2^64 - 2^31
      {INT32_MAX, 0x7FFFFFFFull},
      {0, 0},
  };
  char bytes[1] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    G::ChannelDesc channel;
    channel.mBytes = bytes;  // nothing reads the bytes
    channel.mByteCount = c.count;
    RecordMemory r;
    Walk(&channel, r);
    const auto* recorded = Own(r, NameOf<char*>());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, c.bytes);
    EXPECT_EQ(recorded->mElementSize, 1u);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(Own(r, NameOf<G::ChannelDesc>())->mSize, sizeof(G::ChannelDesc));
  }
}

}  // namespace
