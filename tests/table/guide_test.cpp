// The guide of the first visits: each card comes once and is stored as seen, a tap or Enter
// puts it away, his clock and his table keys wait while it is up, and a table whose guide
// is off (the simulator, scripted runs, these tests by default) never shows one.
#include "mig/guide.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

using mig::Awaiting;
using mig::GuideCard;

class GuideTest : public TableTest {
 protected:
  void TearDown() override {
    engine::pref_remove(mig::kGuidePref);
    TableTest::TearDown();
  }
  // Hands follow each other as the Play poll starts them.
  void run(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 100) {
      if (table->get_mozhno_uzhe_povtoryat()) play_hand();
      engine::advance(100);
    }
  }
  // Plays on, putting away every other card, until this one is up; false when it never came.
  bool until_card(GuideCard card, std::int64_t ms = 600'000) {
    for (std::int64_t t = 0; t < ms; t += 100) {
      if (table->guide.showing() == card) return true;
      if (table->guide.is_open()) table->guide.dismiss();
      if (table->get_mozhno_uzhe_povtoryat()) play_hand();
      engine::advance(100);
    }
    return false;
  }
  Awaiting awaited() const { return table->hand() ? table->hand()->awaiting() : Awaiting::nothing; }
  static void press(const char* key) {
    engine::input_key({key, true});
    engine::input_key({key, false});
  }
};

// His first bidding turn shows the card; his clock waits under it for as long as it is up,
// his keys do nothing, and Enter puts it away, after which the clock runs its 15 s.
TEST_F(GuideTest, TheBiddingCardHoldsHisClockUntilEnter) {
  start(false);
  table->guide.enabled = true;
  play_hand();
  ASSERT_TRUE(until_card(GuideCard::bidding));
  EXPECT_TRUE(engine::find_named("guide card"));
  EXPECT_TRUE(mig::Guide::seen(GuideCard::bidding)) << "stored as it opens";
  ASSERT_EQ(awaited(), Awaiting::bid);
  engine::advance(60'000);
  EXPECT_EQ(awaited(), Awaiting::bid) << "the clock waited";
  press("f");
  EXPECT_EQ(awaited(), Awaiting::bid) << "F went to the card, not to the fold button";
  press("enter");
  EXPECT_FALSE(table->guide.is_open());
  EXPECT_FALSE(engine::find_named("guide card"));
  EXPECT_EQ(awaited(), Awaiting::bid) << "Enter put the card away and did not bet";
  engine::advance(14'800);
  EXPECT_EQ(awaited(), Awaiting::bid);
  engine::advance(400);
  EXPECT_EQ(awaited(), Awaiting::nothing) << "then his 15 seconds ran out";
}

// What the table draws after them goes under them: the recap under the card, the card under
// the way to the bonus.
TEST_F(GuideTest, TheCardAndTheRecapStayAboveWhatTheTableDrawsLater) {
  start(false);
  table->guide.enabled = true;
  play_hand();
  ASSERT_TRUE(until_card(GuideCard::bidding));
  table->end_of_hand_recap(mig::HandRecap{});
  table->show_label(3, "+100", 2000);
  engine::advance(16);
  auto top = [](std::size_t n) {
    std::vector<engine::Obj> kids = engine::stage().children();
    return std::vector<engine::Obj>(kids.end() - static_cast<long>(n), kids.end());
  };
  engine::Obj recap = engine::find_named("recap"), card = engine::find_named("guide card");
  ASSERT_TRUE(recap && card);
  EXPECT_EQ(top(2), (std::vector<engine::Obj>{recap, card}));

  table->on_bonus_wanted = [] {};
  table->show_insufficient_funds();
  table->show_label(4, "+200", 2000);
  engine::advance(16);
  EXPECT_EQ(top(3), (std::vector<engine::Obj>{recap, card, engine::find_named("bonus button")}));

  table->guide.dismiss();
  table->show_label(5, "+300", 2000);
  engine::advance(16);
  EXPECT_EQ(top(2), (std::vector<engine::Obj>{recap, engine::find_named("bonus button")}));
}

// Each card comes once: after it has been seen, no later moment of its kind and no later
// visit brings it back; the stored value holds one bit a card.
TEST_F(GuideTest, EachCardComesOnceAndStaysSeenAcrossVisits) {
  start(false);
  table->guide.enabled = true;
  play_hand();
  std::set<GuideCard> shown;
  for (std::int64_t t = 0; t < 900'000; t += 100) {
    if (auto c = table->guide.showing()) {
      EXPECT_TRUE(shown.insert(*c).second) << "card " << static_cast<int>(*c) << " came twice";
      // A tap anywhere puts it away as well as Enter does.
      ASSERT_TRUE(engine::tap_object(table->guide.object()));
      EXPECT_FALSE(table->guide.showing() == c);
    }
    // He calls and plays his first playable card, so that the hands reach their rounds.
    if (!table->guide.is_open() && awaited() == Awaiting::bid)
      table->hand()->player_bet(table->hand()->amount_offered());
    if (!table->guide.is_open() && awaited() == Awaiting::card &&
        !table->hand()->playable_slots().empty())
      table->hand()->player_play_slot(table->hand()->playable_slots().front());
    if (table->get_mozhno_uzhe_povtoryat()) play_hand();
    engine::advance(100);
  }
  EXPECT_TRUE(shown.count(GuideCard::bidding));
  EXPECT_TRUE(shown.count(GuideCard::trick_round));
  EXPECT_TRUE(shown.count(GuideCard::payout));
  long long mask = engine::pref_get_int(mig::kGuidePref).value_or(0);
  for (GuideCard c : shown) EXPECT_TRUE(mask & (1LL << static_cast<int>(c)));

  // A new visit with everything seen shows nothing.
  engine::pref_set(mig::kGuidePref, std::to_string(mig::kGuideAllSeen));
  table->udalit_vse_avatary_i_stol();
  table = std::make_unique<mig::Table>();
  table->reinicial();
  table->guide.enabled = true;
  play_hand();
  for (std::int64_t t = 0; t < 120'000; t += 100) {
    EXPECT_FALSE(table->guide.is_open());
    if (table->guide.is_open()) break;
    if (table->get_mozhno_uzhe_povtoryat()) play_hand();
    engine::advance(100);
  }
}

// The arrival at a table in progress explains itself; the Kavra prompt's card names the fee.
TEST_F(GuideTest, TheArrivalAndTheKavraPromptHaveCardsOfTheirOwn) {
  start(false, 6, 1'700'000'000, /*simulator=*/false);
  table->guide.enabled = true;
  play_hand();
  engine::advance(100);
  ASSERT_EQ(table->guide.showing(), GuideCard::arrival);
  EXPECT_TRUE(table->clock_held());
  table->guide.dismiss();
  EXPECT_FALSE(table->clock_held());
  if (until_card(GuideCard::kavra_prompt, 900'000)) {
    ASSERT_EQ(awaited(), Awaiting::kavra_join);
    int frame = table->vis.clock_sprite.sprite_frame();
    engine::advance(10'000);
    EXPECT_EQ(table->vis.clock_sprite.sprite_frame(), frame) << "his clock waits under the card";
    EXPECT_EQ(awaited(), Awaiting::kavra_join);
    std::string fee = std::to_string(table->hand()->amount_offered());
    bool named =
        !engine::find_all(
             [&](const engine::Obj& o) {
               return o.kind() == engine::Kind::text && o.text().find(fee) != std::string::npos;
             },
             table->guide.object())
             .empty();
    EXPECT_TRUE(named) << fee;
  }
}

// A table whose guide is off (the simulator's, a scripted run's) never shows a card and
// never holds his clock: he folds when his 15 seconds are up.
TEST_F(GuideTest, AGuideThatIsOffShowsNothing) {
  start(false);
  play_hand();
  for (std::int64_t t = 0; t < 120'000 && awaited() != Awaiting::bid; t += 100) run(100);
  ASSERT_EQ(awaited(), Awaiting::bid);
  EXPECT_FALSE(table->guide.is_open());
  EXPECT_FALSE(engine::pref_get(mig::kGuidePref));
  engine::advance(15'100);
  EXPECT_EQ(awaited(), Awaiting::nothing);
}

// A stored value the game did not write reads as nothing seen, never as a crash.
TEST_F(GuideTest, AStrangeStoredValueCountsAsNothingSeen) {
  for (const char* v : {"-1", "999999999999", "x", ""}) {
    engine::pref_set(mig::kGuidePref, v);
    EXPECT_FALSE(mig::Guide::seen(GuideCard::bidding)) << v;
  }
}

}  // namespace
}  // namespace kavra::testing
