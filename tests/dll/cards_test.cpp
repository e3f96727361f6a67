// Card values against the trump, hand values, card names, a seat's remaining cards, the
// log dump and the shuffle.
#include "dll/cards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dll/rand.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace kavra::dll {
namespace {

// Codes run suit by suit, a, b, c, with ranks 1 to 9 inside each, so a card sits at 9 x suit index
// + rank - 1: "1b" is 9 x 1 + 0 = 9.
TEST(Cards, FullDeckInListedOrder) {
  std::vector<CardCode> deck = full_deck();
  ASSERT_EQ(deck.size(), 27u);
  EXPECT_EQ(deck.front(), "1a");
  EXPECT_EQ(deck[8], "9a");
  EXPECT_EQ(deck[9], "1b");
  EXPECT_EQ(deck.back(), "9c");
}

TEST(Cards, ValueAgainstTheTrump) {
  struct Case {
    const char* card;
    const char* kozyr;
    int value;
  };
  // A plain card is worth its rank and a trump its rank + 9: "8b" under "9b" is 8 + 9 = 17. The
  // exception is the trump six under an ace trump, which is worth 18 instead of 1 + 9 = 10, as
  // "1b" is under "8b".
  const Case cases[] = {
      {"1b", "9b", 18},  // six on stage
      {"9c", "9b", 9},  {"8b", "9b", 17}, {"1b", "8b", 10}, {"9b", "8b", 18}, {"1a", "9b", 1},
      {"1c", "9a", 1},  {"5c", "3c", 14}, {"6a", "2b", 6},  {"00", "9b", 0},  // a played slot of
                                                                              // player one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ocenit_kartu(c.card, c.kozyr), c.value) << c.card << " vs " << c.kozyr;
  }
}

// Only the six of the trump suit under an ace trump is on stage; an ace of trumps under a
// lower trump is worth as much and is not.
TEST(Cards, SixOnStageIsDecidedByTheCards) {
  struct Case {
    const char* card;
    const char* kozyr;
    bool on_stage;
  };
  for (const Case& c : {Case{"1a", "9a", true}, Case{"1c", "9c", true}, Case{"9a", "8a", false},
                        Case{"9b", "1b", false}, Case{"1b", "9a", false}, Case{"1a", "8a", false},
                        Case{"2a", "9a", false}, Case{"00", "9a", false}, Case{"1a", "", false}}) {
    EXPECT_EQ(is_six_on_stage(c.card, c.kozyr), c.on_stage) << c.card << " under " << c.kozyr;
  }
  // Both sides are 18: the ace as 9 + 9, the six by the exception. A test for value 18 would
  // therefore take the ace for a six on stage.
  EXPECT_EQ(ocenit_kartu("9a", "8a"), ocenit_kartu("1a", "9a")) << "why the value cannot decide";
}

TEST(Cards, SuitAndRankReadings) {
  EXPECT_EQ(card_suit("4a"), 10);
  EXPECT_EQ(card_suit("4c"), 12);
  EXPECT_EQ(card_rank("9b"), 9);
  for (const char* bad : {"", "0a", "4d", "4", "4aa", "00"}) {
    // The product is 0 as soon as one reading is 0, so a malformed code passes even if its other
    // character still reads as a valid suit or rank.
    EXPECT_EQ(card_suit(bad) * card_rank(bad), 0) << bad;
  }
}

TEST(Cards, HandValue) {
  // The hand value is (sum of card values - 1) x 0.1. Here 18 + 17 + 16 = 51 gives 5.0.
  EXPECT_DOUBLE_EQ(pos4etat_stoimost_kart_igroka({"9b", "8b", "7b"}, "1b"), 5.0);
  EXPECT_DOUBLE_EQ(pos4etat_stoimost_kart_igroka({"1a", "2c", "3a"}, "5b"), 0.5);
  EXPECT_DOUBLE_EQ(pos4etat_stoimost_kart_igroka({"1b", "2b"}, "9b"), (18 + 11 - 1) * 0.1);
  // A played slot "00" adds nothing: (0 + 4 - 1) x 0.1 = 0.3.
  EXPECT_DOUBLE_EQ(pos4etat_stoimost_kart_igroka({"00", "4a"}, "1c"), 0.3);
  // With no cards the sum is 0 and the - 1 still applies, so an empty hand is slightly negative
  // rather than 0.
  EXPECT_DOUBLE_EQ(pos4etat_stoimost_kart_igroka({}, "1c"), -0.1);
}

TEST(Cards, DisplayNames) {
  struct Case {
    const char* card;
    const char* text;
    bool red;
  };
  // The shown rank is the code's digit + 5, with J, Q, K, A from digit 6 on. Suits a and b are
  // red, c is black.
  const Case cases[] = {{"1b", "6♦", true},   {"6c", "J♠", false}, {"9a", "A♥", true},
                        {"5c", "10♠", false}, {"7b", "Q♦", true},  {"8a", "K♥", true},
                        {"4c", "9♠", false}};
  for (const Case& c : cases) {
    CardName name = zna4enie_karty(c.card);
    EXPECT_EQ(name.text, c.text);
    EXPECT_EQ(name.red, c.red) << c.card;
  }
}

// The Russian faces show В, Д, К, Т: the trump caption says what the card shows.
TEST(Cards, DisplayNamesOfTheRussianDeck) {
  struct Case {
    const char* card;
    const char* text;
  };
  const Case cases[] = {{"1b", "6♦"}, {"5c", "10♠"}, {"6c", "В♠"},
                        {"7b", "Д♦"}, {"8a", "К♥"},  {"9a", "Т♥"}};
  for (const Case& c : cases) {
    // The second argument 1 selects the Russian letters; number cards and suit signs read the same
    // in both decks.
    EXPECT_EQ(zna4enie_karty(c.card, 1).text, c.text) << c.card;
  }
}

TEST(Cards, RemainingCardsInSlotOrderWithoutGaps) {
  CardMap map = {{"i31", "4a"}, {"i33", "9c"}, {"i21", "1b"}, {"i22", "2b"}, {"i23", "3b"}};
  // Slot i32 is missing, so the result has two cards and a position in it is not a slot number:
  // "9c" is second but lies in slot 3.
  EXPECT_EQ(polu4it_prostuyu_tablicu_kart_igroka(3, map), (std::vector<CardCode>{"4a", "9c"}));
  EXPECT_EQ(polu4it_prostuyu_tablicu_kart_igroka(2, map),
            (std::vector<CardCode>{"1b", "2b", "3b"}));
  EXPECT_TRUE(polu4it_prostuyu_tablicu_kart_igroka(5, map).empty());
}

class CardsLogTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process and the tests compare all of it, so a line left by an
  // earlier test would fail them.
  void SetUp() override { engine::clear_log_for_test(); }
  void TearDown() override { engine::clear_log_for_test(); }
};

TEST_F(CardsLogTest, DumpWritesEverySlotOfEverySeat) {
  CardMap map = {{"i11", "1a"}, {"i12", "2a"}, {"i13", "3a"}, {"i21", "9c"}, {"i23", "5b"}};
  Seats<bool> folded{};
  // The fold mark belongs to the seat, so it appears on all three lines of seat 2, even on the
  // empty slot i22.
  folded[2] = true;
  d_pokazat_karty(&map, folded);
  std::string expected =
      " \ni11_1a\ni12_2a\ni13_3a\n \n"
      "i21_9c (сбросил)\ni22_nil (сбросил)\ni23_5b (сбросил)\n \n";
  for (int seat = 3; seat <= 6; ++seat) {
    for (int slot = 1; slot <= 3; ++slot) expected += card_key(seat, slot) + "_nil\n";
    expected += " \n";
  }
  EXPECT_EQ(engine::get_log(), expected);
}

TEST_F(CardsLogTest, DumpWithoutAMap) {
  // Without a map the dump is this one line; no seats or separators follow.
  d_pokazat_karty(nullptr, Seats<bool>{});
  EXPECT_EQ(engine::get_log(), "ТАБЛИЦА КАРТ ИГРОКОВ ПУСТАЯ!\n");
}

TEST(Shuffle, EveryCodeOnceAndTheDrawsDecideTheOrder) {
  engine::VirtualClock clock(1700000000);
  engine::set_clock(&clock);
  for (int round = 0; round < 50; ++round) {
    std::vector<CardCode> deck = peremeshat_karty();
    // Sorting text puts "1b" right after "1a", unlike the deck's own order, so the reference has
    // to be sorted too before the two can be compared.
    std::vector<CardCode> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    std::vector<CardCode> reference = full_deck();
    std::sort(reference.begin(), reference.end());
    ASSERT_EQ(sorted, reference);
  }
  {
    // Always drawing the last card left reverses the deck.
    std::vector<int> last;
    // A draw is the 1-based place among the cards left, so drawing 27, 26, ... 2 takes the last
    // one each time. The final card leaves nothing to choose, hence 26 draws for 27 cards.
    for (int left = 27; left >= 2; --left) last.push_back(left);
    RandScript script(last);
    std::vector<CardCode> deck = peremeshat_karty();
    std::vector<CardCode> reversed = full_deck();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(deck, reversed);
    EXPECT_TRUE(script.exhausted());
  }
  {
    RandScript script({2});
    // Draw 2 takes the second card, "5b". The script holds no value for the next choice, so only
    // the front card is fixed and checked.
    EXPECT_EQ(peremeshat_karty(std::vector<CardCode>{"1a", "5b", "9c"}).front(), "5b");
  }
  // The clock is a local of this test, so its address must not stay registered once the test
  // returns.
  engine::set_clock(nullptr);
}

}  // namespace
}  // namespace kavra::dll
