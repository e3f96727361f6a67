// Player one's controls, owned by the hand: the fold and bet buttons with the amount and
// the bet slider, the look at his blind cards, his 15-second turn clock, the keys that
// stand in for the buttons, and the entry points that buttons, keys, tests and the
// simulator's bot all use. The functions keep the game's transliterated names.
#pragma once

#include <string>
#include <vector>

#include "engine/timer.h"
#include "mig/table.h"

namespace kavra::mig {

class Hand;

class Controls {
 public:
  explicit Controls(Hand& owner);

  // Player one's decisions, as the hand exposes them.
  Awaiting awaiting() const { return awaiting_; }
  Money amount_offered() const;
  std::vector<int> playable_slots() const;
  // The touch on his middle card: offered at his bidding turn while he bets blind.
  bool look_offered() const;
  void player_look();
  void player_bet(Money x);
  void player_fold();
  void player_play_slot(int slot);
  void player_join_kavra(bool join);

  // The controls at his bidding turn and the Kavra joining prompt.
  void show_bidding_controls(Money to_call);
  void show_kavra_prompt(Money fee);
  void pokazat_polzunok(Money first_amount, Money balance);
  void remove_controls();
  void pokazat_4asy();
  static void expect_turn_clock();  // asks for the clock's pictures ahead of his turn
  void nazhatie_na_sinuu_knopku();
  void nazhatie_na_krasnuyu_knopku();
  // While something asks him first (a guide card, a question), his clock waits: its ticks,
  // its end and its face stand still and go on from there.
  void set_clock_paused(bool paused);

  Hand& hand;
  Table& table;
  Awaiting awaiting_ = Awaiting::nothing;
  Money to_call_ = 0;
  int slider_position_ = 0;  // 0: the knob not moved, the first amount shown
  float knob_offset_ = 0;
  Money kavra_fee_ = 0;
  int keys_ = 0;  // the key listener of his controls, removed with them or with the hand
  engine::Timer clock_timer_;  // the stop flag, looked at every tick but the last
  engine::Timer clock_end_;    // the last tick: stopped, or time is up

 private:
  void show_buttons();
  void allin();  // touch on the slider track
  bool slider_key(const std::string& name);
  void add_keys();
  void remove_keys();
};

}  // namespace kavra::mig
