// The Statistics screen: the stored figures in their rows, and a reset that asks first.
#include <gtest/gtest.h>

#include "mig/statistics.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/alert_text.h"

namespace kavra::testing {
namespace {

namespace t = main::texts;

// Drives the Statistics screen inside a running shell and reads back its row strings. Each test
// stores a record before the app starts, so the screen has figures to read when it opens. One test
// compares the rows in three languages; the other taps through the menu, cancels a reset and then
// confirms one, checking the store and the rows after each answer. Virtual time moves forward
// after taps so that screens and alerts can open or close.
class StatisticsScreenTest : public ShellTest {
 protected:
  main::StatisticsScreen* open_statistics() {
    start_app();
    EXPECT_TRUE(tap_text(t::kHelp));
    engine::advance(100);
    EXPECT_TRUE(tap_text(t::kStatisticsTitle));
    engine::advance(100);
    return shell->screen_as<main::StatisticsScreen>();
  }
  // The eight figures the tests store, in the same order and as the rows print them; change this
  // list and both stored records together.
  static std::vector<std::string> stored() {
    return {"7", "4", "3000", "1200", "900", "2", "3", "1"};
  }
};

TEST_F(StatisticsScreenTest, TheRowsShowTheStoredFiguresInEveryLanguage) {
  mig::store_statistics({7, 4, 3000, 1200, 900, 2, 3, 1});
  for (int lang = 0; lang < 3; ++lang) {
    // Set before start_app(), which builds a new shell but leaves the preferences alone, so each
    // pass starts in its own language.
    engine::pref_set("UI_LANG", std::to_string(lang));
    start_app();
    shell->showStatistics();
    auto* screen = shell->screen_as<main::StatisticsScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->shown_values(), stored());
    EXPECT_TRUE(engine::find_text(dll::tr(t::kBiggestWin, lang)));
    EXPECT_TRUE(engine::find_text(dll::tr(t::kCurrentStreak, lang)));
  }
}

TEST_F(StatisticsScreenTest, ResetAsksAndOnlyResetClearsTheFigures) {
  mig::store_statistics({7, 4, 3000, 1200, 900, 2, 3, 1});
  auto* screen = open_statistics();
  ASSERT_TRUE(screen);

  ASSERT_TRUE(engine::tap_object(engine::find_named("reset statistics")));
  engine::advance(100);
  ASSERT_TRUE(engine::alert_showing());
  EXPECT_TRUE(alert_says(t::kResetQuestion));
  ASSERT_TRUE(touch_named("alert button 1"));  // "Cancel"
  engine::advance(100);
  EXPECT_FALSE(engine::alert_showing());
  EXPECT_EQ(screen->shown_values(), stored());
  EXPECT_EQ(mig::read_statistics().hands_played, 7);

  // A second question, once the first was cancelled; "Reset" clears what is stored.
  ASSERT_TRUE(engine::tap_object(engine::find_named("reset statistics")));
  engine::advance(100);
  ASSERT_TRUE(engine::alert_showing());
  ASSERT_TRUE(touch_named("alert button 2"));
  engine::advance(100);
  EXPECT_EQ(mig::read_statistics(), mig::Statistics{});
  // Read through the pointer taken before the alerts, so the open screen must refresh its own
  // rows: eight of them, each "0".
  EXPECT_EQ(screen->shown_values(), std::vector<std::string>(8, "0"));

  back();
  engine::advance(100);
  EXPECT_TRUE(showing(main::ScreenKind::help));
}

}  // namespace
}  // namespace kavra::testing
