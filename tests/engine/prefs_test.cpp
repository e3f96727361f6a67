// The preference file: values survive a reopen, a damaged file is set aside, and an
// interrupted write never costs the last good value.
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
    prefs_close();
    set_clock(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path file() const { return dir_ / kPrefsFileName; }
  void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
    fs::path aside = dir_ / (std::string(kPrefsFileName) + ".damaged-1700000000");
    EXPECT_TRUE(fs::exists(aside)) << damaged;
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_NE(get_log().find("повреждён"), std::string::npos);
    // The store is usable at once and writes a fresh file.
    pref_set("S4_I1", "5000");
    prefs_close();
    prefs_open(dir_);
    EXPECT_EQ(pref_get("S4_I1"), "5000");
    prefs_close();
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
  }
}

TEST_F(PrefsTest, TwoDamagedFilesInOneSecondAreBothKept) {
  write(file(), "{");
  prefs_open(dir_);
  write(file(), "}");
  prefs_open(dir_);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
  }
  EXPECT_EQ(aside, 2);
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

}  // namespace
}  // namespace kavra::engine
