// The main menu and the help menu.
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/system.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_texts.h"

namespace kavra::main {

using dll::tr;
using engine::Obj;

namespace {

constexpr float kTitleY = 150;
constexpr float kFirstEntryY = 450, kSecondEntryY = 650, kThirdEntryY = 850;
// The help menu's four entries stand closer than the main menu's three.
constexpr float kHelpEntryY[] = {420, 590, 760, 930};
constexpr float kChosenScale = 1.15f;

void click() {
  engine::sound_play("pereklyu4atel");
}

}  // namespace

void EntryMenu::add_entry(const std::string& caption, float y, std::function<void()> fn) {
  entries_.push_back(entry(caption, y, fn));
  actions_.push_back(std::move(fn));
}

bool EntryMenu::key(const std::string& name) {
  int n = static_cast<int>(entries_.size());
  if (n == 0) return false;
  if (name == "up" || name == "down") {
    if (chosen_ >= 0) entries_[chosen_].set_scale(1);
    if (chosen_ < 0)
      chosen_ = name == "down" ? 0 : n - 1;
    else
      chosen_ = (chosen_ + (name == "down" ? 1 : n - 1)) % n;
    entries_[chosen_].set_scale(kChosenScale);
    return true;
  }
  if (name == "enter" && chosen_ >= 0) {
    auto action = actions_[chosen_];  // the action may close this screen
    action();
    return true;
  }
  return false;
}

// Main menu ------------------------------------------------------------------------------

void MainMenu::build() {
  shell_.place_arrow(engine::kCanvasH / 2);
  int lang = shell_.ui_lang;
  text(tr(texts::kGameTitle, lang), engine::kCanvasW / 2, kTitleY, kTitleSize, kOrange);
  add_entry(tr(texts::kPlay, lang), kFirstEntryY, [this] { play(); });
  add_entry(tr(texts::kSettings, lang), kSecondEntryY, [this] { settings(); });
  add_entry(tr(texts::kHelp, lang), kThirdEntryY, [this] { help(); });
}

// The menu stays, with Play in red, until the table's first hand takes its place.
void MainMenu::play() {
  if (play_pressed_) return;
  play_pressed_ = true;
  entries_[0].set_fill(engine::kRed);
  shell_.vkl_timer_zapuska_igry();
}

void MainMenu::settings() {
  if (play_pressed_) return;
  shell_.settMenu();
}

void MainMenu::help() {
  if (play_pressed_) return;
  shell_.gotoHelpMenu();
}

// The back key on the main menu is the platform's; the arrow asks to leave the app.
bool MainMenu::back(bool from_arrow) {
  if (!from_arrow) return false;
  engine::request_exit();
  return true;
}

// Help menu ------------------------------------------------------------------------------

void HelpMenu::build() {
  click();
  shell_.place_arrow(engine::kCanvasH / 2);
  shell_.show_background(1);
  int lang = shell_.ui_lang;
  text(tr(texts::kHelpTitle, lang), engine::kCanvasW / 2, kTitleY, kTitleSize, kOrange);
  add_entry(tr(texts::kRulesTitle, lang), kHelpEntryY[0], [this] { shell_.showRules(); });
  add_entry(tr(texts::kTopUpTitle, lang), kHelpEntryY[1], [this] { shell_.popolnenie_s4ota(); });
  add_entry(tr(texts::kFeedbackTitle, lang), kHelpEntryY[2], [this] { shell_.reportBug(); });
  add_entry(tr(texts::kStatisticsTitle, lang), kHelpEntryY[3], [this] { shell_.showStatistics(); });
}

bool HelpMenu::back(bool) {
  click();
  shell_.menu_create();
  return true;
}

}  // namespace kavra::main
