// The player hears about his saved progress: a save that fails shows one alert in his
// language over the table and keeps the old file; progress that cannot be read is told
// at start, and a stored number outside what the table can carry is never taken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "dll/stored_numbers.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/widgets/widgets.h"
#include "main/save_notices.h"
#include "main/shell_formulas.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "online/ads.h"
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
  void write(const std::string& name, const std::string& text) { write_path(dir_ / name, text); }
  static void write_path(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
    write(engine::kPrefsPreviousName,
          R"({"app":{"rnd_id_sost":"1","S4_I1":"7000","MIN_ST":"100","KSI":"3"}})");
    write(engine::kPrefsFileName,
          std::string(R"({"app":{"rnd_id_sost":"1","S4_I1":"7000","MIN_ST":"100","KSI":"3",")") +
              c.key + "\":\"" + c.value + "\"}}");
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

// Saves that cannot lie -------------------------------------------------------------------

// The two generations as the game writes them: a visit ends at 3900 (app.old), the next
// at 3800 (app.json).
class DamagedSaves : public SavedProgress {
 protected:
  void write_two_generations() {
    for (const char* balance : {"3900", "3800"}) {
      engine::prefs_open(dir_);
      engine::pref_set("rnd_id_sost", "12345");
      engine::pref_set("MIN_ST", "100");
      engine::pref_set("S4_I1", balance);
      engine::prefs_close();
    }
  }
  void reset() {
    engine::cancel_all_timers_and_transitions();
    if (table) table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::prefs_close();
    engine::runtime_start(engine::runtime_options());
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  }
  // The texts on screen as one, the lines of a wrapped message joined by spaces.
  bool screen_says(const std::string& part) {
    std::string all;
    for (const engine::Obj& o :
         engine::find_all([](const engine::Obj& x) { return !x.text().empty(); }))
      all += o.text() + " ";
    return all.find(part) != std::string::npos;
  }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// No flip, type change or missing key changes the balance without a word: the table sits
// down with the older generation's balance and the player is told.
TEST_F(DamagedSaves, AChangedSaveGivesTheOlderGenerationAndANotice) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"first digit", "\"3800\"", "\"2800\""},
      {"second digit", "\"3800\"", "\"3900\""},
      {"third digit", "\"3800\"", "\"3810\""},
      {"last digit", "\"3800\"", "\"3801\""},
      {"balance key name", "\"S4_I1\"", "\"S4_I0\""},
      {"category name", "\"app\"", "\"apq\""},
      {"another key's name", "\"MIN_ST\"", "\"MIN_SU\""},
      {"balance as an array", "\"3800\"", "[3800]"},
      {"balance as a boolean", "\"3800\"", "false"},
      {"balance as null", "\"3800\"", "null"},
      {"balance as an object", "\"3800\"", "{\"v\":3800}"},
      {"the always written key removed", ",\"rnd_id_sost\":\"12345\"", ""},
      {"the balance removed", "\"S4_I1\":\"3800\",", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_two_generations();
    std::string newest = read(engine::kPrefsFileName);
    std::string damaged = replaced(newest, c.from, c.to);
    ASSERT_NE(damaged, newest);
    write(engine::kPrefsFileName, damaged);
    engine::prefs_open(dir_);
    engine::advance(0);
    EXPECT_EQ(alerts_titled("Saved progress restored"), 2) << "the player is told";
    table = std::make_unique<mig::Table>();
    table->reinicial();
    EXPECT_EQ(table->money.s4ot_igrokov[1], 3900);
    EXPECT_EQ(read("damaged/app.json.1700000000"), damaged);
    reset();
  }
  // Emptied whole: no key the game always writes, no digest.
  for (const char* emptied : {"{}", "{\"ap\":{\"S4_I1\":\"3800\"}}", "{\"app\":{}}"}) {
    SCOPED_TRACE(emptied);
    write_two_generations();
    write(engine::kPrefsFileName, emptied);
    engine::prefs_open(dir_);
    engine::advance(0);
    EXPECT_EQ(alerts_titled("Saved progress restored"), 2);
    table = std::make_unique<mig::Table>();
    EXPECT_EQ(table->money.s4ot_igrokov[1], 3900);
    reset();
  }
}

TEST_F(DamagedSaves, AnOlderSaveWithoutTheDigestIsReadAsBefore) {
  write(engine::kPrefsFileName, R"({"app":{"rnd_id_sost":"1","S4_I1":"3800","MIN_ST":"100"}})");
  engine::prefs_open(dir_);
  engine::advance(0);
  EXPECT_FALSE(engine::notice_showing());
  table = std::make_unique<mig::Table>();
  EXPECT_EQ(table->money.s4ot_igrokov[1], 3800);
  engine::advance(0);
  EXPECT_NE(read(engine::kPrefsFileName).find(engine::kPrefsDigestKey), std::string::npos)
      << "written back with its digest";
}

// Where the damaged file went is what the notice says: beside the store when the folder
// "damaged" cannot be made, or that it could not be kept at all.
TEST_F(DamagedSaves, TheNoticeSaysWhereTheDamagedFileIsOrThatItCouldNotBeKept) {
  for (bool room_beside : {true, false}) {
    SCOPED_TRACE(room_beside);
    write_two_generations();
    write(engine::kPrefsDamagedDir, "");
    if (!room_beside)
      for (int n = 1; n <= 9; ++n)
        fs::create_directory(dir_ /
                             (n == 1 ? std::string("app.bad") : "app.bad" + std::to_string(n)));
    write(engine::kPrefsFileName, "{\"app\":");
    engine::prefs_open(dir_);
    engine::advance(0);
    EXPECT_EQ(alerts_titled("Saved progress restored"), 2);
    if (room_beside) {
      EXPECT_TRUE(screen_says("The damaged file is kept as: " + (dir_ / "app.bad").string()));
      EXPECT_EQ(read("app.bad"), "{\"app\":");
    } else {
      EXPECT_TRUE(screen_says("The damaged file could not be kept."));
    }
    table = std::make_unique<mig::Table>();
    table->reinicial();
    play_hands(1);
    EXPECT_NE(read(engine::kPrefsPreviousName).find("3900"), std::string::npos)
        << "the good generation stays";
    reset();
  }
}

// A save that failed stays pending: once the folder is back, closing writes the balance
// the screen showed; while it is not, closing keeps the window for a notice.
TEST_F(DamagedSaves, ASaveThatFailedIsWrittenAtCloseOrTheWindowWaitsToSaySo) {
  engine::prefs_open(dir_);
  engine::pref_set("UI_LANG", "1");
  table = std::make_unique<mig::Table>();
  table->reinicial();
  engine::advance(0);
  fs::path moved = dir_;
  moved += ".real";
  fs::rename(dir_, moved);
  write_path(dir_, "");  // the folder is a file now: every write fails
  play_hands(2);
  dll::Money shown = table->money.s4ot_igrokov[1];
  engine::pref_set("S4_I1", std::to_string(shown - 1));  // a last change that fails too
  engine::advance(0);
  EXPECT_TRUE(main::hold_window_for_unsaved_progress()) << "still failing: the player is told";
  EXPECT_EQ(alerts_titled("Прогресс потерян"), 2);
  EXPECT_TRUE(main::hold_window_for_unsaved_progress()) << "until he has read it";
  while (engine::notice_showing()) {
    engine::tap_object(engine::find_named("alert button 1"));
    engine::advance(0);
  }
  EXPECT_FALSE(main::hold_window_for_unsaved_progress());

  // Made writable again before the close: the last balance reaches the disk.
  main::tell_player_about_saves(false);
  engine::pref_set("S4_I1", std::to_string(shown));
  engine::advance(0);
  fs::remove(dir_);
  fs::rename(moved, dir_);
  EXPECT_FALSE(main::hold_window_for_unsaved_progress()) << "saved: the window may close";
  EXPECT_EQ(engine::prefs_close(), "");
  engine::prefs_open(dir_);
  EXPECT_EQ(engine::pref_get_int("S4_I1"), shown);
}

// Every stored number at its extremes: within its range it is read and used without
// undefined behaviour (the sanitizers watch); one past either end, or at the ends of 64
// bits, the file is damaged and the older generation taken.
TEST_F(DamagedSaves, EveryStoredNumberAtItsExtremes) {
  struct Key {
    const char* key;
    long long min, max;
  } keys[] = {{"S4_I1", 0, dll::kMaxBalance},
              {"MIN_ST", 0, dll::kMaxMinBet},
              {"MAX_KOL_IGR", 2, 6},
              {"RU_KART", 0, 1},
              {"UI_LANG", 0, 2},
              {"KSI", 0, dll::kMaxHandCount},
              {"DIB", 0, dll::kMaxStoredSeconds},
              {"VPR", 0, dll::kMaxStoredSeconds},
              {"KPR", 0, 1000},
              {"LOY", 0, 5},
              {"SVA", 0, std::numeric_limits<long long>::max()}};
  constexpr long long kLow = std::numeric_limits<long long>::min();
  constexpr long long kHigh = std::numeric_limits<long long>::max();
  for (const Key& k : keys) {
    std::vector<std::pair<std::string, bool>> values = {{std::to_string(k.min), true},
                                                        {std::to_string(k.max), true},
                                                        {std::to_string(kLow), false},
                                                        {std::to_string(k.min - 1), false}};
    if (k.max < kHigh) {
      values.push_back({std::to_string(k.max + 1), false});
      values.push_back({std::to_string(kHigh), false});
    }
    for (const auto& [value, readable] : values) {
      SCOPED_TRACE(std::string(k.key) + "=" + value);
      write(engine::kPrefsPreviousName, R"({"app":{"rnd_id_sost":"1","S4_I1":"7000"}})");
      write(engine::kPrefsFileName, std::string(R"({"app":{"rnd_id_sost":"1","S4_I1":"7000",")") +
                                        k.key + "\":\"" + value + "\"}}");
      engine::prefs_open(dir_);
      EXPECT_EQ(engine::pref_get(k.key) == value, readable);
      table = std::make_unique<mig::Table>();
      table->reinicial();
      play_hands(1);
      EXPECT_LE(table->budzhet(), 7 * dll::kMaxBalance);
      engine::Scope owner;
      dll::zagruzit_reklamu_admob(owner, 100);
      EXPECT_GE(main::uznat_razmer_bonusov(engine::pref_get_int("DIB"), engine::unix_seconds()), 0);
      EXPECT_LE(engine::pref_get_int("KSI").value_or(0), dll::kMaxHandCount);
      EXPECT_LE(engine::pref_get_int("S4_I1").value_or(0), dll::kMaxBalance);
      reset();
    }
  }
}

// What the game stores it reads again: a balance at the bound that wins, and the hand
// counter at its bound, are kept at the bound, not written past it.
TEST_F(DamagedSaves, SumsAtTheirBoundStayReadable) {
  write(engine::kPrefsFileName, std::string(R"({"app":{"rnd_id_sost":"1","S4_I1":")") +
                                    std::to_string(dll::kMaxBalance) + R"(","KSI":")" +
                                    std::to_string(dll::kMaxHandCount) + "\"}}");
  engine::prefs_open(dir_);
  table = std::make_unique<mig::Table>();
  table->reinicial();
  play_hands(1);
  table->money.s4ot_igrokov[1] = dll::kMaxBalance + 5000;  // as after a payout at the bound
  table->store_balance_of_player_one();
  engine::advance(0);
  table.reset();
  engine::prefs_close();
  engine::prefs_open(dir_);
  EXPECT_EQ(engine::pref_get_int("S4_I1"), dll::kMaxBalance);
  EXPECT_EQ(engine::pref_get_int("KSI"), dll::kMaxHandCount);
  EXPECT_FALSE(fs::exists(dir_ / engine::kPrefsDamagedDir));
}

}  // namespace
}  // namespace kavra::testing
