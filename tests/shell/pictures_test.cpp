// Every shell screen in each language, saved beside the build (shell-*.png) to be looked
// at; each picture also checks that its title is on screen.
#include <gtest/gtest.h>

#include <functional>

#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "tests/shell/shell_fixture.h"

namespace kavra::testing {
namespace {

using dll::Text3;
using dll::tr;
namespace t = main::texts;

// Walks the shell from screen to screen, once per language index, and writes a PNG of each.
// shoot() stores the language before it starts the app, runs the caller's step to reach the
// screen, looks for the expected text in that language and then hands over to save(). The test
// parameter is both the language and the end of the file name, as in shell-menu-0.png, so the
// three runs do not overwrite each other's pictures.
class Pictures : public ShellTest, public ::testing::WithParamInterface<int> {
 protected:
  void save(const std::string& name) {
    engine::sdl::init_headless();
    std::string path = std::string(KAVRA_BINARY_DIR) + "/shell-" + name + "-" +
                       std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(engine::sdl::save_screenshot(path)) << path;
  }
  void shoot(const std::string& name, const Text3& title, const std::function<void()>& open) {
    int lang = GetParam();
    engine::pref_set("UI_LANG", std::to_string(lang));
    start_app();
    open();
    EXPECT_TRUE(engine::find_text(tr(title, lang))) << name;
    save(name);
  }
};

TEST_P(Pictures, EveryScreen) {
  int lang = GetParam();
  shoot("menu", t::kGameTitle, [] {});
  shoot("help", t::kHelpTitle, [&] { shell->gotoHelpMenu(); });
  shoot("rules", t::kRulesTitle, [&] { shell->showRules(); });
  // Carries the same title as the picture before, but shows the end of the text. A text that fits
  // its box would have no scroll range and fail here.
  shoot("rules-end", t::kRulesTitle, [&] {
    shell->showRules();
    engine::TextBox box = shell->screen_as<main::RulesScreen>()->box();
    EXPECT_GT(box.max_scroll(), 0);
    box.set_scroll_offset(box.max_scroll());
  });
  shoot("feedback", t::kFeedbackTitle, [&] {
    shell->reportBug();
    shell->screen_as<main::FeedbackScreen>()->message_box().set_text(
        lang == 2   ? "发牌后奖池显示错误"
        : lang == 1 ? "Банк после Kavra неверный"
                    : "The bank was wrong");
  });
  shoot("topup", t::kTopUpTitle, [&] { shell->popolnenie_s4ota(); });
  shoot("rating", t::kRateQuestion, [&] { shell->open<main::RatingDialog>(); });
  // Has no title to look for: the OK text stands for the question, once the stars are touched and
  // the clock has moved on.
  shoot("rating-question", t::kOk, [&] {
    shell->open<main::RatingDialog>().touch_stars(1110);
    engine::advance(1000);
  });
  shoot("update", t::kCancel, [&] { shell->open<main::UpdatePrompt>(99); });
  shoot("message", t::kMessageTitle, [&] {
    shell->open<main::MessageScreen>(lang == 2 ? "新版本即将推出，敬请期待。"
                                     : lang == 1 ? "Скоро выйдет новая версия игры."
                                                 : "A new version of the game is coming soon.",
                                     "0123");
  });
}

// The nested choices above take 2 as Chinese, 1 as Russian and the remaining 0 as English.
INSTANTIATE_TEST_SUITE_P(Languages, Pictures, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kavra::testing
