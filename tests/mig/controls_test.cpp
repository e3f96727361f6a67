// Player one's controls on the table: the slider by drag, track and keys, the blind turn and
// its look at the middle card, the bet label's colour, the turn clock running out in the
// bidding and at the Kavra prompt, and the Kavra prompt's payment.
#include <gtest/gtest.h>

#include "dll/cards.h"
#include "engine/input.h"
#include "engine/log.h"
#include "mig/slider.h"
#include "pr/round.h"
#include "tests/mig/bidding_fixture.h"

namespace kavra::mig {
namespace {

using engine::TouchEvent;

class ControlsTest : public BiddingFixture {
 protected:
  // Player one's turn in round 1 with `max` to reach and `own` bet so far; seat 2 raised.
  void his_turn(Money balance, Money max, Money own, bool blind) {
    sit({{1, balance}, {2, 100000}, {3, 100000}}, 2, blind);
    for (int seat = 1; seat <= 6; ++seat) t->t_uveli4iv6ih_stavk_igr[seat] = 0;
    t->t_uveli4iv6ih_stavk_igr[1] = own;
    t->t_uveli4iv6ih_stavk_igr[2] = max;
    t->max_tek_stavka = max;
    t->posledniy_kto_uveli4il_stavku = 2;
    t->igr = 1;
    h->bidding.raund_stavok = 1;
    // A turn timer whose firings do nothing: the test plays the turns itself.
    h->bidding.timer_2 = h->scope.every(2000, 100, [](const engine::TimerTick&) {});
    ASSERT_EQ(h->bidding.oprosit_igroka(), 55);
    ASSERT_EQ(h->awaiting(), Awaiting::bid);
  }
  std::string amount() const {
    return t->vis.bet_amount_text ? t->vis.bet_amount_text.text() : "none";
  }
  void key(const char* name) { engine::input_key({name, true, false}); }
};

TEST_F(ControlsTest, ButtonsAndSliderStandWhereTheyShould) {
  his_turn(10000, 0, 0, false);
  EXPECT_EQ(t->vis.fold_button.x(), geo::cx - 625);
  EXPECT_EQ(t->vis.fold_button.y(), geo::cy + 400);
  EXPECT_EQ(t->vis.bet_button.x(), geo::cx + 560);
  EXPECT_EQ(t->vis.slider_track.x(), geo::cx + 728);
  EXPECT_EQ(t->vis.slider_knob.y(), geo::cy + 485);
  EXPECT_EQ(t->vis.bet_amount_text.x(), geo::cx + 560);
  EXPECT_EQ(t->vis.bet_amount_text.font_size(), 70);
  EXPECT_EQ(amount(), "100");  // nothing to call: the minimum bet
  EXPECT_TRUE(t->vis.clock_sprite);
}

TEST_F(ControlsTest, CallOfHisWholeBalanceShowsNoSlider) {
  his_turn(3000, 3000, 0, false);
  EXPECT_FALSE(t->vis.slider_track);
  EXPECT_FALSE(t->vis.slider_knob);
  EXPECT_EQ(amount(), "3000");
  EXPECT_EQ(t->vis.bet_button.x(), geo::cx + 625);
  EXPECT_EQ(t->vis.bet_amount_text.x(), geo::cx + 625);
}

TEST_F(ControlsTest, DraggingTheKnobMapsItsPositionAndTheTrackGivesTheTop) {
  his_turn(10000, 0, 0, false);
  Obj knob = t->vis.slider_knob;
  float x = knob.x();
  engine::input_touch(TouchEvent::Phase::began, x, 1030);  // grabbed 5 below its centre
  engine::input_touch(TouchEvent::Phase::moved, x, 1030 - 32);
  EXPECT_EQ(knob.y(), 993);  // position 33
  EXPECT_EQ(amount(), "200");
  engine::input_touch(TouchEvent::Phase::moved, x, 500);  // held at the top of the run
  EXPECT_EQ(knob.y(), 845);
  EXPECT_EQ(amount(), "5000");
  engine::input_touch(TouchEvent::Phase::moved, x, 1079);
  EXPECT_EQ(knob.y(), 1025);
  EXPECT_EQ(amount(), "100");
  engine::input_touch(TouchEvent::Phase::ended, x, 1079);
  EXPECT_FALSE(engine::focus());

  engine::touch_object(t->vis.slider_track, TouchEvent::Phase::began);
  EXPECT_EQ(amount(), "5000");
  EXPECT_EQ(knob.y(), 845);
}

TEST_F(ControlsTest, TrackTouchOffersTheWholeBalanceBelowHalfTheTurnover) {
  his_turn(3000, 200, 0, false);
  EXPECT_EQ(amount(), "200");
  engine::touch_object(t->vis.slider_track, TouchEvent::Phase::began);
  EXPECT_EQ(amount(), "3000");
}

// Every press of Up or Down changes the amount: the knob skips the positions that offer
// the amount already shown (positions 1 to 32 all offer 100 here).
TEST_F(ControlsTest, KeysMoveTheKnobAndPressTheButtons) {
  his_turn(10000, 0, 0, false);
  key("down");  // nothing lower than the call: the knob stays
  EXPECT_EQ(amount(), "100");
  key("up");
  EXPECT_EQ(t->vis.slider_knob.y(), 1026 - 33);
  EXPECT_EQ(amount(), "200");
  key("up");
  EXPECT_EQ(amount(), "300");  // position 51
  EXPECT_EQ(t->vis.slider_knob.y(), 1026 - 51);
  key("down");
  EXPECT_EQ(amount(), "200");  // back to position 50, the highest that offers 200
  EXPECT_EQ(t->vis.slider_knob.y(), 1026 - 50);
  key("enter");
  EXPECT_EQ(h->awaiting(), Awaiting::nothing);
  EXPECT_EQ(h->bidding.pending_bet, 200);
  EXPECT_FALSE(t->vis.bet_button);
  EXPECT_EQ(h->controls.keys_, 0);  // the listener went with the controls

  his_turn(10000, 0, 0, false);
  key("f");
  EXPECT_TRUE(t->t_sbrosil_karty[1]);
  EXPECT_FALSE(t->vis.fold_button);
}

// PageUp and PageDown walk five amounts, Home goes back to the call, End to the track's
// all-in; without a slider the amount stays what it is and no key changes it.
TEST_F(ControlsTest, PageHomeAndEndKeysMoveTheKnobByLargerSteps) {
  his_turn(10000, 0, 0, false);
  key("pageup");
  EXPECT_EQ(amount(), "600");  // 100 -> 200, 300, 400, 500, 600
  key("pageup");
  key("pagedown");
  EXPECT_EQ(amount(), "600");
  key("end");
  EXPECT_EQ(amount(), "5000");
  EXPECT_EQ(t->vis.slider_knob.y(), 845);
  key("home");
  EXPECT_EQ(amount(), "100");
  EXPECT_EQ(t->vis.slider_knob.y(), 1025);
  key("down");
  EXPECT_EQ(amount(), "100");

  his_turn(3000, 3000, 0, false);
  for (const char* k : {"up", "pageup", "end", "home", "down"}) {
    key(k);
    EXPECT_EQ(amount(), "3000") << k;
  }
}

// A held clock (a guide card, a question) keeps his turn; released, it runs its rest.
TEST_F(ControlsTest, AHeldClockKeepsHisTurnAndRunsOnWhenReleased) {
  his_turn(10000, 0, 0, false);
  engine::advance(5000);
  // The fixture's hand is not the table's own, so the table cannot reach its controls.
  t->hold_clock(true);
  h->controls.set_clock_paused(true);
  int frame = t->vis.clock_sprite.sprite_frame();
  engine::advance(60'000);
  EXPECT_EQ(h->awaiting(), Awaiting::bid);
  EXPECT_EQ(t->vis.clock_sprite.sprite_frame(), frame) << "the face stands still";
  key("f");
  EXPECT_EQ(h->awaiting(), Awaiting::bid) << "his keys wait for the card to go too";
  t->hold_clock(false);
  h->controls.set_clock_paused(false);
  engine::advance(9'900);
  EXPECT_EQ(h->awaiting(), Awaiting::bid);
  engine::advance(200);
  EXPECT_EQ(h->awaiting(), Awaiting::nothing);
  EXPECT_TRUE(t->t_sbrosil_karty[1]);
}

// Blind, 400 to call: he is first offered half; touching the middle card shows him the cards
// and the full call. Before looking, the knob at position 1 offers the full 400, which paid
// blind counts as 800.
TEST_F(ControlsTest, BlindTurnOffersHalfTheCallUntilHeLooks) {
  his_turn(10000, 400, 0, true);
  EXPECT_EQ(amount(), "200");
  EXPECT_EQ(t->vis.kdi[2][1].stroke_color(), engine::kGreen);
  EXPECT_EQ(t->vis.kdi[1][1].stroke_width(), 5);
  engine::touch_object(t->vis.kdi[2][1], TouchEvent::Phase::began);
  EXPECT_TRUE(h->igrok_posmotrel_svoi_karty[1]);
  EXPECT_EQ(amount(), "400");

  his_turn(10000, 400, 0, true);
  engine::touch_object(t->vis.kdi[1][1], TouchEvent::Phase::began);  // not the middle card
  EXPECT_FALSE(h->igrok_posmotrel_svoi_karty[1]);
  key("up");
  EXPECT_EQ(amount(), "400");
  key("down");
  EXPECT_EQ(amount(), "200") << "back to the half he was offered first";
  key("up");
  h->player_bet(400);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 9600);
  EXPECT_EQ(h->bidding.pending_bet, 800);
  EXPECT_TRUE(h->bidding.byli_uzhe_stavki_vslepuyu);
}

// Red marks a payment that makes his bet the highest; a call is yellow, blind ones too.
TEST_F(ControlsTest, BetLabelIsRedOnlyForARaise) {
  struct Case {
    Money max, own;
    bool blind;
    Money pay, counted;
    bool red;
  };
  const Case cases[] = {
      {200, 0, false, 300, 300, true},   {200, 0, false, 200, 200, false},
      {400, 200, false, 300, 300, true},  // 500 against 400, though 300 is below the highest bet
      {300, 0, true, 150, 300, false},    // completes a blind call
      {300, 0, true, 300, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pay);
    his_turn(10000, c.max, c.own, c.blind);
    h->player_bet(c.pay);
    EXPECT_EQ(t->money.s4ot_igrokov[1], 10000 - c.pay);
    EXPECT_EQ(h->bidding.pending_bet, c.counted);
    EXPECT_EQ(t->vis.text_stavki_igroka[1].text(), "+" + std::to_string(c.pay));
    EXPECT_EQ(t->vis.text_stavki_igroka[1].fill_color(), c.red ? engine::kRed : engine::kYellow);
  }
}

TEST_F(ControlsTest, BlindHalfOfAnOddCallIsRoundedUpAndCountsAsTheCall) {
  his_turn(10000, 301, 0, true);
  EXPECT_EQ(amount(), "151");
  h->player_bet(151);
  EXPECT_EQ(h->bidding.pending_bet, 301);
  EXPECT_EQ(t->vis.text_stavki_igroka[1].fill_color(), engine::kYellow);
}

TEST_F(ControlsTest, NoPressWithinFifteenSecondsFoldsHimInTheBidding) {
  his_turn(10000, 200, 0, false);
  engine::advance(14900);
  EXPECT_FALSE(t->t_sbrosil_karty[1]);
  EXPECT_TRUE(t->vis.clock_sprite);
  engine::advance(100);
  EXPECT_TRUE(t->t_sbrosil_karty[1]);
  EXPECT_EQ(h->awaiting(), Awaiting::nothing);
  EXPECT_FALSE(t->vis.fold_button);
  EXPECT_FALSE(t->vis.clock_sprite);
  EXPECT_NE(engine::get_log().find("Истечение таймера!"), std::string::npos);
}

TEST_F(ControlsTest, PressStopsTheClock) {
  his_turn(10000, 200, 0, false);
  engine::advance(5000);
  h->player_bet(200);
  EXPECT_TRUE(t->round().get_ostanovit_4asy());
  engine::advance(100);
  EXPECT_FALSE(t->vis.clock_sprite);
  engine::advance(10000);
  EXPECT_FALSE(t->t_sbrosil_karty[1]);
}

// In a trick round the clock alone runs: running out folds him; a card played (the round
// sets the stop flag) ends the wait without a fold.
TEST_F(ControlsTest, CardTurnClockFoldsOnlyWhenItRunsOut) {
  for (bool plays : {false, true}) {
    SCOPED_TRACE(plays);
    sit({{1, 10000}, {2, 10000}, {3, 10000}}, 2);
    t->pereklu4atel = mig::Phase::trick_rounds;
    h->controls.awaiting_ = Awaiting::card;
    t->round().set_ostanovit_4asy(false);
    h->controls.pokazat_4asy();
    EXPECT_NE(h->controls.keys_, 0);
    engine::advance(7000);
    if (plays) t->round().set_ostanovit_4asy(true);
    engine::advance(8000);
    EXPECT_EQ(t->t_sbrosil_karty[1], !plays);
    EXPECT_EQ(h->awaiting(), Awaiting::nothing);
    EXPECT_FALSE(t->vis.clock_sprite);
    EXPECT_EQ(h->controls.keys_, 0);
  }
}

class KavraPromptTest : public ControlsTest {
 protected:
  void prompt(Money fee) {
    sit({{1, 5000}, {2, 100000}, {3, 100000}}, 2);
    t->pereklu4atel = mig::Phase::start;
    t->kozyr.reset();
    t->tabl_kart_igrokov.clear();
    h->karty_igroka = {};
    h->koloda = dll::peremeshat_karty();
    t->money.bank = 2000;
    h->controls.show_kavra_prompt(fee);
    ASSERT_EQ(h->awaiting(), Awaiting::kavra_join);
  }
};

TEST_F(KavraPromptTest, ShowsTheFeeWithoutSlider) {
  prompt(1000);
  EXPECT_EQ(amount(), "1000");
  EXPECT_EQ(h->amount_offered(), 1000);
  EXPECT_FALSE(t->vis.slider_track);
  EXPECT_EQ(t->vis.bet_button.x(), geo::cx + 560);
  EXPECT_TRUE(t->vis.clock_sprite);
}

TEST_F(KavraPromptTest, JoiningPaysTheFeeAndDeals) {
  prompt(1000);
  h->player_join_kavra(true);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 4000);
  EXPECT_EQ(t->money.bank, 3000);
  EXPECT_FALSE(t->t_sbrosil_karty[1]);
  EXPECT_TRUE(t->kozyr.has_value());
  EXPECT_EQ(h->awaiting(), Awaiting::nothing);
  EXPECT_FALSE(t->vis.bet_button);
  EXPECT_EQ(t->vis.text_stavki_igroka[1].text(), "+1000");
}

TEST_F(KavraPromptTest, NoPressWithinFifteenSecondsPassesAndDeals) {
  prompt(1000);
  engine::advance(14999);
  EXPECT_EQ(h->awaiting(), Awaiting::kavra_join);
  engine::advance(1);
  EXPECT_TRUE(t->t_sbrosil_karty[1]);
  EXPECT_EQ(t->money.s4ot_igrokov[1], 5000);
  EXPECT_TRUE(t->kozyr.has_value());
  EXPECT_EQ(t->vis.text_stavki_igroka[1].text(), "I pass");
  engine::advance(1000);
  EXPECT_FALSE(t->vis.text_stavki_igroka[1]);
}

}  // namespace
}  // namespace kavra::mig
