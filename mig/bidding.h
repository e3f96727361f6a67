// The bidding of a hand, owned by it: who bids, the turn step driven by the turn timer and
// the forced switch, a computer's move, player one's turn, and every way the bidding ends.
// The functions keep the game's transliterated names.
#pragma once

#include <cstdint>
#include <optional>

#include "dll/strategy.h"
#include "engine/timer.h"
#include "mig/table.h"

namespace kavra::mig {

class Hand;

class Bidding {
 public:
  explicit Bidding(Hand& owner);

  void torgi();
  void turn_step();
  void commurator_torgov();
  std::optional<int> oprosit_igroka();
  bool vse_li_stavki_uravneny() const;
  void forsiruem_pereklyu4enie_na_igroka_1();
  void esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi();
  void end_with_split();
  void end_without_split();
  void computer_turn();  // a computer's turn
  int next_with_money(int seat) const;
  int active_with_money_count() const;
  void apply_pending_bet();  // the pending bet, exactly once
  void resume_turn_timer();  // 500 ms after his press

  Hand& hand;
  Table& table;
  int obra6eniya = 1;
  int raund_stavok = 0;
  dll::Seats<Money> r_stavka{};
  dll::Seats<bool> budet_li_igrok_smotret_svoi_katry{};
  dll::Seats<bool> predostavit_e6o_odin_hod_igroku{};
  bool byli_uzhe_stavki_vslepuyu = false;
  engine::Timer timer_2;
  bool forsiruem = false;
  std::optional<Money> pending_bet;  // player one's payment, counted, for the next turn step
  // The money each seat has paid in bets this hand: a blind payment counts twice in the
  // bets, but is in the bank once.
  dll::Seats<Money> coins_bet{};
  dll::Seats<bool> t_blefuet{};
  dll::Seats<Money> t_esti_otmenaem_blef_stavka{};
  dll::BiddingTable
      opponents_view;  // what the opponents' decisions read, refreshed at each of them
  std::optional<std::uint64_t> cards_seen;  // the table's card map as `opponents_view` holds it
};

}  // namespace kavra::mig
