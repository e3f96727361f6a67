// The shell shows the switches: a toast in the player's language for each move of M and
// F11, and the muted sign whenever the sound is off, from the start of the app on.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/scope.h"
#include "engine/switches.h"
#include "tests/shell/shell_fixture.h"

namespace kavra::testing {
namespace {

namespace t = main::texts;

// The keys reach the switches as in the binary, through a listener of the run.
class SwitchNotices : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    keys.on_key(engine::switch_key);
  }
  void TearDown() override {
    keys.cancel();
    engine::set_window_switches({});
    engine::set_muted(false);
    ShellTest::TearDown();
  }
  engine::Scope keys;
};

TEST_F(SwitchNotices, EachSwitchIsSaidInThePlayersLanguage) {
  for (int lang = 0; lang < 3; ++lang) {
    engine::set_muted(false);
    engine::pref_set("UI_LANG", std::to_string(lang));
    start_app();
    bool fullscreen = false;
    engine::set_window_switches({[&] { return fullscreen = !fullscreen; }, {}});
    struct Step {
      const char* key;
      const dll::Text3* said;
      bool sign;
    };
    const Step steps[] = {{"m", &t::kSoundOff, true},
                          {"f11", &t::kFullscreenOn, true},
                          {"m", &t::kSoundOn, false},
                          {"f11", &t::kFullscreenOff, false}};
    for (const Step& s : steps) {
      press(s.key);
      engine::advance(100);
      EXPECT_EQ(engine::toast_text(), dll::tr(*s.said, lang)) << lang << s.key;
      EXPECT_EQ(engine::muted_sign_showing(), s.sign) << lang << s.key;
    }
    engine::advance(3000);
    EXPECT_EQ(engine::toast_text(), "") << "the toast is short";
  }
}

TEST_F(SwitchNotices, AGameStartedMutedShowsTheSignAtOnce) {
  engine::set_muted(true);
  start_app();
  engine::advance(100);
  EXPECT_TRUE(engine::muted_sign_showing());
  EXPECT_EQ(engine::toast_text(), "");
}

}  // namespace
}  // namespace kavra::testing
