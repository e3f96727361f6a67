// The shell's screens. Each exposes its actions as a few calls that its buttons, the keys
// and the tests all use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/widgets/widgets.h"
#include "main/online.h"
#include "main/screen_base.h"

namespace kavra::main {

// A column of centred entries that the mouse taps and the keyboard walks: the up and down
// arrows choose an entry, Enter takes it.
class EntryMenu : public Screen {
 public:
  using Screen::Screen;
  bool key(const std::string& name) override;
  int chosen() const { return chosen_; }  // -1 until an arrow key chose one

 protected:
  void add_entry(const std::string& caption, float y, std::function<void()> fn);
  std::vector<engine::Obj> entries_;
  std::vector<std::function<void()>> actions_;
  int chosen_ = -1;
};

class MainMenu final : public EntryMenu {
 public:
  MainMenu(Shell& shell) : EntryMenu(shell, ScreenKind::menu) {}
  void build() override;
  bool back(bool from_arrow) override;
  void play();
  void settings();
  void help();
  bool play_pressed() const { return play_pressed_; }

 private:
  bool play_pressed_ = false;
};

class HelpMenu final : public EntryMenu {
 public:
  HelpMenu(Shell& shell) : EntryMenu(shell, ScreenKind::help) {}
  void build() override;
  bool back(bool from_arrow) override;
  void how_to_play();

 private:
  void open(const std::function<void()>& screen);
  bool starting_ = false;  // "How to play" pressed: a table is on its way
};

class RulesScreen final : public Screen {
 public:
  RulesScreen(Shell& shell) : Screen(shell, ScreenKind::rules) {}
  void build() override;
  bool back(bool from_arrow) override;
  engine::TextBox box() const { return box_; }

 private:
  engine::TextBox box_;
};

// Player one's results, with a reset that asks first.
class StatisticsScreen final : public Screen {
 public:
  StatisticsScreen(Shell& shell) : Screen(shell, ScreenKind::statistics) {}
  void build() override;
  bool back(bool from_arrow) override;
  // The reset button, and the question's answer.
  void ask_reset();
  void answer_reset(bool reset);
  // The figures as shown, in the order of the rows.
  std::vector<std::string> shown_values() const;

 private:
  void show_values();
  std::vector<engine::Obj> values_;
};

class FeedbackScreen final : public Screen {
 public:
  FeedbackScreen(Shell& shell) : Screen(shell, ScreenKind::feedback) {}
  void build() override;
  bool back(bool from_arrow) override;
  engine::TextBox message_box() const { return message_; }
  // The send arrow, pressed and released (`otpravit_email`).
  void otpravit_email();
  // The confirmation's answer.
  void confirm_send(bool send);
  // What the count of missing characters says ("" once the message is long enough).
  std::string missing_text() const { return missing_.text(); }

 private:
  void show_missing();
  engine::TextBox annotation_, message_;
  engine::Obj missing_;
  engine::Obj arrow_;
  bool pressed_ = false;
  bool sending_ = false;  // a report is on its way
};

// The money of a bonus collection: the accrual starts again from now (DIB) and the amount
// goes onto the stored balance. The screen's tap, and the simulator's bot in the menu.
void collect_bonus(std::int64_t amount);

class TopUpScreen final : public Screen {
 public:
  // From the table's "Insufficient funds!" the screen also offers the way back to a table.
  explicit TopUpScreen(Shell& shell, bool from_table = false)
      : Screen(shell, ScreenKind::topup), from_table_(from_table) {}
  void build() override;
  bool back(bool from_arrow) override;
  // A tap on the bonus number.
  void zabrat_bonusy();
  // A tap on the rewarded row when it offers a view.
  void pokaz_reklamy();
  std::int64_t bonus() const { return bonus_; }
  int views() const { return views_; }
  engine::Obj balance_label() const { return balance_; }
  engine::Obj bonus_label() const { return bonus_label_; }
  engine::Obj reward_label() const { return reward_; }

 private:
  void build_bonus();
  void build_rewarded_row();
  void show_bonus();
  void narisovat_popolneniye_s4ota(std::int64_t amount);
  void set_reward_text(const std::string& t, bool offers_view);
  void aktivirovat_knopku_reklamy(const engine::TimerTick& tick);
  void proverit_prosmotrena_li_reklama();
  void load_first_service();
  void zagruzka_reklamy_unity();
  // The loading rule common to both services, by the phase at the moment.
  void load_by_phase(dll::AdService& ads);

  engine::Obj balance_, bonus_label_, reward_;
  bool from_table_ = false;
  std::int64_t bonus_ = 0;
  int views_ = 0;
  std::int64_t shown_balance_ = 0;  // what the balance label shows, for the count-up
  engine::Timer readiness_, reward_check_, count_up_;
};

class RatingDialog final : public Screen {
 public:
  RatingDialog(Shell& shell) : Screen(shell, ScreenKind::rating) {}
  void build() override;
  bool back(bool from_arrow) override;
  // The first touch on the stars, at canvas x.
  void touch_stars(float x);
  // The question's buttons: left "OK", right "Cancel".
  void answer(bool left);
  int rating() const { return rating_; }
  bool asking() const { return asking_; }

 private:
  void ask();
  std::vector<engine::Obj> stars_;
  int rating_ = -1;
  bool asking_ = false;
};

class UpdatePrompt final : public Screen {
 public:
  UpdatePrompt(Shell& shell, long long version)
      : Screen(shell, ScreenKind::update), pdv_(version) {}
  void build() override;
  bool back(bool from_arrow) override;
  void answer(bool install);

 private:
  long long pdv_;
};

class MessageScreen final : public Screen {
 public:
  MessageScreen(Shell& shell, std::string message, std::string digest)
      : Screen(shell, ScreenKind::message),
        message_(std::move(message)),
        digest_(std::move(digest)) {}
  void build() override;
  bool back(bool from_arrow) override;
  // "Delete message".
  void delete_message();
  const std::string& message() const { return message_; }

 private:
  std::string message_, digest_;
};

}  // namespace kavra::main
