// Filling the store of opponents' pictures after start: one download after another, SVA
// advanced only by a run without errors, and the stops with their log lines.
#include "mnt/picture_store.h"
#include "online/picture_download.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

// Drives mnt::ska4at_vse_avatary against the local services. SetUp stores a count of 8 (URL_KKA)
// and a base address (URL_BK); each test then arranges the files in data_ and served_ and the
// stored SVA, and run_to_end starts the store and lets its requests finish one by one. The outcome
// is read from the number of downloads, the files, SVA and the log.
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
    // The store sends its next request while finish() completes the one in flight, so the loop
    // ends when nothing follows. A request that fails is counted as well.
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
  // p2.png is already there, so 8 - 1 = 7 requests.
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
  // Eight requests although SVA is 2: the missing files decide what is fetched, and the failure of
  // p3 does not hold back p4 to p8.
  EXPECT_EQ(run_to_end(), 8);
  EXPECT_FALSE(has(3));
  for (int n : {1, 2, 4, 5, 6, 7, 8}) EXPECT_TRUE(has(n)) << n;
  EXPECT_EQ(engine::pref_get("SVA"), "2");
  // The next start fetches only what is still missing.
  write_text(served_ / "pictures" / "p3.png", "png");
  EXPECT_EQ(run_to_end(), 1);
  EXPECT_EQ(engine::pref_get("SVA"), "8");
}

TEST_F(AvatarsTest, AllPresentButSvaSmallerNeedsNoDownload) {
  for (int n = 1; n <= 8; ++n) write_text(data_ / dll::picture_file_name(n), "png");
  // With the services stopped no picture could arrive, so SVA can reach 8 just from the files
  // found on disk.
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
    // Without this, a setting that a case leaves out as nullopt would keep the value of the case
    // before.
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

TEST_F(AvatarsTest, ACountBeyondWhatCanBeDrawnIsCut) {
  // Too large for a 32-bit int. Cut to kMaxPictures it equals SVA and nothing is needed; uncut it
  // would exceed SVA and start downloads.
  engine::pref_set("URL_KKA", "99999999999");
  engine::pref_set("SVA", std::to_string(mnt::kMaxPictures));
  engine::clear_log_for_test();
  EXPECT_EQ(run_to_end(), 0);
  EXPECT_EQ(engine::get_log(), "Аватары не нужны\n");
}

}  // namespace
}  // namespace kavra::testing
