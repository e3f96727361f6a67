// The settings menu and its two screens: what they store on opening, the minimum-bet
// ladder, players, the blind switch, language and deck style, and avatar picking through
// the in-engine photo list with its alerts and the cleaning of old avatar files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"
#include "engine/net.h"
#include "engine/photo_picker.h"
#include "main/settings_screens.h"
#include "main/settings_texts.h"
#include "main/table_visit.h"
#include "mig/table.h"
#include "mnt/moderation.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/alert_text.h"
#include "tests/support/picture_bytes.h"

namespace kavra::testing {
namespace {

using dll::Text3;
using dll::tr;
namespace fs = std::filesystem;
namespace t = main::texts;
using main::ScreenKind;

// Checks the settings screens through what they show and what they store. Preferences carry the
// state: a test writes them first, open_game() or open_ui() starts the app and taps its way to the
// screen, and the presses that follow are compared with the labels and the stored values. SetUp
// does the whole start itself, without calling the base class's, and gives each test its own data
// and picture directories and a virtual clock that moves only by advance(). TearDown does call the
// base, and deletes the directories last.
class SettingsTest : public ShellTest {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("kavra-settings-" + std::to_string(rd()));
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "pictures");
    engine::RuntimeOptions o;
    o.virtual_clock = true;
    o.start_unix_seconds = kStart;
    o.resource_dir = KAVRA_ASSET_DIR;
    o.data_dir = root_ / "data";
    engine::runtime_start(o);
    engine::prefs_close();
    engine::pref_set("UI_LANG", "0");
    engine::clear_exit_request();
    engine::set_chooser(engine::Chooser::in_engine);
    engine::set_pictures_dir(root_ / "pictures");
  }
  void TearDown() override {
    mnt::moderation_reset();
    ShellTest::TearDown();
    // One test installs a fixed system language; clearing it here keeps that from reaching the
    // tests after it.
    engine::set_system_language_source({});
    // With an error code, remove_all reports a directory it cannot delete instead of throwing out
    // of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path data() const { return root_ / "data"; }
  // The stream is a temporary, closed at the end of its statement, so the file is complete on disk
  // when the path is returned.
  fs::path picture(const std::string& name, const std::string& bytes) const {
    fs::path p = root_ / "pictures" / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Starts the app anew on each call, so a loop can change preferences and open the screen again
  // for its next case; take the new reference each time. `lang` picks the captions to tap and has
  // to match the language the app comes up in, or the taps find nothing.
  main::GameSettings& open_game(int lang = 0) {
    start_app();
    EXPECT_TRUE(tap_text(t::kSettings, lang));
    EXPECT_TRUE(tap_text(t::kGameEntry, lang));
    return *shell->screen_as<main::GameSettings>();
  }
  main::UiSettings& open_ui(int lang = 0) {
    start_app();
    EXPECT_TRUE(tap_text(t::kSettings, lang));
    EXPECT_TRUE(tap_text(t::kUiEntry, lang));
    return *shell->screen_as<main::UiSettings>();
  }
  // Taps the avatar circle once it answers, and picks `name` from the photo list.
  void pick_from_list(main::UiSettings& ui, const std::string& name) {
    // The circle ignores taps until 500 has passed after opening; the further 100 lets the list
    // come up. A failed ASSERT here ends only this helper, and the calling test goes on.
    engine::advance(500);
    ASSERT_TRUE(engine::tap_object(ui.circle()));
    engine::advance(100);
    ASSERT_TRUE(engine::photo_pick_open());
    // The search is limited to the list, so the same text elsewhere on screen cannot be tapped by
    // mistake.
    ASSERT_TRUE(engine::tap_object(engine::find_text(name, engine::photo_list_object())));
  }
  // Names come in the unspecified order of the directory iterator, so a comparison with more than
  // one expected name would need sorting first.
  std::vector<std::string> avatar_files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(data()))
      if (e.path().filename().string().rfind("avatar_", 0) == 0)
        out.push_back(e.path().filename().string());
    return out;
  }

  fs::path root_;
};

// Game-process screen ---------------------------------------------------------------------

TEST_F(SettingsTest, WithNoPreferencesTheGameScreenStoresAndShowsTheDefaults) {
  // SetUp stored a language; without this line the preferences would not be empty.
  engine::pref_remove("UI_LANG");
  auto& game = open_game();
  EXPECT_TRUE(showing(ScreenKind::game_settings));
  // Nothing has been pressed yet: opening the screen is enough to write these four values.
  EXPECT_EQ(engine::pref_get("ST_VS"), "0");
  EXPECT_EQ(engine::pref_get("MAX_KOL_IGR"), "6");
  EXPECT_EQ(engine::pref_get("S4_I1"), "5000");
  EXPECT_EQ(engine::pref_get("MIN_ST"), "0");
  EXPECT_TRUE(engine::find_text("OFF"));
  EXPECT_EQ(game.players(), 6);
  EXPECT_EQ(game.label("players+"), "");
  EXPECT_EQ(game.label("players-"), "-");
  // A stored minimum bet of 0 means automatic. There is then no fixed step to move from, so both
  // bet buttons are empty.
  EXPECT_EQ(game.value_text(), "maximum");
  EXPECT_EQ(game.label("bet+"), "");
  EXPECT_EQ(game.label("bet-"), "");
  EXPECT_FALSE(main::sample_card(0));  // the game screen removes the sample cards
}

TEST_F(SettingsTest, PlayersStopAtTheirBounds) {
  engine::pref_set("MAX_KOL_IGR", "2");
  auto& game = open_game();
  EXPECT_EQ(game.label("players-"), "");
  ASSERT_TRUE(touch_named("players-"));  // an empty label ignores the press
  EXPECT_EQ(game.players(), 2);
  ASSERT_TRUE(touch_named("players+"));
  EXPECT_EQ(game.players(), 3);
  EXPECT_EQ(game.label("players-"), "-");
  EXPECT_EQ(engine::pref_get("MAX_KOL_IGR"), "3");
  // Five steps from 3 would give 8; the count stops at 6 and the plus label empties.
  for (int i = 0; i < 5; ++i) game.players_plus();
  EXPECT_EQ(game.players(), 6);
  EXPECT_EQ(game.label("players+"), "");
}

// A press turns its button red until the finger lifts, also when the press emptied the
// label at a bound: the label that comes back with the next step is yellow.
TEST_F(SettingsTest, AButtonThatAPressEmptiedIsYellowAgain) {
  struct Case {
    const char* name;
    const char* players;
    const char* min_bet;
    const char* button;   // pressed once, which empties it
    const char* back_by;  // the press that brings it back
  };
  // Each case starts one step from a bound: 5 goes to 6, 3 to 2 and 500 to 100. The balance of
  // 100000 is large enough for the bet to climb back, as 100000 / 500 = 200.
  for (const Case& c : {Case{"players + at 6", "5", "100", "players+", "players-"},
                        Case{"players - at 2", "3", "100", "players-", "players+"},
                        Case{"bet - at 100", "6", "500", "bet-", "bet+"}}) {
    SCOPED_TRACE(c.name);
    engine::pref_set("S4_I1", "100000");
    engine::pref_set("MAX_KOL_IGR", c.players);
    engine::pref_set("MIN_ST", c.min_bet);
    auto& game = open_game();
    ASSERT_TRUE(touch_named(c.button));
    EXPECT_EQ(game.label(c.button), "");
    EXPECT_EQ(engine::find_named(c.button).fill_color(), engine::kYellow);
    ASSERT_TRUE(touch_named(c.back_by));
    EXPECT_NE(game.label(c.button), "");
    EXPECT_EQ(engine::find_named(c.button).fill_color(), engine::kYellow);
  }
}

TEST_F(SettingsTest, TheBlindSwitchToggles) {
  engine::pref_set("ST_VS", "yes");  // anything but "0" is on
  auto& game = open_game();
  EXPECT_TRUE(game.blind());
  EXPECT_TRUE(engine::find_text("ON"));
  ASSERT_TRUE(touch_named("blind switch"));
  EXPECT_FALSE(game.blind());
  EXPECT_EQ(engine::pref_get("ST_VS"), "0");
  EXPECT_TRUE(engine::find_text("OFF"));
  // Switching on again stores "1", not the "yes" the test began with.
  game.toggle_blind();
  EXPECT_EQ(engine::pref_get("ST_VS"), "1");
}

TEST_F(SettingsTest, PlusClimbsTheLadderOnlyWhileTheBalanceAllows) {
  struct Case {
    const char* balance;
    const char* min_st;
    int presses;
    const char* shown;
    bool alert;
  };
  // A step up is taken only if the balance divided by the next step is above 10. In the last case
  // 5000000 / 100000 = 50, so the press succeeds, and the plus label empties because no higher
  // step is left.
  const Case cases[] = {
      {"5000", "100", 1, "100", true},        // 5000 / 500 = 10: not above 10
      {"100000", "1000", 1, "5K", false},     // 100000 / 5000 = 20
      {"100000", "1000", 2, "5K", true},      // 100000 / 10000 = 10
      {"5000000", "50000", 1, "100K", false}  // the top step empties "+"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.balance) + " from " + c.min_st);
    engine::pref_set("S4_I1", c.balance);
    engine::pref_set("MIN_ST", c.min_st);
    auto& game = open_game();
    // A refused press leaves the value as it was and raises the alert. In the third case the first
    // press reaches 5K and only the second is refused.
    for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(touch_named("bet+"));
    EXPECT_EQ(game.value_text(), c.shown);
    EXPECT_EQ(engine::alert_showing(), c.alert);
    if (c.alert) {
      EXPECT_TRUE(alert_says(t::kFundsTooLow));
    }
    if (std::string(c.shown) == "100K") {
      EXPECT_EQ(game.label("bet+"), "");
    }
    if (c.alert) touch_named("alert button 1");  // "No" changes nothing
    EXPECT_EQ(game.value_text(), c.shown);
  }
}

TEST_F(SettingsTest, YesAfterTheFundsAlertMakesTheMinimumBetAutomatic) {
  engine::pref_set("S4_I1", "5000");
  engine::pref_set("MIN_ST", "100");
  auto& game = open_game();
  // 100 is the lowest step, so minus is already empty before the alert comes into play.
  EXPECT_EQ(game.label("bet-"), "");
  ASSERT_TRUE(touch_named("bet+"));
  // Answering yes gives up the fixed bet: 0 is stored and the screen looks as it does with the
  // default.
  ASSERT_TRUE(touch_named("alert button 2"));  // "Yes"
  EXPECT_EQ(game.value_text(), "maximum");
  EXPECT_EQ(engine::pref_get("MIN_ST"), "0");
  EXPECT_EQ(game.label("bet+"), "");
  EXPECT_EQ(game.label("bet-"), "");
}

TEST_F(SettingsTest, TouchingTheAutomaticTextFixesTheLargestAllowedStep) {
  struct Case {
    const char* balance;
    const char* value;
    const char* stored;
  };
  // The same rule of ten picks the step: 5000 / 100 = 50 passes while 5000 / 500 = 10 does not,
  // and 1234567 / 100000 is about 12.3, which allows even the top step.
  for (const Case& c : {Case{"5000", "100", "100"}, Case{"1234567", "100K", "100000"}}) {
    SCOPED_TRACE(c.balance);
    engine::pref_set("S4_I1", c.balance);
    // Brings the automatic mode back for each case, since the touch in the case before stored a
    // fixed bet.
    engine::pref_remove("MIN_ST");
    auto& game = open_game();
    ASSERT_TRUE(touch_named("minimum bet value"));
    EXPECT_EQ(game.value_text(), c.value);
    EXPECT_EQ(engine::pref_get("MIN_ST"), c.stored);
  }
}

TEST_F(SettingsTest, MinusWalksDownAndEmptiesAtTheLowestStep) {
  engine::pref_set("S4_I1", "10000000");
  engine::pref_set("MIN_ST", "100000");
  auto& game = open_game();
  EXPECT_EQ(game.label("bet+"), "");
  ASSERT_TRUE(touch_named("bet-"));
  EXPECT_EQ(game.value_text(), "50K");
  EXPECT_EQ(game.label("bet+"), "+");
  // The walk ends at 100 and stays there; going down does not lead on to 0, which would mean
  // automatic.
  for (int i = 0; i < 6; ++i) game.bet_minus();
  EXPECT_EQ(game.value_text(), "100");
  EXPECT_EQ(game.label("bet-"), "");
  EXPECT_EQ(engine::pref_get("MIN_ST"), "100");
}

TEST_F(SettingsTest, GameProcessTextsInEveryLanguage) {
  for (int lang = 0; lang < 3; ++lang) {
    engine::pref_set("UI_LANG", std::to_string(lang));
    open_game(lang);
    // No minimum bet is set in this test, so the automatic text is on screen along with the
    // captions.
    for (const auto* text : {&t::kGameTitleSettings, &t::kBlindCaption, &t::kPlayersCaption,
                             &t::kMinBetCaption, &t::kAutomatic})
      EXPECT_TRUE(shows(*text, lang)) << lang << " " << tr(*text, lang);
  }
}

TEST_F(SettingsTest, ChoicesTakeEffectAtTheNextPlay) {
  engine::pref_set("S4_I1", "100000");
  auto& game = open_game();
  game.toggle_blind();
  // Three steps down from the default of 6 give the 3 players expected at the table.
  game.players_minus();
  game.players_minus();
  game.players_minus();
  ASSERT_TRUE(touch_named("minimum bet value"));  // automatic -> 5K for 100000
  back();
  ASSERT_TRUE(tap_text(t::kUiEntry));
  ASSERT_TRUE(touch_named("russian sample card"));
  // The first back leads to the settings menu and the second to the main menu, where play is
  // found.
  back();
  back();
  ASSERT_TRUE(tap_text(t::kPlay));
  ASSERT_TRUE(shell->visit());
  engine::advance(300);
  // The table is read only after play was tapped and the clock moved. Its four fields show that
  // choices made on two different screens both reached it.
  const mig::Table& table = shell->visit()->table();
  EXPECT_TRUE(table.stavki_vslepuyu);
  EXPECT_EQ(table.max_koli4_igrokov, 3);
  EXPECT_EQ(table.min_stavka, 5000);
  EXPECT_EQ(table.type_kart_rus, 1);
}

TEST_F(SettingsTest, TheSettingsMenuWalksByKeysAndBackLeadsOneLevelUp) {
  start_app();
  ASSERT_TRUE(tap_text(t::kSettings));
  EXPECT_TRUE(showing(ScreenKind::settings));
  press("down");
  press("down");
  press("enter");
  EXPECT_TRUE(showing(ScreenKind::game_settings));
  back();
  EXPECT_TRUE(showing(ScreenKind::settings));
  // One press is enough here, though the game entry took two from a fresh menu: the selection is
  // still at the entry that was left.
  press("down");
  press("enter");
  EXPECT_TRUE(showing(ScreenKind::ui_settings));
  back();
  back();
  EXPECT_TRUE(showing(ScreenKind::menu));
}

// User-interface screen -------------------------------------------------------------------

TEST_F(SettingsTest, ARussianSystemPreselectsTheRussianFlagAndCard) {
  // A stored language would win over the system's, so it has to go before the source is set.
  engine::pref_remove("UI_LANG");
  engine::set_system_language_source([] { return std::string("ru-RU"); });
  // Taken before the app starts; the checks use the difference, so sounds played earlier do not
  // count.
  int clicks = engine::sound_play_count("pereklyu4atel");
  auto& ui = open_ui(1);
  // The entry to settings, the entry to the screen and nothing for the preselection.
  EXPECT_EQ(engine::sound_play_count("pereklyu4atel") - clicks, 2);
  EXPECT_EQ(ui.language(), 1);
  EXPECT_EQ(ui.flag(1).stroke_width(), 8);
  EXPECT_EQ(ui.deck(), 1);
  EXPECT_EQ(engine::pref_get("RU_KART"), "1");
  EXPECT_EQ(main::sample_card(1).alpha(), 1);
  EXPECT_EQ(main::sample_card(0).alpha(), 0.5f);
  // The deck style is stored on opening, but the preselected language is not.
  EXPECT_FALSE(engine::pref_get("UI_LANG"));
}

TEST_F(SettingsTest, ChoosingChineseRetitlesAtOnceAndTheMenuFollows) {
  auto& ui = open_ui();
  int clicks = engine::sound_play_count("pereklyu4atel");
  ASSERT_TRUE(touch_named("CN_Flag"));
  EXPECT_EQ(engine::sound_play_count("pereklyu4atel") - clicks, 1);
  // The screen changes its own texts at once, without being reopened. The chosen flag gets the
  // wide border of 8 and the one chosen before falls back to 2.
  EXPECT_EQ(ui.title().text(), "用户界面设置");
  EXPECT_EQ(engine::pref_get("UI_LANG"), "2");
  EXPECT_EQ(ui.flag(2).stroke_width(), 8);
  EXPECT_EQ(ui.flag(0).stroke_width(), 2);
  back();
  EXPECT_TRUE(showing(ScreenKind::settings));
  EXPECT_TRUE(shows(t::kSettingsTitle, 2));
  EXPECT_TRUE(shows(t::kUiEntry, 2));
  back();
  EXPECT_TRUE(showing(ScreenKind::menu));
  // The sample cards go away with the user-interface screen and must not linger over the menu.
  EXPECT_FALSE(main::sample_card(0));
}

TEST_F(SettingsTest, TheDeckCardsStoreTheStyle) {
  auto& ui = open_ui();
  EXPECT_EQ(ui.deck(), 0);
  EXPECT_EQ(engine::pref_get("RU_KART"), "0");
  ASSERT_TRUE(touch_named("russian sample card"));
  EXPECT_EQ(engine::pref_get("RU_KART"), "1");
  // The chosen card is marked by its border of 10, the other one by being half transparent.
  EXPECT_EQ(main::sample_card(1).stroke_width(), 10);
  EXPECT_EQ(main::sample_card(0).alpha(), 0.5f);
}

TEST_F(SettingsTest, AnAvatarNamingAMissingFileIsForgotten) {
  // This file does exist, just outside the data directory. The last two names lead to it, one
  // relative and one absolute, and are forgotten all the same: an avatar has to lie within the
  // data directory.
  std::ofstream(root_ / "outside.png", std::ios::binary) << png_header(10, 10);
  for (const std::string& name : {std::string("avatar_1_2"), std::string("../outside.png"),
                                  (root_ / "outside.png").string()}) {
    SCOPED_TRACE(name);
    engine::pref_set("AVATAR", name);
    // Emptied for each case, so the message found below was written by this opening and not by the
    // one before.
    engine::clear_log_for_test();
    auto& ui = open_ui();
    EXPECT_FALSE(engine::pref_get("AVATAR"));
    EXPECT_NE(engine::get_log().find("Удалили ссылку на файл аватара из настроек."),
              std::string::npos);
    EXPECT_EQ(ui.circle().fill_image()->name, "def");
  }
}

TEST_F(SettingsTest, ThePictureFillsTheCircleInProportion) {
  std::ofstream(data() / "avatar_5_6", std::ios::binary) << png_header(200, 400);
  engine::pref_set("AVATAR", "avatar_5_6");
  auto& ui = open_ui();
  // The picture is 200 by 400. Its width fills the circle at scale 1 and its height gets 400 / 200
  // = 2, so it overflows at top and bottom instead of being squeezed.
  EXPECT_EQ(ui.circle().fill_scale_x(), 1);
  EXPECT_EQ(ui.circle().fill_scale_y(), 2);
  EXPECT_FALSE(ui.circle_armed());
  engine::advance(500);
  EXPECT_TRUE(ui.circle_armed());
}

TEST_F(SettingsTest, APickedPictureIsCopiedAndOlderAvatarsCleaned) {
  // Of the files placed here only the two whose names begin with avatar_ may be cleaned away. The
  // other two stand for things the cleaning has to leave alone.
  std::ofstream(data() / "avatar_1_1", std::ios::binary) << png_header(10, 10);
  std::ofstream(data() / "p12.png", std::ios::binary) << png_header(10, 10);
  std::ofstream(data() / "notes_of_mine.txt") << "kept";
  fs::last_write_time(data() / "avatar_1_1",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  // Written while the clock was ahead: it still goes, the pick stays.
  std::ofstream(data() / "avatar_2_2", std::ios::binary) << png_header(10, 10);
  fs::last_write_time(data() / "avatar_2_2",
                      fs::file_time_type::clock::now() + std::chrono::hours(5));
  picture("holiday.png", png_header(640, 480));
  auto& ui = open_ui();
  pick_from_list(ui, "holiday.png");
  auto avatar = engine::pref_get("AVATAR");
  ASSERT_TRUE(avatar);
  // Just the new copy is left, whatever the file times of the others said. The original in the
  // pictures directory is copied, not moved.
  EXPECT_EQ(avatar_files(), std::vector<std::string>{*avatar});
  EXPECT_TRUE(fs::exists(data() / "p12.png"));
  EXPECT_TRUE(fs::exists(data() / "notes_of_mine.txt"));
  EXPECT_TRUE(fs::exists(root_ / "pictures" / "holiday.png"));
  EXPECT_EQ(ui.circle().fill_image()->name, (data() / *avatar).string());
  EXPECT_TRUE(engine::activity_indicator_showing());
  // Without services the moderation never answers: the indicator goes after 10 s at the
  // latest and the picture stays.
  engine::net_wait();
  // The clock has not moved since the pick, so 9900 + 100 lands exactly on the limit of 10000: the
  // indicator still shows just before it and is gone at it.
  engine::advance(9900);
  EXPECT_TRUE(engine::activity_indicator_showing());
  engine::advance(100);
  EXPECT_FALSE(engine::activity_indicator_showing());
  // Goes on far beyond the limit to show that no late step takes the unanswered picture away.
  engine::advance(20000);
  EXPECT_EQ(engine::pref_get("AVATAR"), avatar);
}

TEST_F(SettingsTest, PicksThatCannotBeUsedAlertAndChangeNothing) {
  struct Case {
    const char* file;
    std::string bytes;
    const Text3* alert;
  };
  std::string big = png_header(100, 100);
  // The first file is one byte over the limit of 4000000 and has an intact header, so only its
  // size can refuse it. The letter has no picture header at all. The last two have a header and
  // are refused for the dimensions it gives.
  const Case cases[] = {
      {"just_too_big.png", big + std::string(4'000'001 - big.size(), '\0'), &t::kTooLarge},
      {"letter.png", "Dear friend, this is no picture.", &t::kNotAPicture},
      {"huge.png", png_header(100000, 100000), &t::kNotAPicture},
      {"strip.png", png_header(8000, 10), &t::kNotAPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears out the file of the case before, so the list offers only this one.
    fs::remove_all(root_ / "pictures");
    fs::create_directories(root_ / "pictures");
    picture(c.file, c.bytes);
    engine::pref_set("AVATAR", "avatar_7_7");
    // The avatar in use needs a real file, or opening the screen would forget its name. That name
    // and file must both survive, which shows that old avatars are not cleaned before a pick is
    // accepted.
    std::ofstream(data() / "avatar_7_7", std::ios::binary) << png_header(10, 10);
    auto& ui = open_ui();
    pick_from_list(ui, c.file);
    EXPECT_TRUE(alert_says(*c.alert));
    EXPECT_EQ(engine::pref_get("AVATAR"), "avatar_7_7");
    EXPECT_EQ(avatar_files(), std::vector<std::string>{"avatar_7_7"});
    EXPECT_FALSE(engine::activity_indicator_showing());
    ASSERT_TRUE(engine::tap_object(engine::find_named("alert button 1")));  // "OK"
    EXPECT_FALSE(engine::alert_showing());
  }
}

TEST_F(SettingsTest, ExactlyTheSizeLimitIsAccepted) {
  std::string head = png_header(100, 100);
  // Padded with zero bytes to 4000000 exactly, one byte less than the file refused above: the
  // limit itself still passes.
  picture("limit.png", head + std::string(4'000'000 - head.size(), '\0'));
  auto& ui = open_ui();
  pick_from_list(ui, "limit.png");
  EXPECT_FALSE(engine::alert_showing());
  EXPECT_TRUE(engine::pref_get("AVATAR"));
}

TEST_F(SettingsTest, ACancelledPickSaysNoLinkArrived) {
  engine::advance(0);
  auto& ui = open_ui();
  engine::advance(500);
  ASSERT_TRUE(engine::tap_object(ui.circle()));
  engine::advance(100);
  ASSERT_TRUE(tap_text(t::kPickCancel));
  // Cancelling is not silent: it ends the pick without a file, which the screen reports by an
  // alert while the avatar stays unset.
  EXPECT_TRUE(alert_says(t::kNoLink));
  EXPECT_FALSE(engine::pref_get("AVATAR"));
}

TEST_F(SettingsTest, ClosingTheScreenWithThePickerOpenAdoptsNothing) {
  picture("holiday.png", png_header(640, 480));
  auto& ui = open_ui();
  engine::advance(500);
  ASSERT_TRUE(engine::tap_object(ui.circle()));
  engine::advance(100);
  ASSERT_TRUE(engine::photo_pick_open());
  // A single back closes both the photo list and the screen beneath it.
  back();
  EXPECT_TRUE(showing(ScreenKind::settings));
  EXPECT_FALSE(engine::photo_pick_open());
  EXPECT_FALSE(engine::find_text("holiday.png"));
  // A dropped file counts as a pick only while the screen is open, so this one must find no taker
  // and leave no copy behind.
  engine::deliver_dropped_file(root_ / "pictures" / "holiday.png");
  EXPECT_FALSE(engine::pref_get("AVATAR"));
  EXPECT_TRUE(avatar_files().empty());
}

TEST_F(SettingsTest, AFileDroppedOnTheWindowIsAPick) {
  fs::path file = picture("dropped.jpg.png", png_header(300, 300));
  open_ui();
  // The drop needs neither the photo list nor the wait for the circle to answer; an open screen is
  // enough.
  engine::deliver_dropped_file(file);
  EXPECT_TRUE(engine::pref_get("AVATAR"));
  EXPECT_EQ(avatar_files().size(), 1u);
  EXPECT_TRUE(engine::activity_indicator_showing());
  back();  // closing hides the indicator its timers would have hidden
  EXPECT_FALSE(engine::activity_indicator_showing());
}

TEST_F(SettingsTest, UiTextsInEveryLanguage) {
  for (int lang = 0; lang < 3; ++lang) {
    // Stored before the app starts, as the captions that open_ui() taps are already in this
    // language.
    engine::pref_set("UI_LANG", std::to_string(lang));
    open_ui(lang);
    EXPECT_TRUE(shows(t::kUiTitle, lang)) << lang;
  }
}

}  // namespace
}  // namespace kavra::testing
