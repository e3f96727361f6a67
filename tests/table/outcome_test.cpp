// How a hand ends: a winner after two round wins, a Kavra after three different winners,
// the joining fees of the Kavra that follows, and the step after the bidding.
#include <gtest/gtest.h>

#include "dll/rand.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

class Outcome : public TableTest {
 protected:
  // A table of six in its trick rounds: every seat has put 200 into a bank of 1200.
  void in_rounds() {
    start(false);
    for (int s = 1; s <= 6; ++s) {
      table->t_mesto_igroka_pustoe[s] = false;
      table->t_sbrosil_karty[s] = false;
      table->money.s4ot_igrokov[s] = 10000;
      table->t_id_igroka[s] = s;
    }
    table->min_stavka = 100;
    table->money.komissia_banka = 100;
    table->money.bank = 1200;
    table->pereklu4atel = mig::Phase::trick_rounds;
    table->set_mozhno_uzhe_povtoryat(false);  // a hand is under way
    hand = std::make_unique<mig::Hand>(*table);
  }
  dll::Money total() const { return table->budzhet(); }
  std::unique_ptr<mig::Hand> hand;
  void TearDown() override {
    hand.reset();
    TableTest::TearDown();
  }
};

struct Ending {
  dll::Winners winners;
  int polled_after_round;  // 2: poll B decides; 3: poll C decides
  int paid_seat;           // 0: a Kavra
};

class Endings : public Outcome, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, TheRightSeatIsPaidOrTheBankIsKept) {
  const Ending e = GetParam();
  in_rounds();
  dll::Money before = total();
  table->t_pobeditelei = e.winners;
  engine::clear_log_for_test();
  if (e.polled_after_round == 2)
    hand->watch_round_end(2);
  else
    hand->watch_last_round_end();
  engine::advance(1000);
  if (e.paid_seat) {
    EXPECT_EQ(table->payouts, 1);
    EXPECT_EQ(table->money.s4ot_igrokov[e.paid_seat], 10000 + 1200 - 100);
    EXPECT_EQ(table->money.pribyl_casino, 100);
    std::string log = engine::get_log();
    auto first = log.find("ПрибыльК: 100");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("ПрибыльК: ", first + 1), std::string::npos) << "written once";
    EXPECT_FALSE(table->is_kavra);
    EXPECT_FALSE(table->get_mozhno_uzhe_povtoryat());
    engine::advance(2500);
    EXPECT_TRUE(table->get_mozhno_uzhe_povtoryat());
    EXPECT_EQ(table->money.bank, 0);
  } else {
    EXPECT_EQ(table->kavras, 1);
    EXPECT_TRUE(table->is_kavra);
    EXPECT_EQ(table->money.bank, 1200);
    EXPECT_TRUE(table->get_mozhno_uzhe_povtoryat());
    EXPECT_EQ(table->t_pobeditelei, e.winners);
  }
  EXPECT_EQ(total(), before);
}

INSTANTIATE_TEST_SUITE_P(Winners, Endings,
                         ::testing::Values(Ending{{0, 2, 2, 0}, 2, 2}, Ending{{0, 2, 4, 2}, 3, 2},
                                           Ending{{0, 3, 5, 3}, 3, 3}, Ending{{0, 1, 4, 6}, 3, 0}));

TEST_F(Outcome, KavraJoiningFeesAreTheWholeOrHalfTheStakes) {
  in_rounds();
  table->is_kavra = true;
  table->pereklu4atel = mig::Phase::start;
  table->money.bank = 1000;
  table->money.t_bankov = {300};
  table->t_pobeditelei = {0, 1, 4, 6};
  // Seat 2 played the last hand to its end; seats 3 and 5 had folded.
  table->t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = std::vector<int>{1, 2, 4, 6};
  dll::Money before = total();
  {
    dll::RandScript nobody_passes({1, 1, 1});
    hand->sbor_deneg_dlya_prisoedineniya();
  }
  engine::advance(2000);
  EXPECT_EQ(table->money.s4ot_igrokov[2], 10000 - 650);
  EXPECT_EQ(table->money.s4ot_igrokov[3], 10000 - 1300);
  EXPECT_EQ(table->money.s4ot_igrokov[5], 10000 - 1300);
  EXPECT_EQ(table->money.bank, 1000 + 650 + 1300 + 1300);
  EXPECT_EQ(total(), before);
  // Player one won a round: he plays without being asked, and the deal has begun.
  EXPECT_TRUE(table->kozyr);
}

TEST_F(Outcome, AnOddTotalGivesTheLowerHalfAndALoserWhoCannotPayPlaysNot) {
  in_rounds();
  table->is_kavra = true;
  table->pereklu4atel = mig::Phase::start;
  table->money.bank = 1301;
  table->money.t_bankov = {};
  table->t_pobeditelei = {0, 1, 4, 6};
  table->t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = std::vector<int>{1, 2, 3, 4, 5, 6};
  table->money.s4ot_igrokov[3] = 650 + 300;  // exactly the fee and three minimum bets: not enough
  {
    dll::RandScript nobody_passes({1, 1, 1});
    hand->sbor_deneg_dlya_prisoedineniya();
  }
  engine::advance(2000);
  EXPECT_EQ(table->money.s4ot_igrokov[2], 10000 - 650);
  EXPECT_EQ(table->money.s4ot_igrokov[3], 950);
  EXPECT_TRUE(table->t_sbrosil_karty[3]);
}

TEST_F(Outcome, AfterTheBiddingTwoPlayersPayNoCommissionAndASecondCallDoesNothing) {
  in_rounds();
  for (int s = 3; s <= 6; ++s) table->t_sbrosil_karty[s] = true;
  table->t_uveli4iv6ih_stavk_igr[1] = 200;
  table->t_uveli4iv6ih_stavk_igr[2] = 200;
  table->kozyr = "5c";
  table->pereklu4atel = mig::Phase::bidding_over;
  hand->torgi_zaver6ilis();
  EXPECT_EQ(table->pereklu4atel, mig::Phase::trick_rounds);
  EXPECT_EQ(table->money.komissia_banka, 0);
  table->t_pobeditelei[1] = 2;  // as if round 1 had been published
  hand->torgi_zaver6ilis();
  EXPECT_EQ(table->t_pobeditelei[1], 2);
  EXPECT_EQ(table->pereklu4atel, mig::Phase::trick_rounds);
}

TEST_F(Outcome, OnePlayerLeftAfterTheBiddingTakesTheWholeBank) {
  in_rounds();
  for (int s = 2; s <= 6; ++s) table->t_sbrosil_karty[s] = true;
  table->t_uveli4iv6ih_stavk_igr[1] = 300;
  table->pereklu4atel = mig::Phase::bidding_over;
  dll::Money before = total();
  hand->torgi_zaver6ilis();
  EXPECT_EQ(table->t_pobeditelei[1], 1);
  EXPECT_EQ(table->money.s4ot_igrokov[1], 10000 + 1200);
  EXPECT_EQ(total(), before);
}

}  // namespace
}  // namespace kavra::testing
