// The Statistics screen behind the help menu: player one's results over all his visits,
// and their reset, which asks first.
#include "engine/audio.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_texts.h"
#include "mig/statistics.h"

namespace kavra::main {

using dll::tr;
using engine::kCanvasW;
using engine::Obj;

namespace {

constexpr float kTitleY = 100, kArrowY = 100;
constexpr float kFirstRowY = 250, kRowStep = 88, kRowSize = 62;
// Captions end and figures begin either side of this gap at the centre.
constexpr float kColumnGap = 40;
constexpr float kResetY = 985, kResetW = 520, kResetH = 120;

const dll::Text3* const kRows[] = {
    &texts::kHandsPlayed, &texts::kHandsWon,     &texts::kCoinsWon,   &texts::kCoinsLost,
    &texts::kBiggestWin,  &texts::kKavrasPlayed, &texts::kBestStreak, &texts::kCurrentStreak,
};

std::vector<long long> figures(const mig::Statistics& s) {
  return {s.hands_played, s.hands_won, s.coins_won,   s.coins_lost,
          s.biggest_win,  s.kavras,    s.best_streak, s.streak};
}

}  // namespace

void StatisticsScreen::build() {
  engine::sound_play("pereklyu4atel");
  shell_.place_arrow(kArrowY);
  shell_.show_background(0.5f);
  int lang = shell_.ui_lang;
  text(tr(texts::kStatisticsTitle, lang), kCanvasW / 2, kTitleY, kTitleSize, kOrange);
  float y = kFirstRowY;
  for (const dll::Text3* row : kRows) {
    Obj caption = text(tr(*row, lang), kCanvasW / 2 - kColumnGap, y, kRowSize, engine::kYellow);
    caption.set_anchor(1, 0.5f);
    Obj value = text("", kCanvasW / 2 + kColumnGap, y, kRowSize, engine::kWhite);
    value.set_anchor(0, 0.5f);
    values_.push_back(value);
    y += kRowStep;
  }
  show_values();

  // Not Screen::button, which acts once: a cancelled question may be asked again.
  Obj reset = engine::new_rounded_rect(kCanvasW / 2, kResetY, kResetW, kResetH, 30, group_);
  reset.set_fill(engine::Color{0.066f, 0.078f, 0.145f, 0.6f});
  reset.set_stroke(kOrange, 5);
  reset.set_name("reset statistics");
  text(tr(texts::kReset, lang), kCanvasW / 2, kResetY, kRowSize, kOrange);
  scope_.on_tap(reset, [this](Obj, const engine::TapEvent&) {
    ask_reset();
    return true;
  });
}

bool StatisticsScreen::back(bool) {
  shell_.gotoHelpMenu();
  return true;
}

void StatisticsScreen::show_values() {
  auto f = figures(mig::read_statistics());
  for (std::size_t i = 0; i < values_.size() && i < f.size(); ++i)
    values_[i].set_text(std::to_string(f[i]));
}

std::vector<std::string> StatisticsScreen::shown_values() const {
  std::vector<std::string> out;
  for (const Obj& v : values_) out.push_back(v.text());
  return out;
}

void StatisticsScreen::ask_reset() {
  engine::sound_play("pereklyu4atel");
  int lang = shell_.ui_lang;
  // The harmless answer first, as every alert of the game has it.
  alert(tr(texts::kResetTitle, lang), tr(texts::kResetQuestion, lang),
        {tr(texts::kConfirmCancel, lang), tr(texts::kReset, lang)},
        [this](int button) { answer_reset(button == 2); });
}

void StatisticsScreen::answer_reset(bool reset) {
  if (!reset) return;
  mig::reset_statistics();
  show_values();
}

}  // namespace kavra::main
