// The switches' keys and what shows them: M moves the sound (never while a box takes the
// typing), F11 and Alt+Enter the window's fullscreen; a toast goes by itself and the muted
// sign stays, both drawn again when a screen clears the stage.
#include "engine/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/widgets/widgets.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

class SwitchesTest : public kavra::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    set_muted(false);
    set_switch_listener([this](Switch w, bool on) {
      heard.push_back((w == Switch::sound ? "sound " : "fullscreen ") +
                      std::string(on ? "on" : "off"));
    });
  }
  void TearDown() override {
    set_switch_listener({});
    set_window_switches({});
    set_muted(false);
    HeadlessTest::TearDown();
  }
  std::vector<std::string> heard;
};

TEST_F(SwitchesTest, EachKeyMovesItsSwitchAndOthersNone) {
  bool fullscreen = false;
  int saved = 0;
  set_window_switches({[&] { return fullscreen = !fullscreen; }, [&] { ++saved; }});
  struct Case {
    KeyEvent key;
    bool taken;
    const char* heard;  // what the listener hears, "" for nothing
  };
  const Case cases[] = {
      {{"m", true, false}, true, "sound off"},
      {{"m", false, false}, false, ""},  // the release moves nothing
      {{"m", true, false}, true, "sound on"},
      {{"f11", true, false}, true, "fullscreen on"},
      {{"enter", true, true}, true, "fullscreen off"},
      {{"enter", true, false}, false, ""},
      {{"m", true, true}, false, ""},
      {{"f", true, false}, false, ""},
  };
  for (const Case& c : cases) {
    heard.clear();
    EXPECT_EQ(switch_key(c.key), c.taken) << c.key.name << " " << c.heard;
    EXPECT_EQ(heard, std::string(c.heard).empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.heard})
        << c.key.name;
  }
  EXPECT_EQ(saved, 4);
  EXPECT_FALSE(muted());
}

TEST_F(SwitchesTest, WithoutAWindowThereIsNoFullscreenAndTypingKeepsM) {
  EXPECT_FALSE(switch_key({"f11", true, false}));
  TextBox box = new_text_box(1110, 540, 600, 100);
  box.focus();
  EXPECT_FALSE(switch_key({"m", true, false}));
  EXPECT_FALSE(muted());
  box.unfocus();
  EXPECT_TRUE(switch_key({"m", true, false}));
  EXPECT_TRUE(muted());
  EXPECT_EQ(heard, std::vector<std::string>{"sound off"});
}

TEST_F(SwitchesTest, AToastGoesByItselfAndOutlivesAClearedStage) {
  show_toast("Sound off (M)", 1000);
  advance(0);
  EXPECT_EQ(toast_text(), "Sound off (M)");
  remove_all_except({});
  advance(500);
  EXPECT_TRUE(find_text("Sound off (M)")) << "drawn again over the new screen";
  show_toast("Sound on (M)", 1000);  // a newer one takes its place
  advance(0);
  EXPECT_FALSE(find_text("Sound off (M)"));
  advance(1000);
  EXPECT_EQ(toast_text(), "");
  EXPECT_FALSE(find_named("toast"));
}

TEST_F(SwitchesTest, TheMutedSignStaysOnTopUntilTheSoundIsBack) {
  show_muted_sign(true);
  new_rect(100, 100, 50, 50);  // a screen drawn later
  advance(0);
  EXPECT_TRUE(muted_sign_showing());
  EXPECT_TRUE(stage().children().back() == find_named("muted sign"));
  remove_all_except({});
  advance(0);
  EXPECT_TRUE(muted_sign_showing());
  show_muted_sign(false);
  advance(0);
  EXPECT_FALSE(find_named("muted sign"));
}

}  // namespace
}  // namespace kavra::engine
