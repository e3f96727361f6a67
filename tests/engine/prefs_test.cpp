// The preference file: values survive a reopen, a damaged file is set aside, and an
// interrupted write never costs the last good value.
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"

namespace kavra::engine {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavra-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    set_clock(&clock_);
    clear_log_for_test();
  }
  void TearDown() override {
    prefs_fail_writes_for_test("");
    prefs_on_problem({});
    prefs_close();
    prefs_rules({});
    set_clock(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path file() const { return dir_ / kPrefsFileName; }
  fs::path previous() const { return dir_ / kPrefsPreviousName; }
  fs::path aside_dir() const { return dir_ / kPrefsDamagedDir; }
  void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::size_t aside_count() const {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(aside_dir(), ec); !ec && it != fs::directory_iterator();
         ++it)
      ++n;
    return n;
  }

  VirtualClock clock_{1700000000};
  fs::path dir_;
};

TEST_F(PrefsTest, ValuesSurviveAReopen) {
  prefs_open(dir_);
  EXPECT_FALSE(pref_get("S4_I1"));
  pref_set("S4_I1", "5000");
  pref_set("UI_LANG", "1");
  pref_set("S4_I1", "4900");
  pref_set("GOR", "Москва");
  pref_remove("UI_LANG");
  pref_remove("never-set");
  prefs_close();
  EXPECT_FALSE(pref_get("S4_I1"));

  prefs_open(dir_);
  EXPECT_EQ(pref_get("S4_I1"), "4900");
  EXPECT_EQ(pref_get("GOR"), "Москва");
  EXPECT_FALSE(pref_get("UI_LANG"));
  EXPECT_FALSE(fs::exists(dir_ / (std::string(kPrefsFileName) + ".tmp")));
}

TEST_F(PrefsTest, WithoutADirectoryTheStoreIsInMemory) {
  pref_set("MIN_ST", "0");
  EXPECT_EQ(pref_get("MIN_ST"), "0");
  prefs_close();
  EXPECT_FALSE(pref_get("MIN_ST"));
}

TEST_F(PrefsTest, IntegerReadingIsStrict) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"5000", 5000},
      {"-3", -3},
      {"0", 0},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {" 7", std::nullopt},
      {"1.5", std::nullopt},
      {"99999999999999999999", std::nullopt}};
  for (auto [text, expected] : cases) {
    pref_set("K", text);
    EXPECT_EQ(pref_get_int("K"), expected) << text;
  }
  EXPECT_FALSE(pref_get_int("absent"));
}

TEST_F(PrefsTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  for (const char* damaged : {"{\"app\":{\"S4_I1\":\"50", "not json", "[1,2]", "{\"app\":3}"}) {
    write(file(), damaged);
    prefs_open(dir_);
    EXPECT_FALSE(pref_get("S4_I1")) << damaged;
    EXPECT_EQ(read(aside_dir() / "app.json.1700000000"), damaged);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_NE(get_log().find("повреждён"), std::string::npos);
    // The store is usable at once and writes a fresh file.
    pref_set("S4_I1", "5000");
    prefs_close();
    prefs_open(dir_);
    EXPECT_EQ(pref_get("S4_I1"), "5000");
    prefs_close();
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  }
}

TEST_F(PrefsTest, TwoDamagedFilesInOneSecondAreBothKept) {
  write(file(), "{");
  prefs_open(dir_);
  write(file(), "}");
  prefs_open(dir_);
  EXPECT_EQ(read(aside_dir() / "app.json.1700000000"), "{");
  EXPECT_EQ(read(aside_dir() / "app.json.1700000000-2"), "}");
}

TEST_F(PrefsTest, InterruptedWriteKeepsTheLastGoodValue) {
  prefs_open(dir_);
  pref_set("S4_I1", "7300");
  prefs_close();
  // A write cut short before its rename leaves a partial temp file behind.
  fs::path temp = dir_ / (std::string(kPrefsFileName) + ".tmp");
  write(temp, "{\"app\":{\"S4_I1\":\"10");
  prefs_open(dir_);
  EXPECT_EQ(pref_get("S4_I1"), "7300");
  EXPECT_FALSE(fs::exists(temp));
  // Even a complete temp file is not trusted: its rename never happened.
  prefs_close();
  write(temp, "{\"app\":{\"S4_I1\":\"1\"}}");
  prefs_open(dir_);
  EXPECT_EQ(pref_get("S4_I1"), "7300");
}

TEST_F(PrefsTest, HandWrittenNumbersReadAsText) {
  write(file(), R"({"app":{"MAX_KOL_IGR":4,"ST_VS":"1","odd":[1]},"other":{"x":"y"}})");
  prefs_open(dir_);
  EXPECT_EQ(pref_get("MAX_KOL_IGR"), "4");
  EXPECT_EQ(pref_get_int("MAX_KOL_IGR"), 4);
  EXPECT_EQ(pref_get("ST_VS"), "1");
  EXPECT_FALSE(pref_get("odd"));
  EXPECT_FALSE(pref_get("x"));
}

TEST_F(PrefsTest, MissingDataDirectoryIsCreated) {
  fs::path nested = dir_ / "a" / "b";
  prefs_open(nested);
  pref_set("LOY", "1");
  prefs_close();
  prefs_open(nested);
  EXPECT_EQ(pref_get("LOY"), "1");
}

// Two generations: the newest readable one is used; unreadable ones are kept aside.
TEST_F(PrefsTest, ADamagedFileFallsBackToThePreviousGeneration) {
  prefs_open(dir_);
  pref_set("S4_I1", "7300");
  prefs_flush();
  pref_set("S4_I1", "7400");
  prefs_close();
  EXPECT_NE(read(previous()).find("7300"), std::string::npos);

  // One byte that is not UTF-8, in a key nobody reads.
  write(file(), "{\"app\":{\"GOR\":\"\xff\",\"S4_I1\":\"7400\"}}");
  std::vector<PrefsProblem> told;
  prefs_on_problem([&](PrefsProblem p, const std::string&) { told.push_back(p); });
  prefs_open(dir_);
  EXPECT_EQ(pref_get("S4_I1"), "7300");
  EXPECT_EQ(told, std::vector<PrefsProblem>{PrefsProblem::previous_taken});
  EXPECT_EQ(aside_count(), 1u);
  // The generation taken is written back as the newest at the end of the turn.
  prefs_flush();
  EXPECT_NE(read(file()).find("7300"), std::string::npos);
}

TEST_F(PrefsTest, WhenNoGenerationReadsThePlayerIsToldAndBothAreKept) {
  write(file(), "{");
  write(previous(), "{\"app\":");
  std::vector<PrefsProblem> told;
  prefs_on_problem([&](PrefsProblem p, const std::string&) { told.push_back(p); });
  prefs_open(dir_);
  EXPECT_FALSE(pref_get("S4_I1"));
  EXPECT_EQ(told, std::vector<PrefsProblem>{PrefsProblem::unreadable});
  EXPECT_EQ(aside_count(), 2u);
}

// A stored number outside what the game can hold damages the file; it is never replaced.
TEST_F(PrefsTest, DeclaredNumbersOutsideTheirRangeDamageTheFile) {
  const PrefsKey balance{
      .key = "S4_I1", .form = PrefsForm::number, .min = 0, .max = 1'000'000'000'000'000};
  prefs_rules({&balance, 1});
  const char* bad[] = {"\"12345.5\"",
                       "\"+12345\"",
                       "\" 12345\"",
                       "1e30",
                       "12345.5",
                       "\"-5\"",
                       "\"9223372036854775807\"",
                       "\"\"",
                       "\"abc\""};
  for (const char* value : bad) {
    write(previous(), "{\"app\":{\"S4_I1\":\"4000\"}}");
    write(file(), std::string("{\"app\":{\"S4_I1\":") + value + "}}");
    prefs_open(dir_);
    EXPECT_EQ(pref_get("S4_I1"), "4000") << value;
    prefs_close();
    fs::remove_all(aside_dir());
  }
  for (const char* good : {"\"0\"", "\"1000000000000000\"", "250"}) {
    write(file(), std::string("{\"app\":{\"S4_I1\":") + good + "}}");
    prefs_open(dir_);
    EXPECT_TRUE(pref_get_int("S4_I1")) << good;
    EXPECT_EQ(aside_count(), 0u) << good;
    prefs_close();
  }
}

TEST_F(PrefsTest, AFileBeyondTheBoundIsDamaged) {
  std::string big =
      "{\"app\":{\"S4_I1\":\"4000\",\"X\":\"" + std::string(kPrefsMaxBytes, 'a') + "\"}}";
  write(file(), big);
  prefs_open(dir_);
  EXPECT_FALSE(pref_get("S4_I1"));
  EXPECT_EQ(aside_count(), 1u);
}

TEST_F(PrefsTest, AFileThatIsNotRegularIsSetAsideWithoutOpeningIt) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  prefs_open(dir_);  // would hang in open() on a FIFO
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(aside_count(), 1u);
}

// Changes of one loop turn make one write: the previous generation is the state before
// the turn, not one of its steps.
TEST_F(PrefsTest, ChangesOfATurnAreWrittenOnce) {
  prefs_open(dir_);
  pref_set("S4_I1", "100");
  prefs_flush();
  pref_set("S4_I1", "200");
  pref_set("S4_I1", "300");
  pref_set("KSI", "1");
  EXPECT_EQ(read(file()), prefs_text({{"S4_I1", "100"}}));
  prefs_flush();
  EXPECT_EQ(read(file()), prefs_text({{"KSI", "1"}, {"S4_I1", "300"}}));
  EXPECT_EQ(read(previous()), prefs_text({{"S4_I1", "100"}}));
}

// A save that fails is told once, logged every time, tried again at the next change, and
// the file on disk stays the last good one.
TEST_F(PrefsTest, AFailingSaveIsToldOnceAndKeepsTheOldFile) {
  enum class Break { injected, directory_is_a_file, read_only_directory };
  for (Break how : {Break::injected, Break::directory_is_a_file, Break::read_only_directory}) {
    if (how == Break::read_only_directory && ::geteuid() == 0) continue;  // root writes anyway
    fs::path dir = dir_ / ("case" + std::to_string(static_cast<int>(how)));
    prefs_open(dir);
    pref_set("S4_I1", "5000");
    ASSERT_TRUE(prefs_flush());
    std::vector<std::string> told;
    prefs_on_problem([&](PrefsProblem p, const std::string& why) {
      EXPECT_EQ(p, PrefsProblem::cannot_save);
      told.push_back(why);
    });
    fs::path moved = dir;
    moved += ".real";
    if (how == Break::injected) prefs_fail_writes_for_test("No space left on device");
    if (how == Break::directory_is_a_file) {
      fs::rename(dir, moved);
      write(dir, "");
    }
    if (how == Break::read_only_directory)
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    clear_log_for_test();
    pref_set("S4_I1", "4900");
    EXPECT_FALSE(prefs_flush());
    pref_set("S4_I1", "4800");
    EXPECT_FALSE(prefs_flush());
    std::string log_before = get_log();
    EXPECT_FALSE(prefs_flush()) << "still pending";
    EXPECT_EQ(get_log(), log_before) << "no change, no new try";
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(pref_get("S4_I1"), "4800");
    std::string log = get_log();
    EXPECT_NE(log.find("не смогли записать"), log.rfind("не смогли записать"))
        << "each failure logged";

    prefs_fail_writes_for_test("");
    if (how == Break::directory_is_a_file) {
      fs::remove(dir);
      fs::rename(moved, dir);
    }
    if (how == Break::read_only_directory) fs::permissions(dir, fs::perms::owner_all);
    EXPECT_NE(read(dir / kPrefsFileName).find("5000"), std::string::npos);
    pref_set("S4_I1", "4700");
    EXPECT_TRUE(prefs_flush());
    EXPECT_NE(read(dir / kPrefsFileName).find("4700"), std::string::npos);
    prefs_on_problem({});
    prefs_close();
  }
}

TEST_F(PrefsTest, AtomicWriteReplacesAWholeFileOrNothing) {
  fs::path path = dir_ / "desktop.txt";
  write(path, "width 1480\n");
  EXPECT_EQ(write_file_atomic(path, "width 1600\n"), "");
  EXPECT_EQ(read(path), "width 1600\n");
  prefs_fail_writes_for_test("No space left on device");
  EXPECT_EQ(write_file_atomic(path, "width 1700\n"), "No space left on device");
  EXPECT_EQ(read(path), "width 1600\n");
  EXPECT_FALSE(fs::exists(dir_ / "desktop.txt.tmp"));
  prefs_fail_writes_for_test("");
  EXPECT_NE(write_file_atomic(dir_ / "missing" / "x.txt", "x"), "");
}

// Saves that cannot lie ---------------------------------------------------------------------

class PrefsRulesTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    prefs_rules(kRules);
  }
  static constexpr PrefsKey kRules[] = {
      {.key = "ID", .always_written = true},
      {.key = "BAL", .form = PrefsForm::number, .min = 0, .max = 1'000'000}};
  // Two generations written by the store itself: 3900, then 3800.
  void write_two_generations() {
    prefs_open(dir_);
    pref_set("ID", "abc");
    pref_set("BAL", "3900");
    prefs_flush();
    pref_set("BAL", "3800");
    prefs_close();
  }
};

TEST_F(PrefsRulesTest, EveryFileCarriesTheDigestOfItsValues) {
  write_two_generations();
  std::string text = read(file());
  EXPECT_NE(text.find(std::string("\"") + kPrefsDigestKey + "\":\""), std::string::npos) << text;
  EXPECT_NE(read(previous()).find(kPrefsDigestKey), std::string::npos);
  prefs_open(dir_);
  EXPECT_EQ(pref_get("BAL"), "3800");
  EXPECT_FALSE(pref_get(kPrefsDigestKey)) << "the digest is never a value";
  pref_set(kPrefsDigestKey, "x");
  EXPECT_FALSE(pref_get(kPrefsDigestKey));
}

// Each change of the newest file that still parses is caught: the previous generation is
// taken, the player told, the file kept aside.
TEST_F(PrefsRulesTest, AChangedSaveThatStillParsesIsDamaged) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  auto replace = [](std::string from, std::string to) {
    return [from, to](std::string text) {
      auto at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
      return text;
    };
  };
  const Case cases[] = {
      {"digit flipped", replace("3800", "2800")},
      {"last digit flipped", replace("3800", "3801")},
      {"key name flipped", replace("\"BAL\"", "\"BAM\"")},
      {"category name flipped", replace("\"app\"", "\"apq\"")},
      {"digest flipped", replace("\"KS\":\"", "\"KS\":\"0")},
      {"a key removed", replace("\"ID\":\"abc\",", "")},
      {"value as an array", replace("\"3800\"", "[3800]")},
      {"value as a boolean", replace("\"3800\"", "true")},
      {"value as null", replace("\"3800\"", "null")},
      {"value as an object", replace("\"3800\"", "{}")},
      {"emptied", [](std::string) { return std::string("{}"); }},
      {"category emptied", [](std::string) { return std::string("{\"app\":{}}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_two_generations();
    std::string damaged = c.damage(read(file()));
    ASSERT_NE(damaged, read(file()));
    write(file(), damaged);
    std::vector<PrefsProblem> told;
    prefs_on_problem([&](PrefsProblem p, const std::string&) { told.push_back(p); });
    prefs_open(dir_);
    EXPECT_EQ(pref_get("BAL"), "3900");
    EXPECT_EQ(told, std::vector<PrefsProblem>{PrefsProblem::previous_taken});
    EXPECT_EQ(aside_count(), 1u);
    prefs_on_problem({});
    prefs_close();
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  }
}

// A file from a build before the digest is read as it stands, as long as it holds what the
// game always writes and breaks no rule.
TEST_F(PrefsRulesTest, AnOlderSaveWithoutTheDigestIsReadAsBefore) {
  write(file(), R"({"app":{"ID":"abc","BAL":"3800","GOR":"x"}})");
  bool told = false;
  prefs_on_problem([&](PrefsProblem, const std::string&) { told = true; });
  prefs_open(dir_);
  EXPECT_EQ(pref_get("BAL"), "3800");
  EXPECT_FALSE(told);
  EXPECT_EQ(aside_count(), 0u);
  // Without the key always written it is not a save of the game.
  prefs_close();
  write(file(), R"({"app":{"BAL":"3800"}})");
  prefs_open(dir_);
  EXPECT_FALSE(pref_get("BAL"));
  EXPECT_TRUE(told);
}

TEST_F(PrefsRulesTest, ANumberOutsideItsRangeIsNeverStored) {
  prefs_open(dir_);
  pref_set("BAL", "500");
  for (const char* bad : {"1000001", "-1", "12a", "", "9223372036854775808"}) {
    pref_set("BAL", bad);
    EXPECT_EQ(pref_get("BAL"), "500") << bad;
  }
  pref_set("BAL", "1000000");
  EXPECT_EQ(pref_get("BAL"), "1000000");
}

// A write that failed stays pending: closing tries once more, and a disk that came back
// gets the last value; one that did not is reported by close.
TEST_F(PrefsTest, AFailedWriteIsWrittenAtCloseOnceTheDiskCameBack) {
  prefs_open(dir_);
  pref_set("S4_I1", "3900");
  ASSERT_TRUE(prefs_flush());
  prefs_fail_writes_for_test("Read-only file system");
  pref_set("S4_I1", "3800");
  EXPECT_FALSE(prefs_flush());
  EXPECT_FALSE(prefs_flush());
  prefs_fail_writes_for_test("");
  EXPECT_EQ(prefs_close(), "");
  EXPECT_NE(read(file()).find("3800"), std::string::npos) << read(file());

  prefs_open(dir_);
  prefs_fail_writes_for_test("No space left on device");
  pref_set("S4_I1", "3700");
  EXPECT_FALSE(prefs_flush());
  clear_log_for_test();
  EXPECT_EQ(prefs_save_now(), "No space left on device") << "tried again without a change";
  EXPECT_NE(get_log().find("не смогли записать"), std::string::npos);
  EXPECT_EQ(prefs_close(), "No space left on device");
  EXPECT_NE(get_log().find("при закрытии"), std::string::npos);
  EXPECT_NE(read(file()).find("3800"), std::string::npos);
}

// Without the folder "damaged" the damaged file is kept beside the store; when even that
// cannot be, it is left where it is but never becomes the previous generation.
TEST_F(PrefsTest, WhenTheDamagedFolderCannotBeMadeTheCopyIsKeptBesideOrLeftAlone) {
  const std::string good = "{\"app\":{\"S4_I1\":\"3900\"}}";
  for (bool room_beside : {true, false}) {
    SCOPED_TRACE(room_beside);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    write(aside_dir(), "a file where the folder would be");
    if (!room_beside)
      for (const char* name : {"app.bad", "app.bad2", "app.bad3", "app.bad4", "app.bad5",
                               "app.bad6", "app.bad7", "app.bad8", "app.bad9"})
        fs::create_directory(dir_ / name);
    write(previous(), good);
    write(file(), "{\"app\":{\"S4_I1\":\"38");
    prefs_open(dir_);
    EXPECT_EQ(pref_get("S4_I1"), "3900");
    if (room_beside) {
      EXPECT_EQ(prefs_damaged_copy(), dir_ / "app.bad");
      EXPECT_EQ(read(dir_ / "app.bad"), "{\"app\":{\"S4_I1\":\"38");
    } else {
      EXPECT_FALSE(prefs_damaged_copy());
    }
    pref_set("S4_I1", "4000");
    ASSERT_TRUE(prefs_flush());
    EXPECT_EQ(read(previous()), good) << "the damaged file never replaces the good one";
    prefs_close();
    prefs_open(dir_);
    EXPECT_EQ(pref_get("S4_I1"), "4000");
    prefs_close();
  }
}

// A kill between the two renames of a write can leave app.json and app.old as two names of
// one file; the next write must still leave two files and no temp file.
TEST_F(PrefsTest, TwoNamesOfOneFileBecomeTwoGenerations) {
  write(file(), "{\"app\":{\"S4_I1\":\"3900\"}}");
  ASSERT_EQ(::link(file().c_str(), previous().c_str()), 0);
  prefs_open(dir_);
  pref_set("S4_I1", "3800");
  ASSERT_TRUE(prefs_flush());
  EXPECT_FALSE(fs::exists(dir_ / "app.old.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "app.json.tmp"));
  EXPECT_FALSE(fs::equivalent(file(), previous()));
  EXPECT_NE(read(previous()).find("3900"), std::string::npos);
  EXPECT_NE(read(file()).find("3800"), std::string::npos);
  pref_set("S4_I1", "3700");
  ASSERT_TRUE(prefs_flush());
  EXPECT_NE(read(previous()).find("3800"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "app.old.tmp"));
}

TEST_F(PrefsTest, AnAtomicWriteNeverReplacesADevice) {
  EXPECT_EQ(write_file_atomic("/dev/full", "x"), "не обычный файл");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace kavra::engine
