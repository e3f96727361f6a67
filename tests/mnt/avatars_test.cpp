// Filling the store of opponents' pictures after start: one download after another, SVA
// advanced only by a run without errors, and the stops with their log lines.
#include "mnt/picture_store.h"
#include "online/picture_download.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

class AvatarsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    engine::pref_set("URL_KKA", "8");
    engine::pref_set("URL_BK", url("/pictures/"));
  }
  // Runs the store to its end; the number of downloads, checking that only one is ever
  // in flight.
  int run_to_end() {
    mnt::ska4at_vse_avatary();
    int downloads = 0;
    while (engine::net_pending() > 0) {
      EXPECT_EQ(engine::net_pending(), 1u);
      ++downloads;
      finish();
    }
    return downloads;
  }
  bool has(int n) { return fs::exists(data_ / dll::picture_file_name(n)); }
};

TEST_F(AvatarsTest, FetchesEveryMissingPictureOneAfterAnother) {
  write_text(data_ / "p2.png", read_text(served_ / "pictures" / "p2.png"));
  EXPECT_EQ(run_to_end(), 7);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(read_text(data_ / dll::picture_file_name(n)),
              read_text(served_ / "pictures" / dll::picture_file_name(n)))
        << n;
  }
  EXPECT_EQ(engine::pref_get("SVA"), "8");
  EXPECT_NE(engine::get_log().find("Загружаем аватары\n"), std::string::npos);
  // Known to be stored: nothing more to do.
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(engine::get_log(), "Аватары не нужны\n");
}

TEST_F(AvatarsTest, AFailedPictureIsSkippedAndSvaStays) {
  fs::remove(served_ / "pictures" / "p3.png");
  engine::pref_set("SVA", "2");
  EXPECT_EQ(run_to_end(), 8);
  EXPECT_FALSE(has(3));
  for (int n : {1, 2, 4, 5, 6, 7, 8}) EXPECT_TRUE(has(n)) << n;
  EXPECT_EQ(engine::pref_get("SVA"), "2");
  // The next start fetches only what is still missing.
  write_text(served_ / "pictures" / "p3.png", tools::sample_png(1, 2, 3));
  EXPECT_EQ(run_to_end(), 1);
  EXPECT_EQ(engine::pref_get("SVA"), "8");
}

// A store that answers nothing but failures is not asked 65535 times at every start.
TEST_F(AvatarsTest, TenFailuresInARowEndTheRun) {
  engine::pref_set("URL_KKA", "65535");
  engine::pref_set("URL_BK", url("/pictures/missing-"));
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 10);
  EXPECT_NE(engine::get_log().find("Аватары: 10 ошибок подряд, остальные в другой раз\n"),
            std::string::npos);
  EXPECT_FALSE(engine::pref_get("SVA"));
  // A success between failures starts the count again.
  engine::pref_set("URL_KKA", "20");
  engine::pref_set("URL_BK", url("/pictures/"));
  for (int n = 9; n <= 20; ++n) {
    if (n != 15) write_text(served_ / "pictures" / dll::picture_file_name(n), "");
  }
  write_text(served_ / "pictures" / "p15.png", tools::sample_png(1, 2, 3));
  EXPECT_EQ(run_to_end(), 20);
  EXPECT_TRUE(has(15));
}

TEST_F(AvatarsTest, AllPresentButSvaSmallerNeedsNoDownload) {
  for (int n = 1; n <= 8; ++n) write_text(data_ / dll::picture_file_name(n), "png");
  services_->stop();
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(engine::pref_get("SVA"), "8");
}

TEST_F(AvatarsTest, StopsWithoutNetworkDataOrNeed) {
  struct Case {
    const char* what;
    std::optional<std::string> kka, bk, sva;
    const char* log;
  };
  for (const auto& c : std::vector<Case>{
           {"no count", std::nullopt, url("/pictures/"), std::nullopt, "Аватары: нет сети\n"},
           {"no base", "8", std::nullopt, std::nullopt, "Аватары: нет сети\n"},
           {"count not a number", "many", url("/pictures/"), std::nullopt, "Аватары: нет сети\n"},
           {"as many as stored", "131", url("/pictures/"), "131", "Аватары не нужны\n"},
           {"fewer than stored", "5", url("/pictures/"), "8", "Аватары не нужны\n"},
           {"negative count", "-3", url("/pictures/"), std::nullopt, "Аватары не нужны\n"},
           {"base too short", "8", "http", std::nullopt, "Аватары: данные повреждены\n"},
       }) {
    for (const char* key : {"URL_KKA", "URL_BK", "SVA"}) engine::pref_remove(key);
    if (c.kka) engine::pref_set("URL_KKA", *c.kka);
    if (c.bk) engine::pref_set("URL_BK", *c.bk);
    if (c.sva) engine::pref_set("SVA", *c.sva);
    engine::clear_log_for_test();
    EXPECT_EQ(run_to_end(), 0) << c.what;
    EXPECT_EQ(engine::get_log(), c.log) << c.what;
  }
  EXPECT_FALSE(has(1));
}

// The store keeps to its budget: once its files hold it, no picture is asked for and SVA
// stays, whatever the count says.
TEST_F(AvatarsTest, AFullStoreAsksForNothingMore) {
  engine::pref_set("URL_KKA", "65535");
  { std::ofstream(data_ / "p9000.png"); }
  fs::resize_file(data_ / "p9000.png", dll::kPictureStoreBudget);  // sparse: costs no disk
  EXPECT_EQ(dll::picture_store_room(), 0u);
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(engine::get_log(), "Загружаем аватары\nАватары: место для картинок исчерпано\n");
  EXPECT_FALSE(engine::pref_get("SVA"));
  // A picture is asked for only while the largest one would still fit.
  fs::resize_file(data_ / "p9000.png", dll::kPictureStoreBudget - dll::kSeatPictureMaxBytes);
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 1);
  EXPECT_TRUE(has(1));
  EXPECT_FALSE(has(2));
  EXPECT_NE(engine::get_log().find("Аватары: место для картинок исчерпано\n"), std::string::npos);
  EXPECT_FALSE(engine::pref_get("SVA"));
}

TEST_F(AvatarsTest, ACountBeyondWhatCanBeDrawnIsCut) {
  engine::pref_set("URL_KKA", "99999999999");
  engine::pref_set("SVA", std::to_string(mnt::kMaxPictures));
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(engine::get_log(), "Аватары не нужны\n");
}

}  // namespace
}  // namespace kavra::testing
