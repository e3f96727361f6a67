// The recap of a hand as lines: the rounds by where their winners sit, the bank and the
// commission, the Kavra that keeps the bank, and what the hand did to his coins.
#include "mig/recap.h"

#include <gtest/gtest.h>

namespace kavra::mig {
namespace {

// Feeds hand-made HandRecap records to recap_lines and compares the text that comes back. The
// first test fixes the English wording (language 0) for five endings of a hand, seen from seat 1,
// which the lines call "you". The second passes one record through languages 0 to 2 and checks the
// number of lines and the figures, not the wording.
TEST(Recap, LinesSayWhoWonWhatAndWhatItCostHim) {
  struct Case {
    HandRecap r;
    std::vector<std::string> lines;
  };
  HandRecap won_by_him{{0, 1, 3, 1}, 1, 1200, 100, 1100, false, false, true, false, 800};
  // The third winner is 0: seat 5 took the first two rounds, so the line stops after round 2.
  HandRecap lost{{0, 5, 5, 0}, 5, 900, 100, 800, false, false, true, false, -300};
  HandRecap folded{{0, 2, 6, 2}, 2, 600, 0, 600, false, false, true, true, -100};
  // Round 1 names seat 4, yet no rounds are listed: the flag for a hand that ended in the bidding
  // takes precedence.
  HandRecap in_bidding{{0, 4, 0, 0}, 4, 500, 100, 400, false, true, true, true, -200};
  HandRecap kavra{{0, 5, 6, 3}, 0, 900, 0, 0, true, false, false, false, 0};
  const Case cases[] = {
      {won_by_him,
       {"Hand over. Rounds won: 1 - you, 2 - top left, 3 - you",
        "Bank 1200 less the house's commission 100: you take 1100", "Your coins: +800"}},
      {lost,
       {"Hand over. Rounds won: 1 - top right, 2 - top right",
        "Bank 900 less the house's commission 100: the player top right takes 800",
        "Your coins: -300"}},
      {folded,
       {"Hand over. Rounds won: 1 - bottom left, 2 - bottom right, 3 - bottom left",
        "Bank 600 less the house's commission 0: the player bottom left takes 600",
        "Your coins: -100 (you folded)"}},
      {in_bidding,
       {"Hand over. Everybody else folded in the bidding.",
        "Bank 500 less the house's commission 100: the player at the top takes 400",
        "Your coins: -200 (you folded)"}},
      {kavra,
       {"Kavra! Rounds won: 1 - top right, 2 - bottom right, 3 - top left",
        "Three different round winners: the bank of 900 stays for the replay",
        "You sat this hand out: 0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(recap_lines(c.r, 0), c.lines);
}

TEST(Recap, EveryLanguageHasItsLines) {
  HandRecap r{{0, 1, 3, 1}, 1, 1200, 100, 1100, false, false, true, false, 800};
  for (int lang = 0; lang <= 2; ++lang) {
    auto lines = recap_lines(r, lang);
    // Asserted, because lines[1] and lines[2] are read next.
    ASSERT_EQ(lines.size(), 3u) << lang;
    EXPECT_NE(lines[1].find("1100"), std::string::npos) << lang;
    EXPECT_NE(lines[2].find("+800"), std::string::npos) << lang;
    // A {} left in the text would be a placeholder that got no value.
    EXPECT_EQ(lines[0].find("{}"), std::string::npos) << lang;
  }
}

}  // namespace
}  // namespace kavra::mig
