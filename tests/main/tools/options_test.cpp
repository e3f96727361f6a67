// The command line: numbers outside what the game can carry and options that would do
// nothing in the chosen mode are refused with a message naming the option.
#include "main/tools/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kavra::main {
namespace {

// Splits at whitespace, so no argument can contain a space. Since >> never yields an empty word, a
// case writes '' where it needs an empty argument.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> args;
  std::istringstream in(line);
  for (std::string w; in >> w;) args.push_back(w == "''" ? "" : w);
  return args;
}

// Long message parts pin the wording, while a short one such as "--seed" only requires that the
// message names the option.
TEST(Options, RefusedCommandLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* message_part;
  } cases[] = {
      {"--seed 9223372036854775807", "--seed takes Unix seconds"},
      {"--seed 253402300800", "--seed"},
      {"--seed -1", "--seed"},
      {"--seed +5", "--seed"},
      {"--seed 1e9", "--seed"},
      {"--at 9223372036854775807 --screenshot a.png", "--at takes milliseconds"},
      {"--at 86400001 --screenshot a.png", "--at"},
      {"--at -1 --screenshot a.png", "--at"},
      {"--simulate 99999999999", "--simulate takes"},
      {"--simulate -3", "--simulate"},
      {"--simulate 10 --players 7", "--players takes 2 to 6"},
      {"--players 3", "--players goes with --simulate"},
      {"--blind", "--blind goes with --simulate"},
      {"--at 100", "--at goes with --screenshot"},
      {"--screenshot ''", "--screenshot needs a file name"},
      {"--simulate 10 --screenshot a.png", "do not go together"},
      {"--simulate 10 --input s.txt", "--input does nothing"},
      {"--simulate 10 --gallery", "--gallery does nothing"},
      {"--log ''", "--log needs"},
      {"--data-dir ''", "--data-dir needs"},
      {"--seed", "--seed needs a value"},
      {"--frobnicate", "unknown option"},
  };
  for (auto c : cases) {
    // A line that is wrongly accepted fails here too: its empty error contains none of the parts.
    Options o = parse_options(split(c.line));
    EXPECT_NE(o.error.find(c.message_part), std::string::npos) << c.line << " gave: " << o.error;
  }
}

TEST(Options, AcceptedCommandLines) {
  Options o = parse_options(split("--seed 42 --screenshot out.png"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.screenshot_ms(), kDefaultScreenshotMs) << "a screenshot without --at shows the table";
  // Both numbers are the largest accepted: 253402300800 and 86400001, one higher each, are refused
  // in the test above.
  o = parse_options(split("--seed 253402300799 --screenshot out.png --at 86400000"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.screenshot_ms(), 86'400'000);
  // Takes the low ends, zero hands and two players. --players and --blind are refused without
  // --simulate, so they are tried together with it.
  o = parse_options(split("--simulate 0 --players 2 --blind --log /dev/null --data-dir d"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.simulate, 0);
  // --input and --gallery are refused beside --simulate but pass beside --simulator, which is a
  // separate option and takes no value.
  EXPECT_TRUE(parse_options(split("--input s.txt --simulator --gallery")).error.empty());
  // --players 3 alone is an error, so this shows that help is still set on such a line; the error
  // text is not checked.
  EXPECT_TRUE(parse_options(split("--players 3 --help")).help) << "help wins over the rest";
}

}  // namespace
}  // namespace kavra::main
