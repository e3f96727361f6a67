// The table fetches an opponent's missing picture and shows it when it arrives, while the
// seat still has its label; after the table is gone the file is only stored.
#include "engine/atlas.h"
#include "engine/display.h"
#include "mig/table.h"
#include "online/picture_download.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

// Seats a table whose opponents' pictures come from the fixture's server, and tells a downloaded
// picture from a built-in portrait by the path of the image that fills the seat. The tests change
// preferences, stored files or the server first, then call sit_down_and_deal, and where downloads
// matter call finish before they look at the seats. The table reads its state through the seat's
// player id, so a test that changes an id or drops the table must take the names it needs
// beforehand.
class TablePictureTest : public OnlineTest {
 protected:
  // The base goes first because data_ and url() belong to it. The preferences are in place before
  // any test builds its table.
  void SetUp() override {
    OnlineTest::SetUp();
    engine::RuntimeOptions o;
    o.simulator = true;  // an ordinary first hand, no arrival scene
    o.data_dir = data_;
#ifdef KAVRA_ASSET_DIR
    o.resource_dir = KAVRA_ASSET_DIR;
#endif
    engine::runtime_start(o);
    engine::pref_set("MAX_KOL_IGR", "6");
    engine::pref_set("MIN_ST", "0");
    engine::pref_set("URL_KKA", "8");
    engine::pref_set("URL_BK", url("/pictures/"));
  }
  void TearDown() override {
    leave();
    OnlineTest::TearDown();
  }
  void sit_down_and_deal() {
    table = std::make_unique<mig::Table>();
    table->reinicial();
    table->set_mozhno_uzhe_povtoryat(false);
    table->igra();
  }
  // Timers are cancelled while the table still exists, then its pictures are removed, then it is
  // destroyed. With no table it does nothing, so a test may leave by itself and TearDown may call
  // this again.
  void leave() {
    if (!table) return;
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    table.reset();
  }
  // The file a seat's picture shows, or "" for none.
  std::string picture_of(int seat) {
    // An empty handle must not be asked for its fill, so a seat without a picture object counts as
    // having no image.
    auto fill = table->vis.foto[seat] ? table->vis.foto[seat].fill_image() : std::nullopt;
    return fill ? fill->name : "";
  }
  std::string downloaded(int seat) {
    return (data_ / dll::picture_file_name(picture_number(seat))).string();
  }
  // Same file name as downloaded() but in the resource directory, so the directory alone tells the
  // two pictures apart.
  std::string portrait(int seat) {
    return engine::resource_path(dll::picture_file_name(picture_number(seat))).string();
  }
  // Goes from seat to player id to picture number, so the answer changes as soon as the seat's id
  // does.
  int picture_number(int seat) {
    return table->nomera_fotografiy_igrokov[table->t_id_igroka[seat]];
  }
  std::unique_ptr<mig::Table> table;
};

TEST_F(TablePictureTest, AMissingPictureIsFetchedStoredAndShown) {
  sit_down_and_deal();
  int opponents = 0;
  for (int seat = 2; seat <= 6; ++seat) {
    if (table->t_mesto_igroka_pustoe[seat]) continue;
    ++opponents;
    EXPECT_EQ(picture_of(seat), portrait(seat)) << seat;  // until the download lands
  }
  // With no opponents both loops would pass without checking anything.
  ASSERT_GT(opponents, 0);
  finish();
  for (int seat = 2; seat <= 6; ++seat) {
    if (table->t_mesto_igroka_pustoe[seat]) continue;
    EXPECT_EQ(picture_of(seat), downloaded(seat)) << seat;
    // The shown path alone would not prove the content, so the stored bytes are compared with the
    // served file.
    EXPECT_EQ(read_text(downloaded(seat)),
              read_text(served_ / "pictures" / dll::picture_file_name(picture_number(seat))))
        << seat;
  }
}

TEST_F(TablePictureTest, ASeatWithoutItsLabelOrWithAnotherPlayerKeepsWhatItShows) {
  sit_down_and_deal();
  std::vector<int> seats;
  for (int seat = 2; seat <= 6; ++seat)
    if (!table->t_mesto_igroka_pustoe[seat]) seats.push_back(seat);
  // One seat loses its label and another changes its player, so two different opponents are
  // needed.
  ASSERT_GE(seats.size(), 2u);
  int unlabelled = seats[0], taken_over = seats[1];
  table->vis.text_s4ot[unlabelled].remove();
  // Clearing the handle as well leaves the seat with an empty label, not a handle to a removed
  // object.
  table->vis.text_s4ot[unlabelled] = {};
  // Taken before the id changes, since portrait() would afterwards look up the newcomer's number.
  std::string portrait_before = portrait(taken_over);
  table->t_id_igroka[taken_over] += 1000;  // a newcomer sat down meanwhile
  finish();
  EXPECT_EQ(picture_of(unlabelled), portrait(unlabelled));
  EXPECT_EQ(picture_of(taken_over), portrait_before);
  // Both files are stored all the same, and this visit shows them from now on.
  EXPECT_TRUE(table->pictures.downloaded(picture_number(unlabelled)));
}

TEST_F(TablePictureTest, AfterLeavingTheTableThePictureIsOnlyStored) {
  sit_down_and_deal();
  // The names are collected while the table exists, because picture_number() reads from it.
  std::vector<std::string> files;
  for (int seat = 2; seat <= 6; ++seat)
    if (!table->t_mesto_igroka_pustoe[seat])
      files.push_back(dll::picture_file_name(picture_number(seat)));
  leave();
  finish();  // the completions find no table (AddressSanitizer would see one that is gone)
  for (const auto& file : files) EXPECT_TRUE(fs::exists(data_ / file)) << file;
}

TEST_F(TablePictureTest, AFailedDownloadLeavesThePortraitAndNoFile) {
  engine::pref_set("URL_BK", url("/pictures/missing-"));
  sit_down_and_deal();
  finish();
  for (int seat = 2; seat <= 6; ++seat) {
    if (!table->t_mesto_igroka_pustoe[seat]) {
      EXPECT_EQ(picture_of(seat), portrait(seat)) << seat;
    }
  }
  // Looking at every file in the directory also catches a partial or wrongly named download.
  for (const auto& entry : fs::directory_iterator(data_))
    EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
}

TEST_F(TablePictureTest, WithoutUrlBkTheBuiltInAddressServesAndIsLogged) {
  engine::pref_remove("URL_BK");
  // The log is emptied before the table is built, so the message found below was written during
  // this visit.
  engine::clear_log_for_test();
  sit_down_and_deal();
  finish();
  EXPECT_NE(engine::get_log().find("НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!\n"), std::string::npos);
  for (int seat = 2; seat <= 6; ++seat) {
    if (table->t_mesto_igroka_pustoe[seat]) continue;
    EXPECT_EQ(picture_of(seat), downloaded(seat)) << seat;
  }
}

TEST_F(TablePictureTest, AStoredPictureIsShownAtOnceAndNotFetchedAgain) {
  for (int n = 1; n <= 8; ++n)
    write_text(data_ / dll::picture_file_name(n),
               read_text(served_ / "pictures" / dll::picture_file_name(n)));
  services_->stop();  // nothing may be asked for
  sit_down_and_deal();
  // Checked straight after dealing and without finish(), so the stored pictures must already be on
  // show and no request may be waiting.
  EXPECT_EQ(engine::net_pending(), 0u);
  for (int seat = 2; seat <= 6; ++seat) {
    if (table->t_mesto_igroka_pustoe[seat]) continue;
    EXPECT_EQ(picture_of(seat), downloaded(seat)) << seat;
  }
}

}  // namespace
}  // namespace kavra::testing
