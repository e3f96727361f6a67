// The top-up: the bonus and its count-up, and the rewarded row against fake services.
#include <gtest/gtest.h>

#include "dll/stored_numbers.h"
#include "main/shell_formulas.h"
#include "tests/shell/shell_fixture.h"

namespace kavra::testing {
namespace {

using main::ScreenKind;
namespace t = main::texts;

// Checks the bonus arithmetic on plain numbers, then the top-up screen on the virtual clock. The
// screen tests seed DIB, S4_I1 or a fake service, open the screen through the menu and help, act,
// and advance time so that count-ups and refreshes run. start_app() makes a new FakeOnline, so a
// phase the screen should find on opening is set after that call and before open_topup().
TEST(Bonus, GrowsOneCoinPerThreeSecondsUpToTheCap) {
  const std::int64_t now = 1'700'000'000;
  struct Case {
    std::optional<std::int64_t> dib;
    std::int64_t bonus;
  };
  // Elapsed seconds are divided by three and rounded down: 2 s gives 0, 5999 s gives 1999, and
  // 6000 s reaches the cap of 2000. With no stored time the whole 2000 is due.
  const Case cases[] = {
      {std::nullopt, 2000}, {now, 0},           {now - 2, 0},       {now - 3, 1},
      {now - 600, 200},     {now - 5999, 1999}, {now - 6000, 2000}, {now - 100000, 2000},
      {now + 1, 0},         {now + 100000, 0},  // a clock set back gives nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(main::uznat_razmer_bonusov(c.dib, now), c.bonus) << (c.dib ? now - *c.dib : -1);
}

TEST(Bonus, CountsUpInTwentyTenOrFiveSteps) {
  struct Case {
    std::int64_t amount;
    int steps;
    std::int64_t part;
  };
  // Amounts from 20 up take 20 steps, 10 to 19 take 10, and smaller ones 5. The part is the amount
  // divided by the steps, rounded down, so 19 gives 1 and 3 gives 0; the remainder is left for the
  // last step.
  const Case cases[] = {{2000, 20, 100}, {1000, 20, 50}, {20, 20, 1}, {19, 10, 1}, {15, 10, 1},
                        {10, 10, 1},     {9, 5, 1},      {3, 5, 0},   {0, 5, 0}};
  for (const Case& c : cases) {
    main::CountUp plan = main::count_up_plan(c.amount);
    EXPECT_EQ(plan.steps, c.steps) << c.amount;
    EXPECT_EQ(plan.part, c.part) << c.amount;
  }
}

class TopUpTest : public ShellTest {
 protected:
  // Keeps a shell that is already running, so a test can call start_app() first and prepare the
  // services. Going back to the menu each time lets a test open the screen twice; the reference
  // belongs to the shell, so use the one from the latest call.
  main::TopUpScreen& open_topup() {
    if (!shell) start_app();
    shell->menu_create();
    EXPECT_TRUE(tap_text(t::kHelp));
    EXPECT_TRUE(tap_text(t::kTopUpTitle));
    return *shell->screen_as<main::TopUpScreen>();
  }
  // Gives a missing object a readable value, so a comparison fails with "(none)" in its message.
  static std::string label(const engine::Obj& o) { return o ? o.text() : "(none)"; }
};

TEST_F(TopUpTest, TheFirstCollectionAddsTheWholeBonusCountingUpInTwentySteps) {
  auto& s = open_topup();
  EXPECT_EQ(balance(), 5000) << "written when absent";
  EXPECT_EQ(label(s.bonus_label()), "2000");
  s.zabrat_bonusy();
  EXPECT_EQ(balance(), 7000) << "stored before it is shown";
  EXPECT_EQ(engine::pref_get_int("DIB"), engine::unix_seconds());
  EXPECT_EQ(label(s.bonus_label()), "0");
  EXPECT_EQ(label(s.balance_label()), "5000");
  std::vector<std::string> shown;
  // One step runs every 100 ms and adds 2000 / 20 = 100, so index 18, the nineteenth step, reads
  // 5000 + 1900 = 6900.
  for (int i = 0; i < 20; ++i) {
    engine::advance(100);
    shown.push_back(label(s.balance_label()));
  }
  EXPECT_EQ(shown.front(), "5100");
  EXPECT_EQ(shown[18], "6900");
  EXPECT_EQ(shown.back(), "7000");
  engine::advance(3000);
  // Five seconds have passed since the collection, enough for one new coin; the label reads 0 or 1
  // depending on when it last refreshed.
  EXPECT_TRUE(label(s.bonus_label()) == "0" || label(s.bonus_label()) == "1");
}

TEST_F(TopUpTest, SixHundredSecondsAfterACollectionTheBonusIsTwoHundred) {
  engine::pref_set("DIB", std::to_string(kStart - 600));
  engine::pref_set("S4_I1", "100");
  auto& s = open_topup();
  EXPECT_EQ(s.bonus(), 200);
  s.zabrat_bonusy();
  // Long enough for all 20 steps of 100 ms; 200 coins on top of 100 make 300.
  engine::advance(2000);
  EXPECT_EQ(label(s.balance_label()), "300");
}

TEST_F(TopUpTest, ACountUpByFifteenTakesTenSteps) {
  // 45 s / 3 gives 15 coins, hence ten steps of 1. Nine steps reach 9 and the last jumps to the
  // full 15.
  engine::pref_set("DIB", std::to_string(kStart - 45));
  engine::pref_set("S4_I1", "0");
  auto& s = open_topup();
  ASSERT_EQ(s.bonus(), 15);
  s.zabrat_bonusy();
  std::vector<std::string> shown;
  for (int i = 0; i < 10; ++i) {
    engine::advance(100);
    shown.push_back(label(s.balance_label()));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "15"}));
}

TEST_F(TopUpTest, ATapAtZeroStillRestartsTheAccrual) {
  engine::pref_set("DIB", std::to_string(kStart));
  auto& s = open_topup();
  engine::advance(30'000);
  s.zabrat_bonusy();  // the label read 0 until the refresh
  EXPECT_EQ(engine::pref_get_int("DIB"), engine::unix_seconds());
}

TEST_F(TopUpTest, LeavingDuringTheCountUpLosesNothing) {
  auto& s = open_topup();
  s.zabrat_bonusy();
  // Only three of the twenty steps have run when the screen is left. The balance was stored at the
  // tap, so the rest of the animation carries no money.
  engine::advance(300);
  back();
  EXPECT_TRUE(showing(ScreenKind::help));
  engine::advance(5000);
  EXPECT_EQ(balance(), 7000);
}

// Near the balance's bound the bonus and a rewarded view fill it up to the bound and no
// further: the game never stores a balance its next start would call damaged.
TEST_F(TopUpTest, CreditsNearTheBoundStopAtIt) {
  dll::declare_stored_numbers();
  next_ads = true;
  start_app();
  online->first.phase_ = "init";
  // Leaves room for 1000, so the 2000 bonus can be credited only in part.
  engine::pref_set("S4_I1", std::to_string(dll::kMaxBalance - 1000));
  auto& s = open_topup();
  s.zabrat_bonusy();
  EXPECT_EQ(balance(), dll::kMaxBalance);
  // Without a stored collection time the full 2000 is due again, which gives a second credit to
  // try at the bound.
  engine::pref_remove("DIB");
  engine::advance(3000);  // the label's refresh reads the whole bonus again
  ASSERT_EQ(s.bonus(), 2000);
  s.zabrat_bonusy();
  EXPECT_EQ(balance(), dll::kMaxBalance) << "a second tap loses nothing either";
  online->first.rewarded = true;
  engine::advance(500);
  ASSERT_TRUE(engine::tap_object(s.reward_label()));
  online->first.phase_ = "reward";
  engine::advance(500);
  EXPECT_EQ(balance(), dll::kMaxBalance);
  engine::advance(3000);
  EXPECT_EQ(label(s.balance_label()), std::to_string(dll::kMaxBalance));
  // Writes the full balance out as preference text and parses it back: a value equal to the bound
  // must still be accepted.
  EXPECT_TRUE(engine::parse_prefs_text(
      engine::prefs_text({{"rnd_id_sost", "1"}, {"S4_I1", std::to_string(balance())}})));
  // The rules live outside the fixture and TearDown() does not reset them, so they are cleared
  // here for later tests.
  engine::prefs_rules({});
}

TEST_F(TopUpTest, WithoutAdvertisingTheRowIsNotAvailable) {
  auto& s = open_topup();
  // Ten seconds let the screen refresh repeatedly; with first_ads() and second_ads() both null the
  // row must stay as it is, with nothing listening for a tap.
  engine::advance(10'000);
  EXPECT_EQ(label(s.reward_label()), "Not available");
  EXPECT_FALSE(s.reward_label().has_listeners());
}

TEST_F(TopUpTest, ARewardedViewPaysAThousandAndThreeFillTheWindow) {
  next_ads = true;
  start_app();
  online->first.phase_ = "init";
  engine::pref_set("S4_I1", "0");
  auto& s = open_topup();
  // FakeAds::load_rewarded() only counts calls, so this phase was written through set_phase() by
  // the code under test.
  EXPECT_EQ(online->first.phase_, "loading");
  EXPECT_EQ(label(s.reward_label()), "Loading");
  for (int view = 1; view <= 3; ++view) {
    // show_rewarded() clears this flag, so each round has to load an ad again.
    online->first.rewarded = true;
    engine::advance(500);
    ASSERT_EQ(label(s.reward_label()), "1000") << view;
    ASSERT_TRUE(engine::tap_object(s.reward_label()));
    EXPECT_EQ(online->first.rewarded_shown, view);
    // The view is counted as soon as the ad is shown; the coins come only after the phase turns to
    // "reward".
    EXPECT_EQ(s.views(), view);
    online->first.phase_ = "reward";
    engine::advance(500);
    EXPECT_EQ(balance(), 1000 * view);
    EXPECT_EQ(online->first.phase_, "paid");
    EXPECT_EQ(engine::pref_get_int("KPR"), view);
  }
  // An ad is ready, so only the limit of three views can keep the row closed.
  online->first.rewarded = true;
  engine::advance(2000);
  EXPECT_EQ(label(s.reward_label()), "Not available") << "three views fill the window";

  engine::advance(301'000);  // the window ends 300 s after the last reward
  auto& again = open_topup();
  EXPECT_EQ(again.views(), 0);
  engine::advance(500);
  EXPECT_EQ(label(again.reward_label()), "1000");
}

TEST_F(TopUpTest, AServiceNotYetUpIsAskedAgainUntilItIs) {
  next_ads = true;
  start_app();
  auto& s = open_topup();
  EXPECT_EQ(label(s.reward_label()), "Not available");
  // The screen stays open while the service is down and must pick it up within 500 ms of "init",
  // asking for exactly one load.
  engine::advance(2000);
  online->first.phase_ = "init";
  engine::advance(500);
  EXPECT_EQ(online->first.phase_, "loading");
  EXPECT_EQ(online->first.rewarded_loads, 1);
  EXPECT_EQ(label(s.reward_label()), "Loading");
}

TEST_F(TopUpTest, InRussiaTheSecondServiceLoadsAtOnce) {
  next_ads = true;
  start_app();
  online->second.phase_ = "init";
  engine::pref_set("GOS", "RU");
  open_topup();
  EXPECT_EQ(online->second.rewarded_loads, 1);
  engine::pref_set("GOS", "DE");
  // Puts the phase back so the second opening starts as the first did. Outside RU the count is
  // still 1 right after opening and reaches 2 only once time has passed.
  online->second.phase_ = "init";
  open_topup();
  EXPECT_EQ(online->second.rewarded_loads, 1);
  engine::advance(6000);
  EXPECT_EQ(online->second.rewarded_loads, 2);
}

}  // namespace
}  // namespace kavra::testing
