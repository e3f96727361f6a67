// One hand at the table: its locals (deck, cards, bidding state, timings) and the steps
// defined inside it: fees, the deal, the bidding, folds and looks, the trick rounds and the
// outcome. A new Hand is made for every hand; the table keeps the state that outlives it.
//
// One hand, start to end (file of each step in brackets):
//   Table::igra ends the previous hand and calls start() [hand.cpp]: seats checked, the
//   table drawn, newcomers sought; on the first hand of a visit the arrival scene
//   imitaciya_prisoedineniya [arrival.cpp] may take its place. After fee_step_delay:
//   sbor_deneg_dlya_prisoedineniya [fees.cpp] takes the entry fee or the Kavra joining fees
//   and starts the bidding-start poll; logika_razda4i_kart [deal.cpp] deals, and the deal
//   scene [deal_scene.cpp] shows it, ending in the trump timeline, which sets
//   Phase::trump_laid. The poll [hand_cycle.cpp] sets Phase::bidding and calls bidding.torgi
//   [bidding.cpp]: turn_step on the turn timer, computer_turn for the computers,
//   show_bidding_controls [controls.cpp] for player one, folds and looks [folds.cpp]. Every
//   end of the bidding sets Phase::bidding_over and calls torgi_zaver6ilis [hand_cycle.cpp],
//   which sets Phase::trick_rounds and starts round 1; polls A, B and C start the next
//   rounds and end the hand with end_with_payout [payout.cpp] or kavra_transition. Both
//   end in Table::o4istit_stol, whose new-hand flag the Play poll reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dll/types.h"
#include "engine/audio.h"
#include "engine/scope.h"
#include "engine/timer.h"
#include "mig/bidding.h"
#include "mig/controls.h"
#include "mig/deal_scene.h"
#include "mig/table.h"
#include "mig/timings.h"

namespace kavra::mig {

class Hand {
 public:
  explicit Hand(Table& owner);
  ~Hand();
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;

  // The body of igra: runs once.
  void start();

  // Player one's decisions: the same calls his buttons, keys and the simulator's bot make.
  Awaiting awaiting() const { return controls.awaiting(); }
  Money amount_offered() const { return controls.amount_offered(); }  // the bet button's
  std::vector<int> playable_slots() const { return controls.playable_slots(); }
  bool look_offered() const { return controls.look_offered(); }
  void player_look() { controls.player_look(); }        // a touch on his middle card
  void player_bet(Money x) { controls.player_bet(x); }  // bet button with this amount shown
  void player_fold() { controls.player_fold(); }        // fold button (or the clock running out)
  void player_play_slot(int slot) { controls.player_play_slot(slot); }  // a touch on his card
  void player_join_kavra(bool join) { controls.player_join_kavra(join); }

  // Dealing and the deal animation.
  void logika_razda4i_kart();

  // Entry fee and Kavra joining fees.
  void sbor_deneg_dlya_prisoedineniya();
  void voiti_v_igru_kavra(int seat, Money fee, int k);

  // Folds and looks.
  void narisovat_igrok_sbrosil_karty(int n);
  Money three_sevens_award() const;
  void narisovat_igrok_beryot_katy_so_stola(int seat);
  void vse_igroki_berut_karty();
  void narisovat_1_igrok_beryot_katy_so_stola();

  // After the bidding and the trick rounds.
  void torgi_zaver6ilis();
  void start_bidding_poll();
  void start_round(int no_raunda);
  // Without the polls that follow it; the arrival scene's round shows no six on stage.
  void start_round_only(int no_raunda, bool arrival_scene = false);
  // The polls after each round (A, B, C): what comes next once the round has a winner.
  void watch_round_end(int no_raunda);  // rounds 1 and 2
  void watch_last_round_end(int times = timing::after_round_three_polls);
  void end_with_payout(int round);
  void perenesti_bank_pobeditelyu(int winner, Money shown_gain);
  void sweep_slot(int slot);
  engine::SoundLock sweep_slap_;
  void kavra_transition();
  HandRecap recap_now() const;  // what the recap says of the hand as it stands

  // The arrival at a table in progress, on the first hand of a visit.
  void imitaciya_prisoedineniya();

  Table& table;

  // Per-hand locals.
  int igrok_kotoryy_hodit_pervym = 1;
  bool tricks_played = false;  // a trick round began: the recap names its winners
  dll::Seats<bool> igrok_posmotrel_svoi_karty{};
  bool torgi_okon4eny = false;
  std::vector<dll::CardCode> koloda;
  dll::SeatCards karty_igroka;

  // The bidding, with its state.
  Bidding bidding{*this};
  // Player one's controls (bidding and Kavra prompt) and his turn clock.
  Controls controls{*this};
  // The deal and the trump sequence as the player sees them.
  DealScene deal_scene{*this};

  // Everything this hand starts ends with it: the next hand's start ends the previous hand.
  // Declared last, so it ends first.
  engine::Scope scope;
};

}  // namespace kavra::mig
