// The rules of a round as tables of cases: a computer's answer, the round's winner, and
// the cards player one may answer with.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pr/round.h"

namespace kavra::pr {
namespace {

// Calls three functions of a round on hand-written rows and compares each answer with the expected
// one. Each of the three groups pairs a case struct with a printer, a parameterised fixture and
// one test body, and the instantiation below it supplies the rows. In the rows a card code is a
// digit that ranks the card and a letter for its suit, and kozyr is itself a card whose suit is
// trumps. The rows share no state, so their order does not matter.
struct AnswerCase {
  const char* name;
  dll::CardCode led;
  std::vector<dll::CardCode> table;  // every card played so far, the led card first
  std::vector<dll::CardCode> own;
  std::string kozyr;
  dll::CardCode expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be shown as
// raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class OtbitKartu : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(OtbitKartu, ChoosesTheAnswer) {
  const auto& c = GetParam();
  // The hand goes in before the table, the reverse of the field order in AnswerCase. Both are
  // vectors of card codes, so a swap would still compile.
  EXPECT_EQ(otbit_kartu(c.led, c.own, c.table, c.kozyr), c.expected);
}

// In LowestBeatingTrump no card of suit a is held, so a trump must go: 2c is below the 6c on the
// table, which leaves 8c. With 8c on the table neither 6c nor 2c beats it, and the lower one is
// given up.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtbitKartu,
    ::testing::Values(
        AnswerCase{"LowestBeatingOfLedSuit", "5a", {"5a"}, {"9a", "7a", "2c"}, "3c", "7a"},
        // The 8 of another suit lifts the table above the 7: only the 9 beats.
        AnswerCase{"PlainEightMakesSevenWeak", "5a", {"5a", "8b"}, {"7a", "9a"}, "3c", "9a"},
        AnswerCase{"OnlyWeakLedSuitPlaysIt", "5a", {"5a", "8b"}, {"7a", "2b"}, "3c", "7a"},
        AnswerCase{"LedSuitBeforeTrump", "5a", {"5a"}, {"1a", "8c"}, "4c", "1a"},
        AnswerCase{"LowestBeatingTrump", "5a", {"5a", "6c"}, {"8c", "2c", "3b"}, "4c", "8c"},
        AnswerCase{"LowestTrumpWhenNoneBeats", "5a", {"5a", "8c"}, {"6c", "2c", "3b"}, "4c", "2c"},
        AnswerCase{"LowestOtherCard", "5a", {"5a"}, {"7b", "2b", "9b"}, "4c", "2b"},
        AnswerCase{"EqualValuesFirstInSlotOrder", "5c", {"5c"}, {"3b", "3a"}, "4c", "3b"},
        // Under an ace of trumps the six is worth 18 and beats the king.
        AnswerCase{"SixOnStageBeatsKing", "8c", {"8c"}, {"4c", "1c", "2a"}, "9c", "1c"},
        AnswerCase{"NothingHeld", "5a", {"5a"}, {}, "4c", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Each move is a seat and its card, the lead first; expected is empty when nobody has moved.
struct WinnerCase {
  const char* name;
  std::vector<Move> moves;
  std::string kozyr;
  std::optional<int> expected;
};

void PrintTo(const WinnerCase& c, std::ostream* os) {
  *os << c.name;
}

class KtoVyigralRaund : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(KtoVyigralRaund, FindsTheWinner) {
  const auto& c = GetParam();
  EXPECT_EQ(kto_vyigral_raund(c.moves, c.kozyr), c.expected);
}

// In the first row 9b outranks 7a but is neither of the led suit nor a trump, so seat 4 wins. The
// two rows with 1c differ by the trump card: under 9c it beats 8c, under 5c it loses to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KtoVyigralRaund,
    ::testing::Values(
        WinnerCase{"HigherOtherSuitNeverWins", {{2, "5a"}, {3, "9b"}, {4, "7a"}}, "4c", 4},
        WinnerCase{"LedCardStandsAloneInSuit", {{2, "5a"}, {3, "9b"}, {4, "8b"}}, "4c", 2},
        WinnerCase{"AnyTrumpWins", {{2, "5a"}, {3, "2c"}, {4, "9a"}}, "4c", 3},
        WinnerCase{"HighestTrumpWins", {{5, "3c"}, {6, "4c"}, {1, "2a"}}, "2c", 6},
        WinnerCase{"SixOnStageBeatsEveryTrump", {{2, "8c"}, {3, "1c"}, {4, "7c"}}, "9c", 3},
        WinnerCase{"SixWithoutStageIsLowTrump", {{2, "8c"}, {3, "1c"}}, "5c", 2},
        WinnerCase{"NoMoves", {}, "4c", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// Expected lists slot numbers counted from one; 00 in his stands for a slot already played.
struct PlayableCase {
  const char* name;
  dll::CardCode led;
  std::vector<dll::CardCode> his;
  std::string kozyr;
  std::vector<int> expected;
};

void PrintTo(const PlayableCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayableSlots : public ::testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableSlots, OffersTheRightSlots) {
  const auto& c = GetParam();
  EXPECT_EQ(polu4it_nomera_kart_1_igroka_kotorymi_mozhno_otbit_kartu(c.led, c.his, c.kozyr),
            c.expected);
}

// In the first row 5a and 9a follow the led 3a, giving slots 1 and 3; the trump 1c is withheld
// while the led suit is held.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayableSlots,
    ::testing::Values(
        PlayableCase{"LedSuit", "3a", {"5a", "1c", "9a"}, "4c", {1, 3}},
        PlayableCase{"PlayedSlotNeverMatches", "3a", {"00", "7a", "2b"}, "4c", {2}},
        PlayableCase{"TrumpsWithoutLedSuit", "3a", {"00", "5b", "7c"}, "4c", {3}},
        PlayableCase{"NeitherGivesAllThree", "3b", {"5a", "6a", "7a"}, "4c", {1, 2, 3}},
        // The round leaves the played slot out of what it offers.
        PlayableCase{"NeitherWithPlayedSlot", "3b", {"00", "6a", "7a"}, "4c", {1, 2, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kavra::pr
