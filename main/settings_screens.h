// The settings menu and its two screens: the user-interface screen (language, deck style,
// player one's avatar) and the game-process screen (blind bets, players, minimum bet).
// Every setting is a preference written the moment it changes; the table reads them at
// the next Play. Each screen exposes its actions as calls that its controls and tests use.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dll/table_texts.h"
#include "dll/types.h"
#include "main/screen_base.h"
#include "main/screens.h"

namespace kavra::main {

// The minimum-bet ladder, lowest first. "+" may reach a step only when the balance is more
// than ten times the step (the automatic rule of the table's start).
inline constexpr std::array<dll::Money, 7> kMinBetLadder = {100,   500,   1000,  5000,
                                                            10000, 50000, 100000};
bool can_raise_min_bet_to(dll::Money balance, dll::Money step);

// The cleaning after a pick (`naiti_samyy_novyy_file`): of the avatar files of the data
// directory only the one just picked stays. The pick itself says which, not modification
// times, so a clock set back cannot delete it. Only names of the avatar form are touched:
// the preference store, the device identifier and the opponents' pictures stay.
void naiti_samyy_novyy_file(const std::string& picked);

// The deck-style sample cards, made by the settings menu below the canvas, shown by the
// user-interface screen, removed by the game-process screen and the main menu.
void prepare_sample_cards();
void remove_sample_cards();
engine::Obj sample_card(int style);

// Entries that the mouse taps and the keyboard walks, as in the other menus.
class SettingsMenu final : public EntryMenu {
 public:
  SettingsMenu(Shell& shell);
  void build() override;
  bool back(bool from_arrow) override;
};

class UiSettings final : public Screen {
 public:
  UiSettings(Shell& shell);
  ~UiSettings() override;
  void closing() override;
  void build() override;
  bool back(bool from_arrow) override;

  // A touch on a flag (0 English, 1 Russian, 2 Chinese) and on a sample card.
  void choose_language(int lang);
  void choose_deck(int style);
  // A tap on the avatar circle: the picker opens 100 ms later.
  void tap_avatar();
  // The picker's answer, and a file dropped on the window.
  void picked(std::optional<std::filesystem::path> file);

  int language() const { return lang_; }
  int deck() const { return deck_; }
  engine::Obj title() const { return title_; }
  engine::Obj flag(int lang) const { return flags_[static_cast<std::size_t>(lang)]; }
  engine::Obj circle() const { return circle_; }
  bool circle_armed() const { return armed_; }

 private:
  void draw_circle(const std::optional<std::string>& file);
  void arm_circle();
  void adopt(const std::filesystem::path& source);
  void poll_moderation(const engine::TimerTick& tick);
  void reject(const dll::Text3& why);
  void show_error(const dll::Text3& text);
  void end_check();

  engine::Obj title_, circle_;
  std::array<engine::Obj, 3> flags_;
  int lang_ = -1, deck_ = -1;
  bool armed_ = false;
  engine::Timer indicator_timer_, poll_;
};

class GameSettings final : public Screen {
 public:
  GameSettings(Shell& shell);
  void build() override;
  bool back(bool from_arrow) override;

  // The switch's track.
  void toggle_blind();
  // The players' buttons, on press.
  void players_plus();
  void players_minus();
  // The minimum bet's "-" on press; "+" clicks on press and acts on release.
  void bet_minus();
  void bet_plus_press();
  void bet_plus_release();
  // The alert's answer after a "+" that the balance does not allow.
  void answer_automatic(bool yes);
  // A touch on the automatic text.
  void touch_automatic();

  bool blind() const { return blind_; }
  int players() const { return players_; }
  // The fixed minimum bet, or nothing when automatic.
  std::optional<dll::Money> min_bet() const;
  std::string value_text() const;
  std::string label(const char* which) const;  // "players+", "players-", "bet+", "bet-"

 private:
  struct Button {
    engine::Obj obj;
    std::string caption;
  };
  Button make_button(const std::string& name, const std::string& caption, float x, float y,
                     float size, std::function<void()> press, std::function<void()> release);
  void set_label(Button& b, bool shown);
  void show_switch();
  void show_players();
  void show_bet();
  void set_bet_step(int step);

  dll::Money balance_ = 0;
  bool blind_ = false;
  int players_ = 6;
  int step_ = -1;  // index on the ladder; -1: automatic
  engine::Obj track_, knob_, knob_label_, players_value_, bet_value_;
  Button players_plus_, players_minus_, bet_plus_, bet_minus_;
};

}  // namespace kavra::main
