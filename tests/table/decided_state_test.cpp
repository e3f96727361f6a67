// State never waits for a picture: a payment is stored before its coin lands, phase 4 comes
// at its time though the trump card is taken off the table, and the table's caption goes
// after its time though the hand that showed it has ended.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

TEST_F(TableTest, PlayerOnesEntryFeeIsStoredBeforeItsCoinLands) {
  start(false);
  play_hand();
  engine::advance(1000);  // the fees are taken; the coins are in flight for 500 ms
  dll::Money balance = table->money.s4ot_igrokov[1];
  ASSERT_FALSE(table->t_sbrosil_karty[1]);
  EXPECT_EQ(balance, 5000 - table->min_stavka);
  EXPECT_EQ(engine::pref_get_int("S4_I1"), balance);
}

TEST_F(TableTest, PhaseFourComesEvenWhenTheTrumpCardIsTakenOff) {
  start(false);
  play_hand();
  bool removed = false;
  for (int i = 0; i < 600 && table->pereklu4atel == mig::Phase::start; ++i) {
    engine::advance(50);
    if (!removed && table->vis.big_trump) {
      table->vis.big_trump.remove();  // its flights now end silently
      removed = true;
    }
  }
  EXPECT_TRUE(removed);
  EXPECT_EQ(table->pereklu4atel, mig::Phase::trump_laid);
}

TEST_F(TableTest, TheTableNumberGoesAfterItsTimeWhenANewHandStarts) {
  start(false, /*table_size=*/2);
  play_hand();
  engine::Obj caption;
  for (engine::Obj o :
       engine::find_all([](const engine::Obj& x) { return x.name() == "top caption"; }))
    caption = o;
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption.text().rfind("Table #", 0), 0u);
  engine::advance(1000);
  play_hand();  // the next hand starts, ending the first
  engine::advance(999);
  EXPECT_TRUE(caption);
  engine::advance(1);
  EXPECT_FALSE(caption);
}

}  // namespace
}  // namespace kavra::testing
