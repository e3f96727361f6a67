// What a fold does to the money and the seat: the Three Sevens Award paid at the fold from
// what the bidding leaves free, an opponent short of money leaving a few seconds later
// unless the award keeps him, and a look at one's cards spreading round a blind table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dll/banks.h"
#include "dll/rand.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/mig/bidding_fixture.h"

namespace kavra::mig {
namespace {

using FoldTest = BiddingFixture;

const std::vector<dll::CardCode> kThreeSevens = {"2a", "2b", "2c"};

// The award is (table size - 1) minimum bets, taken at once, but never from the money the
// active players have bet: the split still needs it. Money, not counted bets: a blind bet
// counts twice but is in the bank once.
TEST_F(FoldTest, ThreeSevensAwardIsPaidAtTheFoldFromWhatTheBetsLeaveFree) {
  struct Stake {
    int seat;
    Money coins;
    Money counted;
  };
  struct Case {
    const char* name;
    std::vector<SeatSetup> seats;  // player one folds with three sevens
    std::vector<Stake> stakes;     // the active seats' bets
    Money bank;
    int table_size;
    Money award;
  };
  const std::vector<Case> cases = {
      {"a full table pays the whole award",
       {{1, 5000}, {2, 5000}, {3, 5000}, {4, 5000}, {5, 5000}, {6, 5000}},
       {{2, 300, 300}, {3, 300, 300}},
       600 + 600,
       6,
       500},
      // Four seats paid 400 in fees; 300, 300 and an all-in 100 are staked. The split needs
      // all 700 for its side banks, so 400 is what the bank can give.
      {"four players, stakes kept for the split",
       {{1, 5000}, {2, 5000}, {3, 0}, {4, 5000}},
       {{2, 300, 300}, {3, 100, 100}, {4, 300, 300}},
       400 + 700,
       6,
       400},
      {"an empty bank gives nothing", {{1, 5000}, {2, 5000}, {4, 5000}}, {}, 0, 6, 0},
      {"the award beyond the bank: the bank is what there is",
       {{1, 5000}, {2, 5000}, {3, 5000}},
       {},
       300,
       6,
       300},
      // Two fees and 200 paid blind, counted 400: the award of 100 is free.
      {"two seats, one blind bet", {{1, 5000}, {2, 5000}}, {{2, 200, 400}}, 200 + 200, 2, 100},
      // Six fees and blind bets of 100 and 800, counted 200 and 1600: 600 is free.
      {"six seats, two blind bets",
       {{1, 5000}, {2, 5000}, {3, 5000}, {4, 5000}, {5, 5000}, {6, 5000}},
       {{3, 800, 1600}, {6, 100, 200}},
       600 + 900,
       6,
       500},
      // Six fees and four blind calls of 100, counted 200 each: 600 is free.
      {"six seats, four blind calls",
       {{1, 5000}, {2, 5000}, {3, 5000}, {4, 5000}, {5, 5000}, {6, 5000}},
       {{2, 100, 200}, {3, 100, 200}, {5, 100, 200}, {6, 100, 200}},
       600 + 400,
       6,
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sit(c.seats, 2, c.stakes.size() && c.stakes[0].counted != c.stakes[0].coins);
    t->max_koli4_igrokov = c.table_size;
    t->money.bank = c.bank;
    for (const Stake& s : c.stakes) {
      t->t_uveli4iv6ih_stavk_igr[s.seat] = s.counted;
      h->bidding.coins_bet[s.seat] = s.coins;
      t->max_tek_stavka = std::max(t->max_tek_stavka, s.counted);
      if (s.counted != s.coins) h->bidding.byli_uzhe_stavki_vslepuyu = true;
    }
    t->posledniy_kto_uveli4il_stavku = c.stakes.empty() ? 2 : c.stakes[0].seat;
    h->karty_igroka[1] = kThreeSevens;
    Money budget = t->budzhet();
    Money before = t->money.s4ot_igrokov[1];

    t->t_sbrosil_karty[1] = true;
    h->narisovat_igrok_sbrosil_karty(1);
    EXPECT_EQ(t->money.s4ot_igrokov[1], before + c.award) << "paid in the step of the fold";
    EXPECT_EQ(t->money.bank, c.bank - c.award);
    EXPECT_EQ(engine::pref_get_int("S4_I1"), before + c.award);

    h->bidding.end_with_split();
    EXPECT_GE(t->money.bank, 0);
    for (Money side : t->money.t_bankov) EXPECT_GE(side, 0);
    EXPECT_EQ(t->budzhet(), budget);
    engine::advance(10'000);
  }
}

// Player one's clock folds him in trick round 1 with one opponent left: the round ends and
// the payout comes within a few hundred milliseconds, sooner than the award's coin.
TEST_F(FoldTest, TheAwardIsSettledBeforeAPayoutCanTakeTheBank) {
  sit({{1, 5000}, {2, 5000}}, 2);
  t->max_koli4_igrokov = 6;
  t->money.bank = 1000;
  t->money.komissia_banka = 0;
  t->pereklu4atel = mig::Phase::trick_rounds;
  h->torgi_okon4eny = true;
  h->karty_igroka[1] = kThreeSevens;
  Money budget = t->budzhet();
  engine::clear_log_for_test();

  t->t_sbrosil_karty[1] = true;
  h->narisovat_igrok_sbrosil_karty(1);
  engine::advance(200);  // poll A sees the hand over
  t->t_pobeditelei[1] = 2;
  h->end_with_payout(1);
  engine::advance(3000);

  EXPECT_EQ(t->money.s4ot_igrokov[1], 5000 + 500);
  EXPECT_EQ(t->money.s4ot_igrokov[2], 5000 + 500);
  EXPECT_NE(engine::get_log().find("И1 получил премию за три семёрки: 500"), std::string::npos);
  EXPECT_EQ(t->budzhet(), budget);
}

// An opponent who folds below three minimum bets leaves rand(1, 8) seconds later, unless
// his balance has reached three minimum bets by then (the award can do it).
TEST_F(FoldTest, AnOpponentShortOfMoneyLeavesUnlessTheAwardKeepsHim) {
  struct Case {
    const char* name;
    Money balance;
    bool three_sevens;
    bool leaves;
  };
  for (const Case& c :
       {Case{"two minimum bets", 200, false, true}, Case{"three minimum bets", 300, false, false},
        Case{"kept by the award", 200, true, false}}) {
    SCOPED_TRACE(c.name);
    sit({{1, 5000}, {2, 5000}, {3, c.balance}}, 2);
    t->max_koli4_igrokov = 6;
    t->money.bank = 600;
    if (c.three_sevens) h->karty_igroka[3] = kThreeSevens;
    Money budget = t->budzhet() + t->departed;
    {
      dll::RandScript seconds({3});
      t->t_sbrosil_karty[3] = true;
      h->narisovat_igrok_sbrosil_karty(3);
    }
    engine::advance(2999);
    EXPECT_FALSE(t->t_mesto_igroka_pustoe[3]);
    engine::advance(1);
    EXPECT_EQ(t->t_mesto_igroka_pustoe[3], c.leaves);
    EXPECT_EQ(static_cast<bool>(t->vis.foto[3]), !c.leaves);
    EXPECT_EQ(t->budzhet() + t->departed, budget);
  }
}

// With blind bets, a computer who planned to look does so at his turn; 1500 ms later every
// other active player has looked too, player one's cards turned up.
TEST_F(FoldTest, ALookAtOnesCardsSpreadsRoundTheBlindTable) {
  sit({{1, 5000}, {2, 5000}, {3, 5000}, {4, 5000}}, 2, /*blind=*/true);
  t->t_sbrosil_karty[4] = true;
  h->bidding.torgi();
  recommend({{2, 200}, {3, 200}});
  h->bidding.budet_li_igrok_smotret_svoi_katry[2] = true;
  engine::advance(2000);  // seat 2's turn: he looks instead of betting
  EXPECT_TRUE(h->igrok_posmotrel_svoi_karty[2]);
  EXPECT_FALSE(h->igrok_posmotrel_svoi_karty[3]);
  EXPECT_FALSE(h->igrok_posmotrel_svoi_karty[1]);
  engine::advance(1500);
  EXPECT_TRUE(h->igrok_posmotrel_svoi_karty[1]);
  EXPECT_TRUE(h->igrok_posmotrel_svoi_karty[3]);
  EXPECT_FALSE(h->igrok_posmotrel_svoi_karty[4]) << "a folded seat does not look";
  engine::advance(600);
  EXPECT_TRUE(engine::find_named("card i12")) << "his cards face up";
}

}  // namespace
}  // namespace kavra::mig
