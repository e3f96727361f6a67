// What is at stake, on the table: the bank's amount stands beside the pile for the whole
// hand, money handed back gets a caption that stays, and every hand ends with a recap that
// stands until the next deal and comes back on a tap of its button.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

class RecapTest : public TableTest {
 protected:
  void step() {
    if (table->get_mozhno_uzhe_povtoryat()) play_hand();
    engine::advance(100);
  }
  // The label follows the coins: while one flies it may still show the amount before it.
  bool bank_shown() const {
    engine::Obj label = engine::find_named("bank amount");
    if (!label) return false;
    for (const engine::Obj& coin : table->vis.moneta)
      if (coin && coin.visible()) return true;
    for (const engine::Obj& o : label.children())
      if (o.text() == std::to_string(table->money.bank)) return true;
    return false;
  }
};

// From the first fee to the payout the bank's amount never leaves the screen, whatever it
// holds; once a hand has ended its recap stands until the next deal starts.
TEST_F(RecapTest, TheBankStaysInSightAndTheRecapUntilTheNextDeal) {
  start(false);
  play_hand();
  int payouts = 0, checked = 0;
  for (int i = 0; i < 6000 && payouts < 2; ++i) {
    step();
    bool running = table->pereklu4atel == mig::Phase::bidding ||
                   table->pereklu4atel == mig::Phase::trick_rounds;
    if (running && table->money.bank > 0 && table->payouts == payouts) {
      ++checked;
      ASSERT_TRUE(bank_shown()) << "bank " << table->money.bank << " at step " << i;
    }
    if (table->payouts > payouts) {
      payouts = table->payouts;
      ASSERT_TRUE(table->last_recap);
      EXPECT_TRUE(engine::find_named("recap"));
      EXPECT_TRUE(engine::find_named("last hand button"));
      // It stands through the clearing and the next hand's fees, and goes with the deal.
      while (table->pereklu4atel == mig::Phase::trick_rounds) step();
      for (int j = 0; j < 40 && !table->kozyr; ++j) {
        step();
        ASSERT_TRUE(engine::find_named("recap")) << "gone before the deal, step " << j;
      }
      for (int j = 0; j < 40 && engine::find_named("recap"); ++j) step();
      EXPECT_FALSE(engine::find_named("recap")) << "the deal took it away";
    }
  }
  EXPECT_EQ(payouts, 2);
  EXPECT_GT(checked, 50);

  // The button shows the last hand's recap again, and hides it on a second tap.
  engine::Obj button = engine::find_named("last hand button");
  ASSERT_TRUE(button);
  ASSERT_TRUE(engine::tap_object(button.children().front()));
  EXPECT_TRUE(engine::find_named("recap"));
  ASSERT_TRUE(engine::tap_object(button.children().front()));
  EXPECT_FALSE(engine::find_named("recap"));
}

// A stake that nobody matched comes back with a caption that is still there after the
// moment the bet labels go.
TEST_F(RecapTest, AnUnmatchedStakeComesBackWithACaptionThatStays) {
  start(false);
  table->money.bank = 0;
  table->show_note(1, mig::Table::Note::unmatched_back, 2600);
  engine::Obj note = engine::find_named("note 1");
  ASSERT_TRUE(note);
  EXPECT_EQ(note.text(), "+2600 back: nobody matched the raise");
  engine::advance(3900);
  EXPECT_TRUE(note.exists());
  engine::advance(200);
  EXPECT_FALSE(note.exists());
}

// The bank won gets a caption at the winner's seat once the bank has landed there, and it
// is still there after the table has been cleared and the next hand has begun.
TEST_F(RecapTest, TheBankWonGetsACaptionThatOutlivesTheClearing) {
  start(false);
  play_hand();
  for (int i = 0; i < 6000 && table->payouts == 0; ++i) step();
  ASSERT_EQ(table->payouts, 1);
  ASSERT_TRUE(table->last_recap);
  int winner = table->last_recap->winner;
  for (int i = 0; i < 21; ++i) step();
  engine::Obj note = engine::find_named("note " + std::to_string(winner));
  ASSERT_TRUE(note);
  EXPECT_EQ(note.text(), "+" + std::to_string(table->last_recap->won) + " won");
  for (int i = 0; i < 15; ++i) step();
  EXPECT_GE(table->hands, 2) << "the next hand has begun";
  EXPECT_TRUE(note.exists());
}

}  // namespace
}  // namespace kavra::testing
