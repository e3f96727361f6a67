// The screens a player sees at the table, driven on the virtual clock to each moment and
// saved as pictures beside the build (table-*.png) to be looked at: his bidding turn with
// the slider, a blind turn, the Kavra prompt, his card play, a round result with stars and
// the arrival scene. Each also checks what must be on screen then.
#include <gtest/gtest.h>

#include <functional>

#include "dll/cards.h"
#include "dll/seating.h"
#include "engine/display.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "pr/round.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

class Screens : public TableTest {
 protected:
  // Plays hands, answering player one by `answer` until `stop` holds; false when the
  // moment did not come within the hands allowed.
  bool run_until(const std::function<bool()>& stop, const std::function<void(mig::Hand&)>& answer,
                 int hands = 12) {
    for (int h = 0; h < hands; ++h) {
      play_hand();
      for (int i = 0; i < 1500; ++i) {
        engine::advance(100);
        if (stop()) return true;
        if (table->hand() && i % 7 == 6) answer(*table->hand());
        if (table->get_mozhno_uzhe_povtoryat()) break;
      }
    }
    return false;
  }
  static void call(mig::Hand& h) {
    if (h.awaiting() == mig::Awaiting::bid) h.player_bet(h.amount_offered());
    if (h.awaiting() == mig::Awaiting::kavra_join) h.player_join_kavra(true);
    if (h.awaiting() == mig::Awaiting::card && !h.playable_slots().empty())
      h.player_play_slot(h.playable_slots()[0]);
  }
  void save(const std::string& name) {
    engine::sdl::init_headless();
    EXPECT_TRUE(
        engine::sdl::save_screenshot(std::string(KAVRA_BINARY_DIR) + "/table-" + name + ".png"));
  }
  bool awaiting(mig::Awaiting a) { return table->hand() && table->hand()->awaiting() == a; }
};

TEST_F(Screens, HisBiddingTurnShowsButtonsAmountSliderAndClock) {
  start(false);
  ASSERT_TRUE(
      run_until([&] { return awaiting(mig::Awaiting::bid) && table->vis.slider_track; }, call));
  EXPECT_TRUE(table->vis.bet_button);
  EXPECT_TRUE(table->vis.fold_button);
  EXPECT_TRUE(table->vis.bet_amount_text);
  EXPECT_TRUE(table->vis.clock_sprite);
  engine::advance(3000);  // the clock has moved on a fifth of its face
  save("bidding-turn");
}

TEST_F(Screens, ABlindTurnOffersHisFaceDownCards) {
  start(true);
  ASSERT_TRUE(run_until(
      [&] { return awaiting(mig::Awaiting::bid) && !table->hand()->igrok_posmotrel_svoi_karty[1]; },
      call));
  EXPECT_FLOAT_EQ(table->vis.kdi[2][1].stroke_width(), 5);
  save("blind-turn");
}

TEST_F(Screens, TheKavraPromptAsksForTheJoiningFee) {
  start(false);
  table->money.s4ot_igrokov[1] = 500000;  // rich enough to be asked whatever the bank
  bool asked = run_until([&] { return awaiting(mig::Awaiting::kavra_join); }, call, 120);
  ASSERT_TRUE(asked) << "hands " << table->hands << ", kavras " << table->kavras;
  EXPECT_TRUE(table->vis.bet_button);
  EXPECT_TRUE(engine::find_text("Kavra"));
  save("kavra-prompt");
}

TEST_F(Screens, HisCardPlayFramesThePlayableCardsInGreen) {
  start(false);
  ASSERT_TRUE(run_until(
      [&] { return awaiting(mig::Awaiting::card) && !table->hand()->playable_slots().empty(); },
      call));
  int slot = table->hand()->playable_slots()[0];
  EXPECT_FLOAT_EQ(table->vis.kdi[slot][1].stroke_width(), 5);
  EXPECT_EQ(table->vis.kdi[slot][1].stroke_color(), engine::kGreen);
  save("card-play");
}

TEST_F(Screens, ARoundResultShowsTheWinnersStar) {
  start(false);
  ASSERT_TRUE(run_until(
      [&] {
        return !table->vis.text_zvyozdo4ka_nad_igrokom.empty() &&
               table->vis.kartinka_karty.size() >= 2;
      },
      call));
  EXPECT_TRUE(engine::find_text("*"));
  save("round-result");
}

TEST_F(Screens, TheArrivalSceneOpensOnRoundThreeWithABankOfTwoStakesAPlayer) {
  {
    // The seating's two draws leave no seat empty: five opponents watch round three.
    dll::RandScript full_table({10, 18});
    start(false, 6, 1'700'000'000, /*simulator=*/false);
    ASSERT_TRUE(full_table.exhausted());
  }
  play_hand();
  engine::advance(200);
  auto active = dll::vernut_t_akt_igrokov(table->t_sbrosil_karty, table->t_mesto_igroka_pustoe);
  ASSERT_EQ(active.size(), 5u);
  EXPECT_TRUE(table->t_sbrosil_karty[1]);
  EXPECT_EQ(table->money.bank, 2 * table->min_stavka * static_cast<dll::Money>(active.size()));
  EXPECT_EQ(table->vis.text_zvyozdo4ka_nad_igrokom.size(), 2u);
  // Each opponent holds one face-down card; the winner of round 2 has led his already.
  std::size_t held = 0;
  for (int seat : active) {
    auto cards = dll::polu4it_prostuyu_tablicu_kart_igroka(seat, table->tabl_kart_igrokov);
    EXPECT_LE(cards.size(), 1u);
    held += cards.size();
  }
  EXPECT_EQ(held, active.size() - 1);
  EXPECT_EQ(table->pereklu4atel, mig::Phase::start);
  engine::advance(2500);
  save("arrival");
}

}  // namespace
}  // namespace kavra::testing
