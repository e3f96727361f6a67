// The bidding's turn sequence and its ends: a fold-out with no split, a blind opener's
// counted bet, an all-in player one passed over while others raise, all bets equal at his
// turn, his pending bet booked exactly once, and the turn light after his fold.
#include <gtest/gtest.h>

#include <vector>

#include "dll/rand.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "tests/mig/bidding_fixture.h"

namespace kavra::mig {
namespace {

using BiddingTest = BiddingFixture;

// Seat 2 opens with 200, seat 3 folds, player one folds: one player is left, and the bidding
// ends at the next turn step with no split; the after-bidding step names him the winner.
TEST_F(BiddingTest, EverybodyButOneFoldsEndsAtTheNextTurnStepWithoutSplit) {
  sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2);
  Money budget = t->budzhet();
  h->bidding.torgi();
  recommend({{2, 200}, {3, -1}});

  engine::advance(2000);  // seat 2 raises
  EXPECT_EQ(bet(2), 200);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 2);
  EXPECT_EQ(t->vis.text_stavki_igroka[2].fill_color(), engine::kRed);
  engine::advance(2000);  // seat 3 folds
  EXPECT_TRUE(t->t_sbrosil_karty[3]);
  engine::advance(600);  // the forced switch hands player one the controls
  ASSERT_EQ(h->awaiting(), Awaiting::bid);
  h->player_fold();
  // The turn timer was paused with 1400 ms to go and resumes 500 ms after the press.
  engine::advance(1899);
  EXPECT_EQ(t->pereklu4atel, mig::Phase::bidding);
  engine::advance(1);
  EXPECT_EQ(t->pereklu4atel, mig::Phase::trick_rounds);
  EXPECT_EQ(t->t_pobeditelei[1], 2);
  EXPECT_TRUE(t->money.t_bankov.empty());
  EXPECT_EQ(bet(2), 200);  // a split would have handed his unmatched stake back
  EXPECT_EQ(t->budzhet(), budget);
}

TEST_F(BiddingTest, BlindComputerOpensWithTheMinimumCountedTwice) {
  sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2, /*blind=*/true);
  h->bidding.torgi();
  recommend({{2, 3000}, {3, 3000}});
  engine::advance(2000);
  EXPECT_EQ(t->money.s4ot_igrokov[2], 10000 - 100);
  EXPECT_EQ(t->money.bank, 100);
  EXPECT_EQ(bet(2), 200);
  EXPECT_EQ(t->max_tek_stavka, 200);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 2);
  EXPECT_TRUE(h->bidding.byli_uzhe_stavki_vslepuyu);
  EXPECT_EQ(t->vis.text_stavki_igroka[2].text(), "+100");
}

// Player one can pay only 300 of a 4000 call; the computers go on raising. His payment
// enters his bet once, his later turns are passed over, and the split gives him a side
// bank of his level.
TEST_F(BiddingTest, AllInPlayerOneIsPassedOverWhileTwoComputersRaise) {
  sit({{1, 300}, {2, 100000}, {3, 100000}}, 2);
  Money budget = t->budzhet();
  h->bidding.torgi();
  recommend({{2, 2000}, {3, 4000}});
  engine::advance(4600);
  ASSERT_EQ(h->awaiting(), Awaiting::bid);
  EXPECT_EQ(h->amount_offered(), 300);
  EXPECT_FALSE(t->vis.slider_knob);  // nothing to choose: the button stakes it all
  h->player_bet(300);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 0);
  recommend({{2, 8000}, {3, 16000}});

  for (int i = 0; i < 100 && t->pereklu4atel < mig::Phase::bidding_over; ++i) {
    engine::advance(100);
    ASSERT_NE(h->awaiting(), Awaiting::bid) << "asked again";
  }
  EXPECT_GE(t->pereklu4atel, mig::Phase::bidding_over);
  // Side bank 1 holds his level from all three; the two who went on agree on the rest.
  EXPECT_EQ(t->money.t_bankov, (std::vector<Money>{900, 31400}));
  EXPECT_EQ(t->money.spisok_sredstv_v_bankah.at({1, 1}), 300);
  EXPECT_EQ(t->money.bank, 0);
  EXPECT_EQ(bet(1), 0);  // all of his stake went into side bank 1
  EXPECT_EQ(t->budzhet(), budget);
}

// A bet of 300 waits as the pending bet until the next turn step, enters his bet there once,
// and stays once through every later step, until the turn comes back to him as last raiser.
TEST_F(BiddingTest, PendingBetIsAppliedExactlyOnceAtTheNextTurnStep) {
  sit({{1, 10000}, {2, 100000}, {3, 100000}}, 1);
  h->bidding.torgi();  // player one opens: his controls are up at once
  recommend({{2, 300}, {3, 300}});
  ASSERT_EQ(h->awaiting(), Awaiting::bid);
  EXPECT_EQ(h->amount_offered(), 100);
  h->player_bet(300);
  EXPECT_EQ(h->bidding.pending_bet, 300);
  EXPECT_EQ(bet(1), 0);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 9700);

  dll::RandScript calls({1, 1});  // both anti-bluff checks leave the call as it is
  engine::advance(2499);
  EXPECT_EQ(bet(1), 0);
  engine::advance(1);
  EXPECT_EQ(bet(1), 300);
  EXPECT_EQ(t->max_tek_stavka, 300);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 1);
  EXPECT_FALSE(h->bidding.pending_bet);

  for (int i = 0; i < 100 && t->pereklu4atel < mig::Phase::bidding_over; ++i) {
    engine::advance(100);
    ASSERT_NE(h->awaiting(), Awaiting::bid) << "asked again";
    EXPECT_EQ(bet(1), 300);
  }
  EXPECT_GE(t->pereklu4atel, mig::Phase::bidding_over);
  EXPECT_EQ(bet(1), 300);
  EXPECT_EQ(bet(2), 300);
  EXPECT_EQ(bet(3), 300);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 9700);
}

// At player one's turn every bet of a player with money equals the highest bet: from round
// 2 on that ends the bidding without showing him anything; in round 1 he is still asked.
TEST_F(BiddingTest, AllBetsEqualAtHisTurnEndFromRoundTwo) {
  for (int round : {1, 2}) {
    SCOPED_TRACE(round);
    sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2);
    for (int seat = 1; seat <= 6; ++seat) t->t_uveli4iv6ih_stavk_igr[seat] = 0;
    for (int seat : {1, 2, 3}) t->t_uveli4iv6ih_stavk_igr[seat] = 400;
    t->max_tek_stavka = 400;
    t->posledniy_kto_uveli4il_stavku = 3;
    t->money.bank = 1200;
    t->igr = 3;
    h->bidding.obra6eniya = 1;
    h->bidding.raund_stavok = round;
    int sounds = engine::sound_play_count("kolokol4ik");
    h->bidding.turn_step();
    if (round == 1) {
      EXPECT_EQ(h->awaiting(), Awaiting::bid);
      EXPECT_EQ(t->pereklu4atel, mig::Phase::bidding);
    } else {
      EXPECT_EQ(h->awaiting(), Awaiting::nothing);
      EXPECT_FALSE(t->vis.bet_button);
      EXPECT_EQ(engine::sound_play_count("kolokol4ik"), sounds);
      EXPECT_TRUE(h->torgi_okon4eny);
      EXPECT_EQ(t->pereklu4atel, mig::Phase::trick_rounds);
    }
  }
}

// His fold lights the next player, unless that player is the last raiser, whose turn ends
// the bidding anyway.
TEST_F(BiddingTest, FoldLightsTheNextPlayerUnlessHeIsTheLastRaiser) {
  struct Case {
    Money seat3;
    int last_raiser;
    float stroke;
  };
  for (Case c : {Case{200, 2, 0.0f}, Case{400, 3, 10.0f}}) {
    SCOPED_TRACE(c.last_raiser);
    sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2);
    h->bidding.torgi();
    recommend({{2, 200}, {3, c.seat3}});
    engine::advance(4600);
    ASSERT_EQ(h->awaiting(), Awaiting::bid);
    EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, c.last_raiser);
    EXPECT_EQ(t->vis.foto[2].stroke_width(), 0.0f);
    h->player_fold();
    engine::advance(600);
    EXPECT_EQ(t->vis.foto[2].stroke_width(), c.stroke);
  }
}

// A computer who needs a blind call of an odd gap pays half of it rounded up, and that
// counts as the call: no raise by one counted coin, no short stake.
TEST_F(BiddingTest, BlindCallOfAnOddGapIsRoundedUpAndCountsAsACall) {
  sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2, /*blind=*/true);
  for (int seat = 1; seat <= 6; ++seat) t->t_uveli4iv6ih_stavk_igr[seat] = 0;
  t->t_uveli4iv6ih_stavk_igr[3] = 301;  // an all-in of an odd balance, say
  t->max_tek_stavka = 301;
  t->posledniy_kto_uveli4il_stavku = 3;
  t->money.bank = 301;
  h->igrok_posmotrel_svoi_karty[3] = true;
  h->bidding.r_stavka[2] = 151;  // "pay exactly the blind view"
  h->bidding.budet_li_igrok_smotret_svoi_katry = {};
  t->igr = 1;
  h->bidding.obra6eniya = 2;
  h->bidding.raund_stavok = 1;
  dll::RandScript no_look({0});  // his chance to plan a look: no
  h->bidding.turn_step();
  EXPECT_EQ(t->igr, 2);
  EXPECT_EQ(t->money.s4ot_igrokov[2], 10000 - 151);
  EXPECT_EQ(bet(2), 301);
  EXPECT_EQ(t->max_tek_stavka, 301);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 3);
  EXPECT_EQ(t->vis.text_stavki_igroka[2].fill_color(), engine::kYellow);
}

// Two computers outbid each other without end while player one calls: when the turn timer
// has fired its 100 times, the bidding closes with the split instead of stalling.
TEST_F(BiddingTest, TurnTimerRunningOutEndsTheBiddingWithTheSplit) {
  sit({{1, 10'000'000}, {2, 10'000'000}, {3, 10'000'000}}, 2);
  Money budget = t->budzhet();
  h->bidding.torgi();
  recommend({{2, 100}, {3, 200}});
  for (int i = 0; i < 5000 && t->pereklu4atel < mig::Phase::bidding_over; ++i) {
    h->bidding.r_stavka[2] = h->bidding.r_stavka[3] = t->max_tek_stavka + 100;
    if (h->awaiting() == Awaiting::bid) h->player_bet(h->amount_offered());
    engine::advance(100);
  }
  EXPECT_GE(t->pereklu4atel, mig::Phase::bidding_over);
  EXPECT_EQ(h->bidding.timer_2.count(), 100);
  EXPECT_FALSE(h->bidding.pending_bet);
  EXPECT_NE(engine::get_log().find("Торги исчерпали число ходов"), std::string::npos);
  EXPECT_EQ(t->budzhet(), budget);
}

TEST_F(BiddingTest, NobodyWithMoneyAtTheStartSkipsTheBidding) {
  sit({{1, 0}, {2, 0}, {3, 0}}, 2);
  t->money.bank = 900;
  t->is_kavra = true;
  t->t_pobeditelei = {0, 2, 3, 1};
  h->bidding.torgi();
  EXPECT_EQ(t->pereklu4atel, mig::Phase::bidding_over);
  EXPECT_TRUE(h->torgi_okon4eny);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 1);  // the third round's winner
  engine::advance(999);
  EXPECT_EQ(t->pereklu4atel, mig::Phase::bidding_over);
  engine::advance(1);
  EXPECT_EQ(t->pereklu4atel, mig::Phase::trick_rounds);
}

TEST_F(BiddingTest, FewerThanTwoWithMoneySkipTheBiddingAtOnce) {
  sit({{1, 0}, {2, 5000}, {3, 0}}, 2);
  t->money.bank = 300;
  h->bidding.torgi();
  EXPECT_EQ(t->pereklu4atel, mig::Phase::trick_rounds);
  EXPECT_EQ(t->posledniy_kto_uveli4il_stavku, 2);
  for (int seat : {1, 2, 3}) EXPECT_EQ(t->t_uveli4iv6ih_stavk_igr[seat], 0) << seat;
}

}  // namespace
}  // namespace kavra::mig
