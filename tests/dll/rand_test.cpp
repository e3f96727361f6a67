// rand() on a fixed virtual clock: the windows it reads are recomputed here from the
// digests themselves, so a change of window width, start positions or text fed to the
// digest shows at once.
#include "dll/rand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/clock.h"
#include "engine/codec.h"
#include "tests/support/fixed_draws.h"

namespace kavra::dll {
namespace {

class RandTest : public kavra::testing::FixedDrawsTest {
 protected:
  static std::string digest(long long counter) {
    return engine::sha256_hex(std::to_string(counter) + std::to_string(kNow));
  }

  // The reference reading: the first window of the given width, from positions 1..60 of
  // successive digests, that lies in range; also how many digests that took.
  static std::pair<int, long long> expected(int min, int max, int width, long long from = 1) {
    for (long long counter = from;; ++counter) {
      std::string d = digest(counter);
      for (int start = 0; start < 60; ++start) {
        int v = std::stoi(d.substr(start, width), nullptr, 16);
        if (v >= min && v <= max) return {v, counter};
      }
    }
  }
};

TEST_F(RandTest, EqualBoundsAreNoDraw) {
  EXPECT_EQ(rand(5, 5), 5);
  EXPECT_EQ(rand(70000, 70000), 70000);
  EXPECT_EQ(rand_counter(), 0);
}

TEST_F(RandTest, MinAboveMaxGivesNothing) {
  EXPECT_FALSE(rand(6, 1));
  EXPECT_EQ(rand_counter(), 0);
}

TEST_F(RandTest, WindowWidthFollowsMaxAlone) {
  struct Case {
    int min, max, width;
  };
  const Case cases[] = {{1, 6, 1},   {0, 15, 1},    {2, 18, 2},  {16, 16 + 1, 2}, {0, 255, 2},
                        {4, 150, 2}, {256, 300, 4}, {0, 256, 4}, {0, 65535, 4},   {1, 131, 2}};
  for (const Case& c : cases) {
    reset_rand_counter_for_test();
    auto [value, digests] = expected(c.min, c.max, c.width);
    EXPECT_EQ(rand(c.min, c.max), value) << c.min << ".." << c.max;
    EXPECT_EQ(rand_counter(), digests) << c.min << ".." << c.max;
  }
}

// Pinned by hand: sha256("11700000000") = 7dd3c8dda09021e8..., sha256("21700000000") =
// e376f848...
TEST_F(RandTest, PinnedDraws) {
  EXPECT_EQ(rand(1, 6), 3);  // digits 7, d, d, then 3
  reset_rand_counter_for_test();
  EXPECT_EQ(rand(2, 18), 9);  // pairs 7d, dd, d3, 3c, c8, 8d, dd, da, a0, then 09
  reset_rand_counter_for_test();
  EXPECT_EQ(rand(0, 65535), 0x7dd3);
  EXPECT_EQ(rand(0, 65535), 0xe376);
}

TEST_F(RandTest, FullRangeIsTheFirstFourDigitsOfTheFirstDigest) {
  EXPECT_EQ(rand(0, 65535), std::stoi(digest(1).substr(0, 4), nullptr, 16));
  EXPECT_EQ(rand(0, 65535), std::stoi(digest(2).substr(0, 4), nullptr, 16));
  EXPECT_EQ(rand_counter(), 2);
}

TEST_F(RandTest, TheClockEntersTheDigest) {
  int at_now = rand(0, 65535).value();
  reset_rand_counter_for_test();
  clock_.set_ms(1000);
  std::string later = engine::sha256_hex("1" + std::to_string(kNow + 1));
  EXPECT_EQ(rand(0, 65535), std::stoi(later.substr(0, 4), nullptr, 16));
  EXPECT_NE(std::stoi(later.substr(0, 4), nullptr, 16), at_now);
}

TEST_F(RandTest, NoWindowCanFitSpendsTheWholeBound) {
  EXPECT_FALSE(rand(65536, 65540));
  EXPECT_EQ(rand_counter(), 5 * 1000);
  EXPECT_FALSE(rand(-9, -1));
  EXPECT_EQ(rand_counter(), 5000 + 9 * 1000);
}

TEST_F(RandTest, DrawsStayInRangeAndCoverIt) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    auto v = rand(2, 10);
    ASSERT_TRUE(v);
    ASSERT_GE(*v, 2);
    ASSERT_LE(*v, 10);
    seen.insert(*v);
  }
  EXPECT_EQ(seen.size(), 9u);
}

TEST_F(RandTest, ZeroOneIsTheParityOfAByteDraw) {
  long long counter = 0;
  for (int i = 0; i < 20; ++i) {
    auto [value, digests] = expected(0, 255, 2, counter + 1);
    counter = digests;
    EXPECT_EQ(rand_0_1(), value % 2);
    EXPECT_EQ(rand_counter(), counter);
  }
}

TEST_F(RandTest, ScriptAnswersInOrderThenDigestsTakeOver) {
  {
    RandScript script({3, 17, 99});
    EXPECT_EQ(rand(7, 7), 7);  // not a draw: the script keeps its first value
    EXPECT_EQ(rand(1, 6), 3);
    EXPECT_EQ(rand(2, 18), 17);
    EXPECT_FALSE(script.exhausted());
    {
      RandScript inner({1});
      EXPECT_EQ(rand_0_1(), 1);
      EXPECT_TRUE(inner.exhausted());
    }
    auto v = rand(1, 6);  // 99 does not fit: logged, and the digests answer
    EXPECT_TRUE(script.exhausted());
    EXPECT_GE(v.value(), 1);
    EXPECT_LE(v.value(), 6);
    EXPECT_GT(rand_counter(), 0);
  }
  long long before = rand_counter();
  (void)rand(1, 6);
  EXPECT_GT(rand_counter(), before);
}

}  // namespace
}  // namespace kavra::dll
