// The main menu and the help menu.
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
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
constexpr float kChosenScale = 1.15f;
// The help menu's five entries stand closer than the main menu's three; the top-up keeps
// its place.
constexpr float kHelpEntryY[] = {330, 490, 650, 810, 970};
constexpr float kBalanceX = 160, kBalanceY = 100, kBalanceSize = 80;
constexpr long long kFirstBalance = 5000;  // what the table starts an absent balance at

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
  // His balance where the table and the top-up show it, so that he sees what he plays with.
  auto stored = engine::pref_get_int("S4_I1");
  Obj balance = text(std::to_string(stored.value_or(kFirstBalance)), kBalanceX, kBalanceY,
                     kBalanceSize, engine::kYellow);
  balance.set_name("balance");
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
  // The top-up keeps its place; the guide comes first, for whoever is new.
  add_entry(tr(texts::kHowToPlay, lang), kHelpEntryY[0], [this] { how_to_play(); });
  add_entry(tr(texts::kRulesTitle, lang), kHelpEntryY[1],
            [this] { open([this] { shell_.showRules(); }); });
  add_entry(tr(texts::kTopUpTitle, lang), kHelpEntryY[2],
            [this] { open([this] { shell_.popolnenie_s4ota(); }); });
  add_entry(tr(texts::kFeedbackTitle, lang), kHelpEntryY[3],
            [this] { open([this] { shell_.reportBug(); }); });
  add_entry(tr(texts::kStatisticsTitle, lang), kHelpEntryY[4],
            [this] { open([this] { shell_.showStatistics(); }); });
}

// The table takes the menu's place with its first hand; until then the menu only waits.
void HelpMenu::how_to_play() {
  if (starting_) return;
  starting_ = true;
  entries_[0].set_fill(engine::kRed);
  shell_.replay_guide();
}

void HelpMenu::open(const std::function<void()>& screen) {
  if (!starting_) screen();
}

bool HelpMenu::back(bool) {
  if (starting_) return true;
  click();
  shell_.menu_create();
  return true;
}

}  // namespace kavra::main
