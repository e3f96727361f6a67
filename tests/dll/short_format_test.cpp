// The short amount format: the whole part, the letter and one cut digit.
#include "dll/short_format.h"

#include <gtest/gtest.h>

namespace kavra::dll {
namespace {

TEST(ShortFormat, Cases) {
  const std::pair<Money, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1050, "1K"},
      {1099, "1K"},
      {1500, "1K5"},
      {1999, "1K9"},
      {65535, "65K5"},
      {100000, "100K"},
      {999999, "999K9"},
      {1000000, "1M"},
      {1234567, "1M2"},
      {999999999, "999M9"},
      {1000000000, "1G"},
      {1500000000, "1G5"},
      {1000000000000, "1000G"},
      {-5, "-5"},
      {-5000, "-5000"},
      {500, "500"},
      {5000, "5K"},
      {10000, "10K"},
      {50000, "50K"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(sokra6ennyy_format_s4ota(value), text) << value;
}

}  // namespace
}  // namespace kavra::dll
