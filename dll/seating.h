// Seat operations shared by the table: who is active, the money on the table, the
// automatic minimum bet, the seat patterns of each table size, ids, the arrival of
// newcomers, which opponents must leave, and whether player one may play a hand.
// All of them work only on the arrays passed in; none keeps state.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {

// Occupied seats that have not folded, ascending: the active players.
SeatList vernut_t_akt_igrokov(const Seats<bool>& t_sbrosil_karty,
                              const Seats<bool>& t_mesto_igroka_pustoe);

// The one test of an active seat: 1..6, occupied and not folded.
inline bool is_active(const Seats<bool>& t_sbrosil_karty, const Seats<bool>& t_mesto_igroka_pustoe,
                      int seat) {
  return seat >= 1 && seat <= kSeats && !t_mesto_igroka_pustoe[seat] && !t_sbrosil_karty[seat];
}

// Occupied, not folded seats whose balance is above 0.
int kol_igrokov_so_s4Yotom_bolee_nulia(const Seats<bool>& t_mesto_igroka_pustoe,
                                       const Seats<bool>& t_sbrosil_karty,
                                       const Seats<Money>& s4ot_igrokov);

// All money at the table: six balances, the bank, every element of t_bankov (a plain
// 0-based list of side-bank amounts) and the house profit. Contributions only say who owns
// which part of a side bank, and the commission is still to be charged from the bank, so
// neither adds to the sum.
Money budzhet(const TableMoney& money);

// The first of 100000, 50000, 10000, 5000, 1000, 500 that the balance exceeds ten times
// over (strictly: exactly 10 x 100000 gives 50000), else 100. Nothing without a balance.
std::optional<Money> vernut_maximalno_vozmozhnoe_zna4_minimalnoi_stavki(
    std::optional<Money> balance);

// Empty flags at the start of a table visit for a table size (draws with rand):
//   6: all six, then r = rand(2, 10) empties seat r when r <= 6, then r = rand(2, 18)
//      empties seat r when r <= 6 (possibly the same seat);
//   5: 1, 2, 3, 5, 6, then r = rand(2, 10) empties seat r when r <= 6 and r != 4;
//   4: 1, 3, 4, 5, then r = rand(2, 10) empties seat r when it is 3, 4 or 5;
//   3: 1, 3, 5, then r = rand(2, 10) empties seat r when it is 3 or 5;
//   2 or any other value: 1 and 4, no draw.
// Slot 0 is true: there is no seat there.
Seats<bool> seats_for_table_size(int table_size);

// Ids at the start of a table visit: an empty seat 0, an occupied one the highest id given
// so far plus 1, in seat order (seat 1 gets 1).
Seats<int> first_player_ids(const Seats<bool>& t_mesto_igroka_pustoe);

// A newcomer's id: the highest id in the six seats plus 1. Seats keep the id of a player
// who left, so ids are never reused within a table visit.
int new_player_id(const Seats<int>& t_id_igroka);

struct Arrival {
  Seats<Money> s4ot_igrokov;
  Seats<int> t_id_igroka;
  Seats<bool> t_mesto_igroka_pustoe;
  Seats<bool> t_sbrosil_karty;
  std::vector<int> filled;  // seats filled, in order of arrival; empty when nobody came
};

// Newcomers sit down between hands. With S occupied seats, by table size:
//   6: they come when (S < 6 and rand(1, 5) = 1) or S < 4; n = rand(1, 6 - S) when S < 3,
//      else n = rand(0, 6 - S), cut to 1 when n > 1 and rand_0_1() gives 0; they take the
//      n lowest-numbered empty seats of 2..6;
//   5: (S < 5 and rand(1, 5) = 1) or S <= 2; n = rand(1, 5 - S) when S < 3, else
//      rand(0, 5 - S); each takes the first empty of seats 2, 3, 5, 6;
//   4: (S < 4 and rand(1, 5) = 1) or S <= 2; n as for 5 with 4 - S; seats 4, 3, 5;
//   3: (S < 3 and rand(1, 5) = 1) or S <= 2; n = rand(0, 3 - S); seat 3, else seat 5;
//   2 or any other value: when S < 2, one newcomer in seat 4, with no draw.
// The draws happen in that order (rand(1, 5) only when S is below the size), so a
// RandScript can play any arrival. Each newcomer gets rand(4, 150) x min bet, sits out the
// current hand (fold flag set), gets new_player_id, and is logged. Seat 1 is player one's
// and never taken.
Arrival dobavit_igroka(Seats<Money> s4ot_igrokov, Money min_stavka, Seats<int> t_id_igroka,
                       int table_size, Seats<bool> t_mesto_igroka_pustoe,
                       Seats<bool> t_sbrosil_karty);

// Which opponents (seats 2..6, ascending) must leave because their balance is below
// 3 x min bet. Without fold flags every occupied seat is examined; with them only the
// occupied seats that sit out the hand. In a Kavra hand a round winner of the previous
// hand stays whatever his balance (logged). Each departure is logged; the caller empties
// the seats and removes their images.
std::vector<int> udalit_neplatyozhesposobnyh_igrokov(
    const Seats<Money>& s4ot_igrokov, Money min_stavka, const Seats<bool>& t_mesto_igroka_pustoe,
    const std::optional<Seats<bool>>& t_sbrosil_karty, bool is_kavra, const Winners& t_pobeditelei);

// Whether player one plays this hand. W: he won a round of the previous hand; F: he had
// folded in it (seat 1 not in ne_sbrosivshie, the seats that had not folded at its end).
// Refused when: not Kavra and balance < 3 x min; Kavra, not W, not F and balance < bank / 2
// + 3 x min; Kavra, not W, F and balance < bank + 3 x min. A round winner always plays
// the Kavra hand.
bool player_one_admitted(Money balance, Money min_stavka, bool is_kavra, Money bank,
                         const Winners& t_pobeditelei, const std::vector<int>& ne_sbrosivshie);

}  // namespace kavra::dll
