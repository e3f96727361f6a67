// A table visit from stored preferences up to the laid trump: who gets cards, that the
// trump is nobody's, when phase 4 comes, and what the table then shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "dll/cards.h"
#include "dll/seating.h"
#include "engine/display.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

// Fees 1000 ms after the hand starts, the deal 600 ms later, its animation 2000 ms after
// that; the trump sequence starts with the 18th visit and lays the trump 2950 ms later.
std::int64_t phase4_time(const mig::Table& t) {
  // Every seat is visited three times, one card a firing; the 18th visit, which starts the
  // trump, falls in a firing of its own unless seat 6 plays.
  int firings = 0, visits = 0;
  for (int pass = 0; pass < 3; ++pass)
    for (int seat = 1; seat <= 6; ++seat) {
      ++visits;
      bool active = !t.t_mesto_igroka_pustoe[seat] && !t.t_sbrosil_karty[seat];
      if (active)
        ++firings;
      else if (visits == 18)
        ++firings;
    }
  return 1000 + 600 + 2000 + 300LL * firings + 2950;
}

class DealScene : public TableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DealScene, DealsThreeCardsToEveryActiveSeatAndReachesPhase4OnTime) {
  start(GetParam());
  play_hand();
  // The seats that play are settled once the fees are paid.
  engine::advance(1000);
  auto active = dll::vernut_t_akt_igrokov(table->t_sbrosil_karty, table->t_mesto_igroka_pustoe);
  ASSERT_GE(active.size(), 2u);
  std::int64_t due = phase4_time(*table);
  engine::advance(due - 1000 - 1);
  EXPECT_EQ(table->pereklu4atel, mig::Phase::start);
  engine::advance(1);
  EXPECT_EQ(table->pereklu4atel, mig::Phase::trump_laid);

  ASSERT_TRUE(table->kozyr);
  std::set<std::string> seen;
  for (int seat = 1; seat <= 6; ++seat) {
    bool plays = std::find(active.begin(), active.end(), seat) != active.end();
    auto cards = dll::polu4it_prostuyu_tablicu_kart_igroka(seat, table->tabl_kart_igrokov);
    EXPECT_EQ(cards.size(), plays ? 3u : 0u) << "seat " << seat;
    for (auto& c : cards) {
      EXPECT_TRUE(seen.insert(c).second) << c << " dealt twice";
      EXPECT_NE(c, *table->kozyr);
    }
    for (int slot = 1; slot <= 3; ++slot)
      EXPECT_EQ(static_cast<bool>(table->vis.kdi[slot][seat]), plays);
  }
  auto name = dll::zna4enie_karty(*table->kozyr, table->type_kart_rus);
  EXPECT_TRUE(engine::find_text(name.text));
  EXPECT_TRUE(table->vis.small_trump);
  EXPECT_EQ(table->money.bank, table->min_stavka * static_cast<dll::Money>(active.size()));

  engine::sdl::init_headless();
  std::string png =
      std::string(KAVRA_BINARY_DIR) + (GetParam() ? "/table-deal-blind.png" : "/table-deal.png");
  EXPECT_TRUE(engine::sdl::save_screenshot(png));
}

// Where nobody watches the cards are laid without their flights: the same cards are dealt
// and player one's lie before him when phase 4 comes, at the same time.
TEST_P(DealScene, WhereNobodyWatchesTheSameCardsLieWhenPhase4Comes) {
  std::vector<bool> laid[2];
  std::vector<std::string> dealt[2];
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "nobody watches");
    dll::reset_rand_counter_for_test();  // both deals draw the same cards
    start(GetParam(), 6, 1'700'000'000, true, watched);
    play_hand();
    engine::advance(1000);
    std::int64_t due = phase4_time(*table);
    engine::advance(due - 1000 - 1);
    EXPECT_EQ(table->pereklu4atel, mig::Phase::start);
    engine::advance(1);
    EXPECT_EQ(table->pereklu4atel, mig::Phase::trump_laid);
    // Player one's cards are his controls; the opponents' backs are only pictures.
    for (int slot = 1; slot <= 3; ++slot)
      laid[watched].push_back(static_cast<bool>(table->vis.kdi[slot][1]));
    for (int seat = 1; seat <= 6; ++seat)
      for (auto& c : dll::polu4it_prostuyu_tablicu_kart_igroka(seat, table->tabl_kart_igrokov))
        dealt[watched].push_back(c);
    TearDown();
  }
  EXPECT_EQ(laid[0], laid[1]);
  EXPECT_EQ(dealt[0], dealt[1]);
}

INSTANTIATE_TEST_SUITE_P(BlindBets, DealScene, ::testing::Bool());

// His clock's large sheet is asked for as the deal starts, seconds before his turn shows it;
// a hand he sits out asks for nothing.
TEST_F(TableTest, TheDealAsksForHisClockAheadOfHisTurn) {
  for (bool sits_out : {false, true}) {
    SCOPED_TRACE(sits_out ? "sits out" : "dealt in");
    start(false);
    if (sits_out) table->money.s4ot_igrokov[1] = 3 * table->min_stavka - 1;
    std::vector<engine::ImageSource> asked;
    engine::set_picture_prefetcher(
        [&](const engine::ImageSource& src, float, float) { asked.push_back(src); });
    play_hand();
    engine::advance(4000);  // fees, the deal, then the first cards in flight
    engine::set_picture_prefetcher({});
    bool clock_asked = std::find(asked.begin(), asked.end(),
                                 engine::ImageSource::frame("small_clock", "1")) != asked.end();
    EXPECT_EQ(clock_asked, !sits_out);
    EXPECT_FALSE(engine::find_named("turn clock")) << "asked for before it is drawn";
    TearDown();
  }
}

TEST_F(TableTest, DealingTwiceInOneHandChangesNothing) {
  start(false);
  play_hand();
  engine::advance(1700);
  auto map = table->tabl_kart_igrokov;
  auto trump = table->kozyr;
  table->hand()->logika_razda4i_kart();
  EXPECT_EQ(table->tabl_kart_igrokov, map);
  EXPECT_EQ(table->kozyr, trump);
}

TEST_F(TableTest, AnAceTrumpPutsTheSixOnStage) {
  start(false, 6);
  play_hand();
  // The fees come in, then the deal: it is dealt here with scripted draws, each card the
  // first of the deck but for the first ace, which is left for the trump.
  for (int i = 0; i < 100 && table->money.bank == 0; ++i) engine::advance(10);
  ASSERT_GT(table->money.bank, 0);
  mig::Hand& hand = *table->hand();
  auto active = dll::vernut_t_akt_igrokov(table->t_sbrosil_karty, table->t_mesto_igroka_pustoe);
  std::vector<dll::CardCode> deck = hand.koloda;
  auto is_ace = [](const dll::CardCode& c) { return dll::card_rank(c) == dll::kAceRank; };
  auto ace = std::find_if(deck.begin(), deck.end(), is_ace);
  ASSERT_NE(ace, deck.end());
  const dll::CardCode trump = *ace;
  ASSERT_GT(deck.size(), 3 * active.size());
  std::vector<int> draws;
  for (std::size_t n = 0; n < 3 * active.size(); ++n) {
    std::size_t at = deck[0] == trump ? 1 : 0;
    draws.push_back(static_cast<int>(at) + 1);
    deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(at));
  }
  draws.push_back(static_cast<int>(std::find(deck.begin(), deck.end(), trump) - deck.begin()) + 1);
  {
    dll::RandScript deal(draws);
    hand.logika_razda4i_kart();
    EXPECT_TRUE(deal.exhausted());
  }
  ASSERT_EQ(table->kozyr, trump);
  for (int i = 0; i < 200 && table->pereklu4atel == mig::Phase::start; ++i) engine::advance(100);
  EXPECT_TRUE(engine::find_text("Six on Stage!")) << "trump " << *table->kozyr;
  char suit = (*table->kozyr)[1];
  EXPECT_EQ(dll::ocenit_kartu(std::string("1") + suit, *table->kozyr), 18);
}

TEST_F(TableTest, StartsFromStoredPreferencesWithTheAutomaticMinimumBet) {
  start(false, 2);
  engine::pref_set("S4_I1", "5001");
  table->reinicial();
  EXPECT_EQ(table->min_stavka, 500);
  EXPECT_EQ(table->money.s4ot_igrokov[1], 5001);
  EXPECT_FALSE(table->t_mesto_igroka_pustoe[4]);
  EXPECT_TRUE(table->t_mesto_igroka_pustoe[2]);
  EXPECT_EQ(table->dnevnoi_oborot, 50000);
  EXPECT_EQ(*engine::pref_get("MIN_ST"), "0");
}

TEST_F(TableTest, PlayerOneShortOfMoneySitsOutWithTheCaption) {
  start(false);
  table->money.s4ot_igrokov[1] = 3 * table->min_stavka - 1;
  play_hand();
  EXPECT_TRUE(table->t_sbrosil_karty[1]);
  EXPECT_TRUE(engine::find_text("Insufficient funds!"));
  EXPECT_FLOAT_EQ(table->vis.t_krug[1].alpha(), 0.3f);
  EXPECT_EQ(table->vis.foto[1].blend(), engine::BlendMode::multiply);
}

}  // namespace
}  // namespace kavra::testing
