// The money of a hand after the bidding: the split of the stakes into side banks with the
// hand-back of a stake nobody matched, the settling of the side banks for the winner, and
// the money side of the payout. The table stores the results and animates them.
//
// Side banks t_bankov are a list whose index is the side bank's number minus 1 (bank #1
// at index 0); contributions are keyed by (side bank number, player id).
//
// Money is conserved by every function here: the six balances, the main bank, all side
// banks and the house profit keep their sum (budzhet), and none of them goes below 0 when
// the inputs are a real table's: the bank holds at least the money the active seats have
// bet, since the Three Sevens Award, the one payment out of it during the bidding, leaves
// that money there, and after blind play the counted bets become shares of the bank first.
#pragma once

#include <optional>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {

// Money that flies back to a seat as a coin.
struct Refund {
  int seat = 0;
  Money amount = 0;
  bool operator==(const Refund&) const = default;
};

// The share of the main bank that a counted bet stands for after blind play: the bank
// divided by (sum / stake) in double, written with 14 significant digits and its
// fraction dropped, so 950 over counted bets 100, 300, 300 gives 135, 407, 407 and the
// rounding remainder stays in the main bank. 0 for a stake or a sum of 0 or less.
Money polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(Money bank, Money sum, Money stake);

struct BankSplit {
  TableMoney money;       // balances, main bank, side banks and contributions after the split
  Seats<Money> stavki{};  // working stakes left over
  std::optional<Refund> vozvrat;  // the unmatched stake handed back; its coin flies 500 ms later
};

// The split at the end of the bidding (neskolko_bankov). With blind bets on and a blind bet
// made, the counted bets first become money shares of the main bank (logged "Отн ставка",
// "Факт ставка"). While the active stakes are unequal, a new side bank takes the smallest
// positive active stake (the all-in level) from every active seat that reached it, out of
// the main bank. A last raiser left alone at his stake gets it back.
//
// The hand-back counts every seat at his working stake, folded and empty seats included:
// money a folded player left in the bank at that stake covers the raise as much as an
// active player's (an empty seat holds 0 and never matches). A folded or absent last
// raiser gets nothing back: what a folded player paid stays in the bank.
BankSplit neskolko_bankov(TableMoney money, Seats<Money> t_uveli4_stavku, int posl_kto_uvel_stavku,
                          const Seats<bool>& t_sbrosil_karty, const Seats<int>& t_id_igroka,
                          const Seats<bool>& t_mesto_igroka_pustoe, bool stavki_vslepuyu,
                          bool byli_uzhe_stavki_vslepuyu);

struct SideBankSettlement {
  Seats<Money> s4ot_igrokov{};
  Money pribyl_casino = 0;
  // Every settled side bank at 0: its money now sits in balances and the house profit, and
  // leaving the amounts in place until the clearing would count them twice.
  std::vector<Money> t_bankov;
  Money winner_side_gain = 0;  // what the winner took from side banks
};

// Side banks 1 .. last for winner seat pobeditel: a bank he contributed to is his whole;
// from any other, every active contributor gets his entry back (set to 0) and every
// remaining positive entry is forfeited to the house (set to 0). A bank is never paid out
// beyond its amount; a remainder its entries do not account for goes to the house.
SideBankSettlement razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov(
    std::vector<Money> t_bankov, Contributions& spisok_sredstv_v_bankah,
    const Seats<bool>& t_sbrosil_karty, int pobeditel, Seats<Money> s4ot_igrokov,
    Money pribyl_casino, const Seats<int>& t_id_igroka, const Seats<bool>& t_mesto_igroka_pustoe);

struct Payout {
  int pobeditel = 0;  // 0 when the round index holds no winner (nothing is paid then)
  bool is_kavra = false;
  // After the payout; the main bank is 0, all of it went to the winner and the house.
  TableMoney money;
  // The main bank plus the winner's side-bank gain: the amount the bank image carries to the
  // winner. Display only; as a stored bank it would count the winnings twice.
  Money bank_with_gain = 0;
  Money komissia = 0;            // the commission actually taken
  Money vyigry6 = 0;             // the winner's label: bank_with_gain - komissia
  std::vector<Refund> vozvraty;  // refund coins to the other active seats, by seat
};

// The money of razdayom_vyigry6_igrokam: the winner of round posledniy_nomer_raunda takes
// his side banks and the main bank less the commission; others get side-bank refunds; the
// house gets the commission and forfeits.
//
// The commission is taken whole from what the winner collects (main bank plus side-bank
// gain), never beyond it: when blind shares have moved nearly the whole bank into side
// banks the commission still comes out of his side-bank gain, but a winner who collects
// less than the commission pays only what he collects, so no payout lowers a balance.
Payout settle_payout(int posledniy_nomer_raunda, const Winners& t_pobeditelei, TableMoney money,
                     const Seats<bool>& t_sbrosil_karty, const Seats<int>& t_id_igroka,
                     const Seats<bool>& t_mesto_igroka_pustoe);

}  // namespace kavra::dll
