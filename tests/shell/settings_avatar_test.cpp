// The user-interface screen's avatar check against the local services: a rejected picture
// gives way to the default one, a passed one is replaced by its scaled copy, and the
// activity indicator goes with the end of the check.
#include <gtest/gtest.h>

#include "engine/photo_picker.h"
#include "engine/widgets/widgets.h"
#include "main/settings_screens.h"
#include "main/settings_texts.h"
#include "main/shell.h"
#include "mnt/moderation.h"
#include "tests/support/alert_text.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

using dll::Text3;
namespace t = main::texts;

// Puts one sample photo through the avatar check and watches the stored name, the alert and the
// activity indicator. SetUp opens the user-interface screen through the settings menu; a test then
// hands the photo to picked() and calls run() to let the answers arrive. Moderation keeps its
// state outside the fixture, so it is reset both before and after each test.
class SettingsAvatarTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    mnt::moderation_reset();
    engine::pref_set("UI_LANG", "0");
    shell_ = std::make_unique<main::Shell>(main::make_online());
    shell_->ui_lang = 0;
    shell_->settMenu();
    shell_->show_ui_menu();
    write_text(root_ / "photo.png", tools::sample_png(30, 90, 200, 400));
  }
  void TearDown() override {
    // The shell goes first, so that its screens are gone before moderation is reset and the base
    // fixture is taken down.
    shell_.reset();
    mnt::moderation_reset();
    OnlineTest::TearDown();
  }
  // Asks the shell anew on each call, so it follows a reopened screen. The result is dereferenced
  // unchecked: call it only while the user-interface screen is the current one.
  main::UiSettings& ui() { return *shell_->screen_as<main::UiSettings>(); }
  // Alternates finishing the requests with moving the clock by 100, so that a step begun in one
  // turn can complete in the next.
  void run(int turns) {
    for (int i = 0; i < turns; ++i) {
      finish();
      engine::advance(100);
    }
  }

  std::unique_ptr<main::Shell> shell_;
};

TEST_F(SettingsAvatarTest, RejectedPicturesGiveWayToTheDefault) {
  struct Case {
    const char* what;
    const char* text_answer;
    const char* adult_answer;
    const Text3* alert;
  };
  // Each case fails just one of the two checks and passes the other, so the alert shows which
  // answer led to the rejection.
  const Case cases[] = {
      {"readable text", R"({"ParsedResults":[{"Lines":[],"Text":"CALL 555-0199","Exit":0}]})",
       R"({"Status":"ok","Result":false,"x":0})", &t::kTextFound},
      {"adult content", R"({"ParsedResults":[{"Lines":[],"Text":"","Exit":0}]})",
       R"({"Status":"ok","Result":true,"x":0})", &t::kAdultFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    serve("moderation/text.json", c.text_answer);
    serve("moderation/adult.json", c.adult_answer);
    shell_->show_ui_menu();
    ui().picked(root_ / "photo.png");
    // The picture is stored as the avatar as soon as it is picked, before any verdict; the
    // rejection has to take it back.
    ASSERT_TRUE(engine::pref_get("AVATAR"));
    EXPECT_TRUE(engine::activity_indicator_showing());
    run(10);
    EXPECT_TRUE(alert_says(*c.alert));
    EXPECT_FALSE(engine::activity_indicator_showing());
    EXPECT_FALSE(engine::pref_get("AVATAR"));
    EXPECT_EQ(ui().circle().fill_image()->name, "def");
    engine::advance(500);
    EXPECT_TRUE(ui().circle_armed());
  }
}

TEST_F(SettingsAvatarTest, APassedPictureStaysAndItsScaledCopyTakesOver) {
  ui().picked(root_ / "photo.png");
  // Kept for comparison: the scaled copy is stored under a new name, not written over the picked
  // file.
  std::string picked = engine::pref_get("AVATAR").value();
  run(10);
  EXPECT_EQ(mnt::get_status_moder(), mnt::kModerPassed);
  EXPECT_FALSE(engine::activity_indicator_showing());
  EXPECT_FALSE(engine::alert_showing());
  auto now = engine::pref_get("AVATAR");
  ASSERT_TRUE(now);
  EXPECT_NE(*now, picked);
  EXPECT_EQ(read_text(data_ / *now), read_text(served_ / "moderation/scaled.png"));
}

TEST_F(SettingsAvatarTest, TheCheckStopsWithTheScreenWhileTheRequestCompletes) {
  ui().picked(root_ / "photo.png");
  // Two turns leave the check unfinished, so closing the screen is what hides the indicator. The
  // remaining turns let the request reach its verdict without bringing the indicator back.
  run(2);
  shell_->settMenu();  // what the back key does
  EXPECT_FALSE(engine::activity_indicator_showing());
  run(10);
  EXPECT_EQ(mnt::get_status_moder(), mnt::kModerPassed);
  EXPECT_FALSE(engine::activity_indicator_showing());
}

TEST_F(SettingsAvatarTest, AScreenDestroyedWithoutClosingStillEndsWhatItStartedOutside) {
  auto screen = std::make_unique<main::UiSettings>(*shell_);
  screen->build();
  // Turned on by hand on a screen the shell never opened, which leaves only the destructor to hide
  // it.
  engine::show_activity_indicator();
  screen.reset();
  EXPECT_FALSE(engine::activity_indicator_showing());
}

}  // namespace
}  // namespace kavra::testing
