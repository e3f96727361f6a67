// Which file a seat shows for picture n: the downloaded one in the data directory before
// the shipped portrait, nothing when neither exists; a download looked up once per visit, a
// portrait once per run.
#include "online/opponent_picture_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/runtime.h"
#include "online/picture_download.h"
#include "tests/support/picture_bytes.h"

namespace kavra::dll {
namespace {

namespace fs = std::filesystem;

class OpponentPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { start(true); }
  void start(bool with_data_dir) {
    engine::runtime_stop();
    engine::RuntimeOptions o;
    if (with_data_dir) o.data_dir = data;
    o.resource_dir = res;
    engine::runtime_start(o);
  }
  void TearDown() override {
    engine::runtime_stop();
    fs::remove_all(root);
  }
  static void touch(const fs::path& p, const std::string& bytes = testing::png_header(350, 350)) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Test processes of several builds may run at once: the directory is the process's own.
  fs::path root = fs::temp_directory_path() / ("kavra-pictures-" + std::to_string(::getpid()));
  fs::path data = root / "data", res = root / "res";
};

TEST_F(OpponentPicturesTest, TheDownloadedPictureComesBeforeThePortrait) {
  touch(data / "p1.png");
  touch(res / "p1.png");
  touch(res / "p2.png");
  touch(data / "p3.png");
  touch(data / "p5.png", "<html><body>Sign in</body></html>");
  touch(res / "p5.png");
  struct Case {
    int n;
    fs::path shown;  // empty: nothing to show
    bool downloaded;
  } cases[] = {
      {1, data / "p1.png", true},  // both: the download wins
      {2, res / "p2.png", false},  // only the portrait
      {3, data / "p3.png", true},  // only the download
      {4, {}, false},              // neither: the seat keeps its ring
      {5, res / "p5.png", false},  // a stored page that is no picture: the portrait, fetched again
  };
  OpponentPictures pictures;
  for (const Case& c : cases) {
    EXPECT_EQ(pictures.file(c.n), c.shown.string()) << c.n;
    EXPECT_EQ(pictures.downloaded(c.n), c.downloaded) << c.n;
  }
}

TEST_F(OpponentPicturesTest, WithoutADataDirectoryThePortraitsShow) {
  start(false);
  touch(res / "p7.png");
  OpponentPictures pictures;
  EXPECT_EQ(pictures.file(7), (res / "p7.png").string());
  EXPECT_FALSE(pictures.downloaded(7));
  pictures.mark_downloaded(7);  // nothing can have been stored
  EXPECT_EQ(pictures.file(7), (res / "p7.png").string());
}

TEST_F(OpponentPicturesTest, EachFileIsLookedUpOnceAndADownloadReplacesThePortrait) {
  std::map<fs::path, int> lookups;
  OpponentPictures pictures([&](const fs::path& p) {
    ++lookups[p];
    return p.parent_path() == res;  // every portrait ships, nothing is downloaded yet
  });
  for (int hand = 0; hand < 50; ++hand) {
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(pictures.file(n), (res / picture_file_name(n)).string());
      EXPECT_FALSE(pictures.downloaded(n));
    }
  }
  EXPECT_EQ(lookups.size(), 10u);  // the data directory and the portraits, for five numbers
  for (const auto& [path, count] : lookups) EXPECT_EQ(count, 1) << path;

  pictures.mark_downloaded(3);
  EXPECT_EQ(pictures.file(3), (data / "p3.png").string());
  EXPECT_TRUE(pictures.downloaded(3));
  EXPECT_EQ(lookups.size(), 10u);
}

// The shipped portraits do not change while the game runs: a later visit knows them
// without reading them again, while the data directory is looked at afresh each visit.
TEST_F(OpponentPicturesTest, AShippedPortraitIsReadOncePerRunADownloadOncePerVisit) {
  touch(res / "p9.png");
  EXPECT_EQ(OpponentPictures().file(9), (res / "p9.png").string());
  fs::remove(res / "p9.png");
  EXPECT_EQ(OpponentPictures().file(9), (res / "p9.png").string()) << "read again";
  touch(data / "p9.png");
  OpponentPictures next_visit;
  EXPECT_EQ(next_visit.file(9), (data / "p9.png").string());
  EXPECT_TRUE(next_visit.downloaded(9));
}

// Every newcomer asks what the store may still take: the directory is looked at once per
// visit, and what the visit itself stores is taken off.
TEST_F(OpponentPicturesTest, TheStoreIsLookedAtOncePerVisitAndItsOwnDownloadsTakenOff) {
  touch(data / "p1.png", std::string(1000, 'x'));
  OpponentPictures visit;
  EXPECT_EQ(visit.store_room(), kPictureStoreBudget - 1000);
  touch(data / "p2.png", std::string(300, 'x'));  // not by this visit: seen by the next
  EXPECT_EQ(visit.store_room(), kPictureStoreBudget - 1000);
  touch(data / "p3.png", testing::png_header(350, 350) + std::string(476, 'x'));
  visit.mark_downloaded(3);
  const std::uintmax_t third = fs::file_size(data / "p3.png");
  EXPECT_EQ(visit.store_room(), kPictureStoreBudget - 1000 - third);
  EXPECT_EQ(OpponentPictures().store_room(), picture_store_room());
  EXPECT_EQ(picture_store_room(), kPictureStoreBudget - 1000 - 300 - third);
}

}  // namespace
}  // namespace kavra::dll
