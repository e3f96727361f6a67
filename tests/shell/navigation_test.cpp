// Start-up and the way through every screen and back, by taps, the back key and the arrow.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "main/table_visit.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "tests/shell/shell_fixture.h"

namespace kavra::testing {
namespace {

using dll::Text3;
using dll::tr;
using main::ScreenKind;
namespace t = main::texts;

int screen_groups_on_stage(const main::Shell& s) {
  int n = 0;
  for (auto& child : engine::stage().children())
    if (s.screen() && child == s.screen()->group()) ++n;
  return n;
}

TEST_F(ShellTest, StartUpShowsTheMainMenuOverTheBackgroundWithTheArrow) {
  start_app();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_TRUE(engine::find_text("Kavra card game"));
  EXPECT_TRUE(engine::find_text("Play"));
  EXPECT_TRUE(engine::find_text("Settings"));
  EXPECT_TRUE(engine::find_text("Help"));
  ASSERT_TRUE(shell->m_back_g);
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 1);
  ASSERT_TRUE(shell->strelka);
  EXPECT_FLOAT_EQ(shell->strelka.y(), engine::kCanvasH / 2);
  EXPECT_EQ(online->fetches, 1);
  engine::advance(5000);
  EXPECT_EQ(online->downloads, 1);
}

// The first frame waits for the menu's backdrop, so its decode is asked for first, before
// the online layer starts or any of the menu is built, and at the size the menu draws it.
TEST_F(ShellTest, StartUpAsksForTheMenuBackdropBeforeAnythingElse) {
  struct Asked {
    engine::ImageSource source;
    float w = 0, h = 0;
    int fetches = 0;
    bool menu_built = false;
  };
  std::vector<Asked> asked;
  engine::set_picture_prefetcher([&](const engine::ImageSource& src, float w, float h) {
    asked.push_back({src, w, h, online ? online->fetches : -1,
                     static_cast<bool>(engine::find_named("menu background"))});
  });
  start_app();
  engine::set_picture_prefetcher({});
  ASSERT_FALSE(asked.empty());
  ASSERT_TRUE(shell->m_back_g);
  EXPECT_EQ(asked[0].source, shell->m_back_g.fill_image());
  EXPECT_FLOAT_EQ(asked[0].w, shell->m_back_g.width());
  EXPECT_FLOAT_EQ(asked[0].h, shell->m_back_g.height());
  EXPECT_EQ(asked[0].fetches, 0);
  EXPECT_FALSE(asked[0].menu_built);
}

TEST_F(ShellTest, TheInstallationIdIsMadeOnceAndKept) {
  start_app();
  auto id = engine::pref_get("rnd_id_sost");
  ASSERT_TRUE(id);
  EXPECT_GE(id->size(), 2u);
  EXPECT_LE(id->size(), 10u);
  EXPECT_EQ(id->find_first_not_of("0123456789"), std::string::npos);
  engine::advance(3000);
  start_app();
  EXPECT_EQ(engine::pref_get("rnd_id_sost"), id);
}

TEST_F(ShellTest, TapsAndTheBackKeyGoThroughEveryHelpScreenAndBack) {
  start_app();
  struct Step {
    const Text3* tap;  // nothing: the back key
    ScreenKind then;
  };
  const Step steps[] = {
      {&t::kHelp, ScreenKind::help}, {&t::kRulesTitle, ScreenKind::rules},
      {nullptr, ScreenKind::help},   {&t::kTopUpTitle, ScreenKind::topup},
      {nullptr, ScreenKind::help},   {&t::kFeedbackTitle, ScreenKind::feedback},
      {nullptr, ScreenKind::help},   {&t::kStatisticsTitle, ScreenKind::statistics},
      {nullptr, ScreenKind::help},   {nullptr, ScreenKind::menu},
  };
  for (const Step& s : steps) {
    if (s.tap)
      ASSERT_TRUE(tap_text(*s.tap)) << tr(*s.tap, 0);
    else
      back();
    engine::advance(100);
    ASSERT_TRUE(showing(s.then)) << static_cast<int>(s.then);
    EXPECT_EQ(screen_groups_on_stage(*shell), 1);
  }
  // Every screen closed removed its texts: only the menu's are left.
  EXPECT_FALSE(engine::find_text(tr(t::kHelpTitle, 0)));
  EXPECT_FALSE(engine::find_text(tr(t::kBonusCaption, 0)));
}

TEST_F(ShellTest, TheArrowGoesBackLikeTheKeyAndStandsWhereEachScreenWantsIt) {
  start_app();
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kRulesTitle));
  EXPECT_FLOAT_EQ(shell->strelka.y(), 100);
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 0.5f);
  ASSERT_TRUE(touch_named("back arrow"));
  EXPECT_TRUE(showing(ScreenKind::help));
  EXPECT_FLOAT_EQ(shell->strelka.y(), engine::kCanvasH / 2);
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 1);
  ASSERT_TRUE(tap_text(t::kFeedbackTitle));
  EXPECT_FLOAT_EQ(shell->strelka.y(), 110);
  ASSERT_TRUE(touch_named("back arrow"));
  ASSERT_TRUE(touch_named("back arrow"));
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FALSE(engine::exit_requested());
}

TEST_F(ShellTest, OnTheMainMenuTheKeyIsLeftToThePlatformAndTheArrowLeaves) {
  start_app();
  bool reached_platform = false;
  int below = engine::add_key_listener([&](const engine::KeyEvent& e) {
    reached_platform |= e.name == "back";
    return false;
  });
  // Listeners added later are asked first: let the shell's stand above this one.
  start_app();
  back();
  EXPECT_TRUE(reached_platform);
  EXPECT_FALSE(engine::exit_requested());
  ASSERT_TRUE(touch_named("back arrow"));
  EXPECT_TRUE(engine::exit_requested());
  engine::remove_key_listener(below);
}

TEST_F(ShellTest, TheMenuWorksWithArrowsAndEnter) {
  start_app();
  press("down");
  press("down");
  press("down");
  EXPECT_EQ(shell->screen_as<main::MainMenu>()->chosen(), 2);
  press("enter");
  EXPECT_TRUE(showing(ScreenKind::help));
  press("up");  // from the end: Statistics, then the feedback above it
  press("up");
  press("enter");
  EXPECT_TRUE(showing(ScreenKind::feedback));
}

TEST_F(ShellTest, SoundsClickOncePerStep) {
  start_app();
  int before = engine::sound_play_count("pereklyu4atel");
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kRulesTitle));
  back();
  back();
  EXPECT_EQ(engine::sound_play_count("pereklyu4atel") - before, 4);
}

// The table ------------------------------------------------------------------------------

class TableVisitTest : public ShellTest {
 protected:
  void play() {
    ASSERT_TRUE(tap_text(t::kPlay));
    EXPECT_EQ(engine::find_text("Play").fill_color(), engine::kRed);
    engine::advance(300);
    ASSERT_TRUE(shell->igra_aktivna);
    ASSERT_TRUE(shell->visit());
  }
  // Back at the table, and Leave when it asks first because his stake is in the bank.
  void leave() {
    back();
    if (shell->asking_to_leave()) {
      ASSERT_TRUE(touch_named("alert button 2"));
    }
  }
  dll::Money stake() { return shell->visit()->table().stake_of_player_one; }
  // Plays on until player one has coins in the bank of a hand under way.
  void until_his_stake_is_in_the_bank() {
    for (int i = 0; i < 3000 && stake() == 0; ++i) engine::advance(100);
    ASSERT_GT(stake(), 0);
  }
};

TEST_F(TableVisitTest, PlayReplacesTheMenuWithTheTableAndKeepsTheArrow) {
  engine::pref_set("S4_I1", "5000");
  start_app();
  play();
  EXPECT_FALSE(shell->screen());
  EXPECT_FALSE(engine::find_text("Kavra card game"));
  EXPECT_FALSE(shell->m_back_g);
  EXPECT_TRUE(shell->strelka);
  engine::advance(20000);
  EXPECT_TRUE(shell->strelka) << "the hands keep the back arrow";
  EXPECT_TRUE(engine::find_named("table"));
}

// Both pictures lie centred under the canvas at the backdrop's size, so a window of any
// shape from 4:3 to 21:9 shows them in its margins.
TEST_F(TableVisitTest, TheMenuAndTheTableLieOnBackdropsCentredOnTheCanvas) {
  start_app();
  for (const char* name : {"menu background", "table"}) {
    if (std::string(name) == "table") play();
    engine::advance(3000);
    engine::Obj o = engine::find_named(name);
    ASSERT_TRUE(o) << name;
    EXPECT_EQ(o.width(), engine::kBackdropW) << name;
    EXPECT_EQ(o.height(), engine::kBackdropH) << name;
    EXPECT_EQ(o.x(), engine::kCanvasW / 2) << name;
    EXPECT_EQ(o.y(), engine::kCanvasH / 2) << name;
  }
}

TEST_F(TableVisitTest, EscapeAtTheTableLeadsBackToTheMenuWithTheStoredBalance) {
  engine::pref_set("S4_I1", "5000");
  start_app();
  play();
  engine::advance(60000);  // hands are being played: fees, bets, payouts
  // Leave while money stands in the bank.
  for (int i = 0; i < 600 && shell->visit()->table().money.bank == 0; ++i) engine::advance(100);
  ASSERT_GT(shell->visit()->table().money.bank, 0);
  std::int64_t stored = balance();
  leave();
  EXPECT_FALSE(shell->igra_aktivna);
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FALSE(engine::find_named("table"));
  EXPECT_EQ(engine::timers_alive(), 0u) << "the table's timers were all cancelled";
  EXPECT_EQ(engine::transitions_alive(), 0u);
  EXPECT_EQ(balance(), stored) << "nothing is refunded";
  EXPECT_FALSE(engine::exit_requested());
  EXPECT_FLOAT_EQ(shell->strelka.alpha(), 1);
  engine::advance(60000);
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_EQ(balance(), stored);
  // A second visit starts a fresh table.
  play();
  EXPECT_EQ(shell->visit()->table().otigrannyh_igr, 0);
}

// "How to play" in the help menu makes every card unseen again and seats him at a table,
// where the first one comes at once, even in a run that started without the guide.
TEST_F(TableVisitTest, HowToPlayReplaysTheGuideAtATable) {
  engine::pref_set(mig::kGuidePref, std::to_string(mig::kGuideAllSeen));
  start_app();
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kHowToPlay));
  EXPECT_EQ(engine::pref_get(mig::kGuidePref), "0");
  engine::advance(300);
  ASSERT_TRUE(shell->igra_aktivna);
  EXPECT_TRUE(shell->visit()->table().guide.enabled);
  engine::advance(200);
  EXPECT_EQ(shell->visit()->table().guide.showing(), mig::GuideCard::arrival);
  // Escape is still back under a card: nothing of his is in the bank yet.
  back();
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::menu));
}

// Without the guide (scripted runs), a table never shows a card.
TEST_F(TableVisitTest, ARunWithoutTheGuideShowsNoCard) {
  start_app();
  play();
  EXPECT_FALSE(shell->visit()->table().guide.enabled);
  engine::advance(60'000);
  EXPECT_FALSE(engine::find_named("guide card"));
}

// Escape with his coins in the bank asks first, naming them; every harmless answer (Escape
// again, Enter, the Stay button) keeps him at the table, and only Leave leaves.
TEST_F(TableVisitTest, LeavingWithHisStakeInTheBankAsksFirst) {
  engine::pref_set("S4_I1", "5000");
  start_app();
  play();
  until_his_stake_is_in_the_bank();
  dll::Money at_stake = stake();
  back();
  ASSERT_TRUE(shell->asking_to_leave());
  EXPECT_TRUE(engine::find_text("Leave the table?"));
  EXPECT_TRUE(engine::find_text("Your " + std::to_string(at_stake) + " in the bank will be lost."));
  EXPECT_TRUE(engine::find_text("Stay"));
  EXPECT_TRUE(engine::find_text("Leave"));
  for (int answer = 0; answer < 3; ++answer) {
    if (!shell->asking_to_leave()) back();
    ASSERT_TRUE(shell->asking_to_leave()) << answer;
    if (answer == 0) press("back");
    if (answer == 1) press("enter");
    if (answer == 2) {
      ASSERT_TRUE(touch_named("alert button 1"));
    }
    EXPECT_FALSE(shell->asking_to_leave()) << answer;
    EXPECT_TRUE(shell->igra_aktivna) << answer;
    EXPECT_TRUE(shell->visit()) << answer;
  }
  until_his_stake_is_in_the_bank();
  std::int64_t stored = balance();
  back();
  ASSERT_TRUE(touch_named("alert button 2"));
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_EQ(balance(), stored) << "the stake stays lost";
}

// With nothing of his in the bank (the arrival scene seats him out) back leaves at once.
TEST_F(TableVisitTest, WithNothingInTheBankBackLeavesAtOnce) {
  start_app();
  play();
  ASSERT_EQ(stake(), 0);
  back();
  EXPECT_FALSE(shell->asking_to_leave());
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::menu));
}

// Backspace is a key of its own: at the table it never leaves, whatever is in the bank.
TEST_F(TableVisitTest, BackspaceNeverLeavesTheTable) {
  start_app();
  play();
  press("backspace");
  EXPECT_TRUE(shell->visit());
  until_his_stake_is_in_the_bank();
  press("backspace");
  EXPECT_TRUE(shell->visit());
  EXPECT_FALSE(shell->asking_to_leave());
}

// While the question is up his turn clock waits: he cannot lose his turn by reading it.
TEST_F(TableVisitTest, HisClockWaitsWhileTheQuestionIsUp) {
  engine::pref_set("S4_I1", "5000");
  start_app();
  play();
  auto awaited = [&] {
    mig::Hand* h = shell->visit()->table().hand();
    return h ? h->awaiting() : mig::Awaiting::nothing;
  };
  for (int i = 0; i < 6000 && awaited() != mig::Awaiting::bid; ++i) engine::advance(100);
  ASSERT_EQ(awaited(), mig::Awaiting::bid);
  engine::advance(5000);
  back();
  ASSERT_TRUE(shell->asking_to_leave());
  engine::advance(30'000);
  EXPECT_EQ(awaited(), mig::Awaiting::bid) << "the clock waited";
  press("back");  // Stay
  engine::advance(9'000);
  EXPECT_EQ(awaited(), mig::Awaiting::bid) << "ten seconds were left";
  engine::advance(2'000);
  EXPECT_NE(awaited(), mig::Awaiting::bid) << "then time ran out";
  EXPECT_TRUE(shell->visit()->table().t_sbrosil_karty[1]);
}

// F1 shows the keys wherever he is: the menus' keys in a menu, the table's at the table,
// where his clock waits until the list is closed; Enter or Escape closes it as any message.
TEST_F(TableVisitTest, F1ShowsTheKeysOfThePlaceHeIsIn) {
  start_app();
  press("f1");
  EXPECT_TRUE(engine::find_text("Keys"));
  auto on_screen = [](const std::string& part) {
    return !engine::find_all([&](const engine::Obj& o) {
              return o.kind() == engine::Kind::text && o.text().find(part) != std::string::npos;
            }).empty();
  };
  EXPECT_TRUE(on_screen("Escape or Backspace"));
  press("enter");
  EXPECT_FALSE(engine::alert_showing());
  EXPECT_TRUE(showing(ScreenKind::menu));

  play();
  press("f1");
  EXPECT_TRUE(on_screen("play your first"));
  EXPECT_TRUE(shell->visit()->table().clock_held());
  press("back");
  EXPECT_FALSE(engine::alert_showing());
  EXPECT_FALSE(shell->visit()->table().clock_held());
  EXPECT_TRUE(shell->visit()) << "Escape closed the list, not the table";
}

// Whatever the table was doing (dealing, flying coins, bidding, playing a round, paying),
// nothing of it runs after leaving.
TEST_F(TableVisitTest, LeavingAtAnyMomentLeavesNothingRunning) {
  start_app();
  for (std::int64_t at = 300; at < 40'000; at += 1700) {
    play();
    engine::advance(at);
    leave();
    ASSERT_TRUE(showing(ScreenKind::menu)) << at;
    EXPECT_EQ(engine::transitions_alive(), 0u) << at;
    engine::advance(20'000);
    // A seat's turn light may blink out its last half-seconds on a removed picture; the
    // polls without end, the hand's steps and the rounds are gone.
    EXPECT_EQ(engine::timers_alive(), 0u) << at;
    EXPECT_TRUE(showing(ScreenKind::menu)) << at;
    EXPECT_FALSE(engine::find_named("table")) << at;
  }
}

TEST_F(TableVisitTest, LeavingBeforeTwoHundredSecondsGoesStraightToTheMenu) {
  start_app();
  play();
  engine::advance(199'000);
  leave();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FALSE(engine::pref_get("LOY"));
}

TEST_F(TableVisitTest, LeavingAfterTwoHundredSecondsAsksForARatingWithTheArrowHidden) {
  start_app();
  play();
  engine::advance(201'000);
  leave();
  EXPECT_TRUE(showing(ScreenKind::rating));
  EXPECT_FLOAT_EQ(shell->strelka.alpha(), 0);
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 0.5f);
  EXPECT_FALSE(touch_named("back arrow") && !showing(ScreenKind::rating))
      << "the hidden arrow does nothing";
  back();
  EXPECT_EQ(engine::pref_get("LOY"), "0");
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FLOAT_EQ(shell->strelka.alpha(), 1);
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 1);
}

TEST_F(TableVisitTest, AnAdvertisementSeenLatelyOrARatingGivenSkipsTheRating) {
  engine::pref_set("VPR", std::to_string(kStart + 100));
  start_app();
  play();
  engine::advance(250'000);  // 150 s after the advertisement
  leave();
  EXPECT_TRUE(showing(ScreenKind::menu));

  engine::pref_set("LOY", "4");
  engine::pref_remove("VPR");
  next_ads = true;
  start_app();
  online->second.interstitial = true;
  play();
  engine::advance(250'000);
  leave();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_EQ(online->second.interstitials_shown, 1);
  EXPECT_EQ(engine::pref_get_int("VPR"), engine::unix_seconds());
  EXPECT_EQ(engine::pref_get("KPR"), "0");
}

TEST_F(TableVisitTest, ReturningFromTheBackgroundEndsTheVisit) {
  start_app();
  play();
  engine::advance(10000);
  engine::system_event("applicationResume");
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 1);
  // In a menu it keeps the screen open.
  ASSERT_TRUE(tap_text(t::kHelp));
  shell->onSystemEvent("applicationResume");
  EXPECT_TRUE(showing(ScreenKind::help));
}

TEST_F(ShellTest, ReturningFromTheBackgroundShowsALoadedInterstitialOnceRated) {
  next_ads = true;
  start_app();
  online->first.interstitial = true;
  engine::system_event("applicationResume");
  EXPECT_EQ(online->first.interstitials_shown, 0) << "never rated";
  engine::pref_set("LOY", "5");
  engine::system_event("applicationResume");
  EXPECT_EQ(online->first.interstitials_shown, 1);
  EXPECT_EQ(engine::pref_get("KPR"), "0");
  EXPECT_TRUE(showing(ScreenKind::menu));
}

// Counted from the moment he is out of coins: one tap under "Insufficient funds!" leaves
// the table for the top-up, one collects the bonus, one takes him back to a table, where
// he is dealt in with it.
TEST_F(TableVisitTest, TheWayBackFromNoCoinsIsThreeTaps) {
  engine::pref_set("S4_I1", "0");
  start_app();
  EXPECT_EQ(engine::find_named("balance").text(), "0") << "the menu shows his balance";
  play();
  for (int i = 0; i < 600 && !engine::find_text("Insufficient funds!"); ++i) engine::advance(100);
  ASSERT_TRUE(engine::find_text("Insufficient funds!"));
  engine::Obj way = engine::find_text("Not enough coins: get the bonus");
  ASSERT_TRUE(way);
  ASSERT_TRUE(engine::tap_object(way));  // 1
  engine::advance(0);
  EXPECT_FALSE(shell->visit());
  ASSERT_TRUE(showing(ScreenKind::topup));
  ASSERT_TRUE(engine::tap_object(engine::find_named("bonus button")));  // 2
  EXPECT_EQ(balance(), 2000);
  ASSERT_TRUE(touch_named("Back to the table"));  // 3
  engine::advance(300);
  ASSERT_TRUE(shell->igra_aktivna);
  EXPECT_EQ(shell->visit()->table().get_s4ot_1_igroka(), 2000);
  for (int i = 0; i < 1200 && stake() == 0; ++i) engine::advance(100);
  EXPECT_GT(stake(), 0) << "he is dealt in with the bonus";
  EXPECT_FALSE(engine::find_text("Not enough coins: get the bonus"));
}

// A guide card up at that moment does not cost a tap: the way stands above it.
TEST_F(TableVisitTest, TheWayToTheBonusIsOneTapEvenUnderAGuideCard) {
  engine::pref_set("S4_I1", "0");
  with_guide = true;
  start_app();
  play();
  engine::advance(300);
  ASSERT_TRUE(shell->visit()->table().guide.is_open());
  engine::Obj way = engine::find_text("Not enough coins: get the bonus");
  ASSERT_TRUE(way);
  ASSERT_TRUE(engine::tap_object(way));
  engine::advance(0);
  EXPECT_FALSE(shell->visit());
  EXPECT_TRUE(showing(ScreenKind::topup));
}

// Only a table that cannot take him offers the way; a top-up opened from the help menu
// has no way back to a table of its own.
TEST_F(TableVisitTest, TheWayToTheBonusShowsOnlyWhenHeCannotPay) {
  engine::pref_set("S4_I1", "5000");
  start_app();
  play();
  engine::advance(500);
  EXPECT_FALSE(engine::find_text("Not enough coins: get the bonus"));
  leave();
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kTopUpTitle));
  EXPECT_FALSE(engine::find_text("Back to the table"));
}

TEST_F(TableVisitTest, APlayerAtNoCoinsFindsTheBonusFromTheMenu) {
  engine::pref_set("S4_I1", "0");
  start_app();
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kTopUpTitle));
  ASSERT_TRUE(engine::tap_object(engine::find_named("bonus")));
  EXPECT_EQ(balance(), 2000);
  back();
  back();
  play();
  EXPECT_EQ(shell->visit()->table().get_s4ot_1_igroka(), 2000);
}

// Errors ---------------------------------------------------------------------------------

TEST_F(ShellTest, AnUnhandledErrorIsLoggedAndMailedOnlyFromTheLatestVersion) {
  start_app();
  int code = engine::version_code().value_or(0);
  struct Case {
    std::optional<int> pdv;
    bool mailed;
  };
  for (Case c : {Case{std::nullopt, true}, Case{code, true}, Case{code + 1, false}}) {
    if (c.pdv)
      engine::pref_set("PDV", std::to_string(*c.pdv));
    else
      engine::pref_remove("PDV");
    online->mails.clear();
    shell->myUnhandledErrorListener("boom");
    EXPECT_NE(engine::get_log().find("СЛОВИЛИ ОШИБКУ: boom"), std::string::npos);
    ASSERT_EQ(online->mails.size(), c.mailed ? 1u : 0u) << c.pdv.value_or(-1);
    if (c.mailed) {
      EXPECT_EQ(online->mails[0].subject, "Перехвачена ошибка");
      EXPECT_FALSE(online->mails[0].notify);
    }
  }
}

TEST_F(ShellTest, AnExceptionEscapingACallbackIsCaughtLoggedAndMailed) {
  start_app();
  engine::timer_after(10, [] { throw std::runtime_error("a broken step"); });
  engine::advance(10);
  EXPECT_NE(engine::get_log().find("СЛОВИЛИ ОШИБКУ: a broken step"), std::string::npos);
  ASSERT_EQ(online->mails.size(), 1u);
  EXPECT_EQ(online->mails[0].subject, "Перехвачена ошибка");
  // The game goes on: the menu still answers.
  ASSERT_TRUE(tap_text(t::kHelp));
  EXPECT_TRUE(showing(ScreenKind::help));
}

TEST_F(ShellTest, InTheSimulatorErrorsAreLoggedButNotMailed) {
  engine::RuntimeOptions o = engine::runtime_options();
  o.simulator = true;
  engine::runtime_start(o);
  start_app();
  shell->myUnhandledErrorListener("");
  EXPECT_NE(engine::get_log().find("СЛОВИЛИ ОШИБКУ: _"), std::string::npos);
  EXPECT_TRUE(online->mails.empty());
}

}  // namespace
}  // namespace kavra::testing
