// The log buffer: lines, the trim past 2500 bytes, and how values read as text.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kavra::engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_log_for_test(); }
  void TearDown() override { clear_log_for_test(); }
};

TEST_F(LogTest, JoinsPiecesAndEndsEachLine) {
  llog("Ход_", 2, ": И", 3, " - ", "9a");
  llog(true, " ", 0.5);
  std::string long_text(40, 'x');
  const char* none = nullptr;
  llog(long_text, std::string_view("|"), -9223372036854775807LL - 1, '|', 2.5f, none, 7u);
  EXPECT_EQ(get_log(), "Ход_2: И3 - 9a\ntrue 0.5\n" + long_text + "|-9223372036854775808" +
                           std::to_string(static_cast<int>('|')) + "2.5nil7\n");
}

// Lines for the null device are not written at all; naming it is no error, and the buffer
// the developer receives still keeps them.
TEST_F(LogTest, TheNullDeviceAsLogFileIsAcceptedAndTheBufferKeepsTheLines) {
  EXPECT_EQ(log_to_file("/dev/null"), "");
  llog("kept in the buffer");
  EXPECT_EQ(log_file_check(), "");
  EXPECT_EQ(get_log(), "kept in the buffer\n");
  EXPECT_EQ(log_to_file(""), "");
}

TEST_F(LogTest, PastTheLimitKeepsTheTailFromTheTwoThousandthByte) {
  std::string first(2499, 'a');  // with its line feed exactly 2500: no trim yet
  llog(first);
  EXPECT_EQ(get_log().size(), 2500u);
  llog("bc");  // 2503 bytes: keep bytes 2000.. (1-based), that is 504 bytes
  std::string expected = std::string(2500 - 1999 - 1, 'a') + "\nbc\n";
  EXPECT_EQ(get_log(), expected);
}

TEST_F(LogTest, TrimNeverSplitsAUtf8Character) {
  // 1998 ASCII bytes, then two-byte letters: byte 1999 (0-based) falls inside a letter.
  std::string head(1997, 'x');
  llog(head);  // 1998 bytes with the line feed
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  llog(cyrillic);
  std::string log = get_log();
  ASSERT_LE(log.size(), 2500u);
  EXPECT_NE(static_cast<unsigned char>(log[0]) & 0xC0, 0x80);
  EXPECT_EQ(log.substr(0, 2), "ж");
}

TEST_F(LogTest, OneHugeLineStillLeavesABoundedBuffer) {
  llog(std::string(10000, 'z'));
  EXPECT_LE(get_log().size(), 2500u);
  EXPECT_EQ(get_log().back(), '\n');
}

TEST(LogText, NumbersReadLikeTheScriptEngine) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{5.0, "5"},         {0.5, "0.5"},
                        {0.1 + 0.2, "0.3"}, {-2.0, "-2"},
                        {1e15, "1e+15"},    {123456789012345.0, "1.2345678901234e+14"},
                        {0.0, "0"},         {1.0 / 3, "0.33333333333333"}};
  for (const Case& c : cases) EXPECT_EQ(to_log_text(c.value), c.text) << c.text;
  EXPECT_EQ(to_log_text(1234567890123LL), "1234567890123");
  EXPECT_EQ(to_log_text(false), "false");

  // Written as printf's "%.14g" would, whatever the value: the log has always read so.
  std::vector<double> values = {-0.0,
                                1e-320,
                                5e-324,
                                1.7976931348623157e308,
                                0.1,
                                99999999999999.5,
                                999999999999995.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    values.push_back(static_cast<double>(rng() % 100000000) / 100.0);
  }
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.14g", v);
    ASSERT_EQ(to_log_text(v), expected);
  }
  EXPECT_EQ(to_log_text(static_cast<const char*>(nullptr)), "nil");
}

}  // namespace
}  // namespace kavra::engine
