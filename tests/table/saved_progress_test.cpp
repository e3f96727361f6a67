// The player hears about his saved progress: a save that fails shows one alert in his
// language over the table and keeps the old file; progress that cannot be read is told
// at start, and a stored number outside what the table can carry is never taken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dll/stored_numbers.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/widgets/widgets.h"
#include "main/save_notices.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "tests/support/headless.h"

namespace kavra::testing {
namespace {

namespace fs = std::filesystem;

class SavedProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavra-saves-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::RuntimeOptions o = asset_runtime_options();
    o.simulator = true;
    o.data_dir = dir_;
    engine::runtime_start(o);
    dll::declare_stored_numbers();
    main::tell_player_about_saves(false);
  }
  void TearDown() override {
    engine::prefs_fail_writes_for_test("");
    engine::cancel_all_timers_and_transitions();
    if (table) table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_stop();
    engine::prefs_on_problem({});
    engine::prefs_close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int alerts_titled(const std::string& title) {
    return static_cast<int>(
        engine::find_all([&](const engine::Obj& o) { return o.text() == title; }).size());
  }
  void play_hands(int n) {
    for (int i = 0; i < n; ++i) {
      table->set_mozhno_uzhe_povtoryat(false);
      table->igra();
      for (int step = 0; step < 200 && !table->get_mozhno_uzhe_povtoryat(); ++step) {
        engine::advance(500);
        if (mig::Hand* h = table->hand(); h && h->awaiting() == mig::Awaiting::bid)
          h->player_fold();
      }
    }
  }
  fs::path dir_;
  std::unique_ptr<mig::Table> table;
};

TEST_F(SavedProgress, AFailingSaveShowsOneAlertInThePlayersLanguageAndKeepsTheOldFile) {
  const char* titles[] = {"Progress not saved", "Прогресс не сохраняется", "进度无法保存"};
  for (int lang = 0; lang <= 2; ++lang) {
    SCOPED_TRACE(lang);
    engine::prefs_open(dir_);
    engine::pref_set("UI_LANG", std::to_string(lang));
    engine::pref_set("S4_I1", "5000");
    engine::pref_set("MIN_ST", "100");
    engine::advance(0);
    std::string good = read(engine::kPrefsFileName);
    ASSERT_NE(good.find("5000"), std::string::npos);

    engine::prefs_fail_writes_for_test("No space left on device");
    table = std::make_unique<mig::Table>();
    table->reinicial();
    play_hands(3);
    EXPECT_EQ(alerts_titled(titles[lang]), 2) << "title drawn twice, for one alert";
    EXPECT_TRUE(engine::notice_showing());
    EXPECT_EQ(read(engine::kPrefsFileName), good);
    EXPECT_TRUE(engine::find_all([](const engine::Obj& o) {
                  return o.text().find("device)") != std::string::npos;
                }).size() == 1)
        << "the reason is shown";

    // OK takes it away for good.
    engine::tap_object(engine::find_named("alert button 1"));
    engine::advance(0);
    EXPECT_FALSE(engine::notice_showing());
    EXPECT_FALSE(engine::alert_showing());
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_start(engine::runtime_options());
    engine::prefs_fail_writes_for_test("");
    engine::prefs_close();
  }
}

TEST_F(SavedProgress, UnreadableProgressIsToldAtStart) {
  write(engine::kPrefsFileName, "{\"app\":{\"S4_I1\":\"9223372036854775807\"}}");
  engine::prefs_open(dir_);
  engine::advance(0);
  EXPECT_EQ(alerts_titled("Saved progress damaged"), 2);
  EXPECT_TRUE(fs::exists(dir_ / engine::kPrefsDamagedDir));
}

// Numbers beyond what the table can carry: each is refused as damaged and the previous
// generation's value is taken instead, so the table starts from a sound balance.
TEST_F(SavedProgress, StoredNumbersBeyondTheTablesRangeAreRefused) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"S4_I1", "9223372036854775807"},
               {"S4_I1", "100000000000000001"},
               {"S4_I1", "-5"},
               {"MIN_ST", "9223372036854775807"},
               {"MIN_ST", "1000000001"},
               {"KSI", "9223372036854775807"}};
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    write(engine::kPrefsPreviousName, R"({"app":{"S4_I1":"7000","MIN_ST":"100","KSI":"3"}})");
    write(engine::kPrefsFileName,
          std::string(R"({"app":{"S4_I1":"7000","MIN_ST":"100","KSI":"3",")") + c.key + "\":\"" +
              c.value + "\"}}");
    engine::prefs_open(dir_);
    engine::advance(0);
    EXPECT_EQ(alerts_titled("Saved progress restored"), 2) << "the player is told";
    table = std::make_unique<mig::Table>();
    table->reinicial();
    EXPECT_EQ(table->money.s4ot_igrokov[1], 7000);
    EXPECT_EQ(table->min_stavka, 100);
    play_hands(1);
    EXPECT_EQ(engine::pref_get("KSI"), "4");
    EXPECT_LE(table->budzhet(), dll::kMaxBalance);
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::prefs_close();
    engine::runtime_start(engine::runtime_options());
    fs::remove_all(dir_ / engine::kPrefsDamagedDir);
  }
}

}  // namespace
}  // namespace kavra::testing
