// The computer opponents' bidding: the recommended bet r_stavka of each seat (-1 fold,
// 0 none, else the counted bet he is prepared to reach), the card-viewing plan of blind
// play, the rare peek and bluff, the adjustments made at each of his turns, and the move
// resolution that turns a recommendation into a raise, a call, an all-in or a fold.
//
// Every function is pure over the inputs given, apart from its rand() draws and its log
// lines; the bidding stores the results. The order of the draws is part of the behaviour:
// a RandScript replays any decision. Hand scores are compared as doubles exactly as
// pos4etat_stoimost_kart_igroka computes them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {

// What the opponents' decisions read from the table. Flags default to an occupied seat
// that has neither folded nor looked.
struct BiddingTable {
  Seats<bool> t_sbrosil_karty{};
  Seats<bool> t_mesto_igroka_pustoe{};
  Seats<Money> s4ot_igrokov{};
  CardMap tabl_kart_igrokov;
  CardCode kozyr;
  Money min_stavka = 0;
  Money dnevnoi_oborot = 0;  // 100 x min
  bool stavki_vslepuyu = false;
  Seats<bool> igrok_posmotrel_svoi_karty{};
  Seats<bool> budet_li_igrok_smotret_svoi_katry{};  // the card-viewing plan
};

// The per-seat recommendation tables.
struct Recommendations {
  Seats<Money> r_stavka{};
  Seats<bool> t_blefuet{};
  Seats<Money> t_esti_otmenaem_blef_stavka{};  // what a bluff replaced, restored on cancel
};

// A seat picked by the peek or the bluff with its new recommendation; seat 0 = nobody.
struct SeatStake {
  int seat = 0;
  Money stake = 0;
  bool operator==(const SeatStake&) const = default;
};

// The turn of one opponent as the bidding holds it.
struct OpponentTurn {
  int igr = 0;  // the opponent's seat
  int raund_stavok = 0;
  Money max_tek_stavka = 0;  // M, a counted bet
  int posledniy_kto_uveli4il_stavku = 0;
  Seats<Money> t_uveli4iv6ih_stavk_igr{};  // counted bets before his move
};

// Recommendations from the cards.

// On the three card values: two below 5 -> -1; a pair summing to 34 or more ->
// min x rand(20, 50); all three above 9 -> min x rand(10, 30); two above 13 ->
// min x rand(5, 20); otherwise min.
Money prostaya_strategia(Money min_stavka, const std::vector<CardCode>& cards,
                         std::string_view kozyr);

// On the hand score S: S < 2.4 -> -1; S > 4 -> rand(19, 49) x min; S < 3.4 -> min;
// otherwise rand(1, 6) x min.
Money srednevzve6inaya_strategiya(const std::vector<CardCode>& cards, std::string_view kozyr,
                                  Money min_stavka);

// One seat's recommendation when the bidding starts: 0 for an inactive seat; otherwise
// rand_0_1 picks the simple (1) or the weighted (0) strategy on his cards in slot order.
// Logged.
Money polu4it_r_stavku_igroka(int seat, const BiddingTable& t);

// Blind play: who looks at his cards, and what a blind opponent bets.

// Drawn when the bidding starts: P = rand(1, 7). P = 1 plans every active opponent to look,
// P = 2 none; P = 3..7 all but k = rand(1, A - 1) seats (A active seats): the first bidder
// and the k - 1 active seats after him clockwise. Seat 1 is never planned (player one
// decides for himself) but still counts among the k.
Seats<bool> look_plan(int igrok_kotoryy_hodit_pervym, const Seats<bool>& t_sbrosil_karty,
                      const Seats<bool>& t_mesto_igroka_pustoe);

// At an opponent's turn: if he is not planned to look, has not looked and the highest bet
// is not 0, rand_0_1 = 1 plans him to look at his next turn. Returns his plan flag.
bool decide_to_look(bool budet_smotret, bool posmotrel, Money max_tek_stavka);

// With blind bets on, right after the recommendations: each active seat 2..6 that has not
// looked and is not planned to look has its recommendation replaced by min when
// rand_0_1 = 1 (logged). The caller calls it only when blind bets are on.
Seats<Money> minimum_vslepuyu(Seats<Money> r_stavka, const BiddingTable& t);

// The peek at the other hands and the bluff, drawn once at the start and again when an
// opponent looks at his cards.

// One pass over seats 2..6: an eligible seat (active and, with blind bets on, planned to
// look) draws rand(0, 15); the first to draw 2 decides alone. Against the best other
// active hand: best - own > 1 -> (seat, -1); best - own < -1 -> (seat, rand(25, 50) x min);
// else (0, 0). (0, 0) also when nobody draws 2.
SeatStake pkdi(const BiddingTable& t);

// Candidates: active seats 2..6 holding more than 44 x min. With any, rand(0, 15) = 2
// picks one by rand(1, count) with a stake of rand(22, 32) x min (logged); else (0, 0).
SeatStake blef(const Seats<bool>& t_sbrosil_karty, Money min_stavka,
               const Seats<Money>& s4ot_igrokov, const Seats<bool>& t_mesto_igroka_pustoe);

// A peek result other than (0, 0) replaces that seat's recommendation.
Recommendations apply_peek(Recommendations rec, const SeatStake& peek);
// A bluff saves the seat's recommendation, replaces it by the stake and flags the bluff.
Recommendations apply_bluff(Recommendations rec, const SeatStake& bluff);

// The whole set-up of the opponents when the bidding starts, draws in this order: the
// card-viewing plan, the recommendations of seats 1..6, the blind minimum (blind bets on),
// one peek pass, one bluff draw. The plan drawn is entered in `t` as well, since the later
// draws read it there (the table is the bidding's own, not copied for each opening: it
// holds the card map).
struct OpeningDecisions {
  Seats<bool> budet_li_igrok_smotret_svoi_katry{};
  Recommendations rec;
};
OpeningDecisions opening_recommendations(int igrok_kotoryy_hodit_pervym, BiddingTable& t);

// An opponent looks at his cards at his own turn. If he has bet already, or has no
// recommendation, he gets a new one (polu4it_r_stavku_igroka); then a peek pass applied
// only when he is the deciding seat, then a bluff draw applied only when he is chosen.
Recommendations updated_recommendations(int seat, Money his_bet, Recommendations rec,
                                        const BiddingTable& t);

// Adjustments at each of an opponent's turns, before his move.

// In betting round 1 a bluffer gives up when any other seat has bet above min: the saved
// recommendation comes back and the flag is cleared (logged "передумал блефовать").
Recommendations cancel_bluffs(Recommendations rec, const OpponentTurn& turn, Money min_stavka);

// When player one raised last, M > min, player one is in, the round is below 3, player one
// bets sighted and the recommendation r is above 0: q = rand(1, 5). q = 1 keeps r; q = 2
// calls (r = M) if his balance is above M; q = 3..5 compares hand scores: below player
// one's -> -1; r above M stands; ahead by more than 1.2 -> N = rand(2, 22) x min + M if
// N < D / 2, else M; otherwise M. Returns the new recommendation.
Money antiblef(Money r_stavka, const OpponentTurn& turn, const BiddingTable& t);

// Bluff cancel then anti-bluff check, in that order.
Recommendations corrections_before_move(Recommendations rec, const OpponentTurn& turn,
                                        const BiddingTable& t);

// The money that brings a blind counted bet B up to M: half the gap (M - B), an odd gap
// (possible after an all-in for an odd balance) rounded up, so that a blind call never
// stands a counted coin short, which would split the caller off into a side bank of his
// own. Never below 0. The one rule for every blind call, computer or player one.
Money vslepuyu_h(Money max_tek_stavka, Money his_bet);

// A blind payment of exactly vslepuyu_h over an odd gap counts as the call itself (M - B),
// not as a raise by the one counted coin the rounding adds.
bool is_rounded_blind_call(Money max_tek_stavka, Money his_bet, Money paid);

// A blind opponent's recommendation against h = vslepuyu_h(M, B): h = 0 -> min;
// h + B < min -> 2h; B = 0, h > 4 min, rand(1, 15) = 10 and player one has looked -> -1;
// h > 2 min and r < 0 -> -1; h > 2 min, r > h, rand_0_1 = 1 and player one raised last ->
// r; otherwise h.
Money blind_recommendation(Money r_stavka, const OpponentTurn& turn, const BiddingTable& t);

// The move.

struct MoveResult {
  bool folded = false;
  Money max_tek_stavka = 0;
  int posledniy_kto_uveli4il_stavku = 0;
  Money balance = 0;
  Money bank = 0;
  Money own_bet = 0;
  bool operator==(const MoveResult&) const = default;
};

// Turns recommendation r into a move against the highest bet M (h for a blind opponent),
// for seat n with last raiser L, balance bal, the bank and his own bet b (0 when blind).
// T = bal + b. Every payment goes from bal to the bank, so bal + bank is unchanged.
//   M <= T, bal > 0: M < r <= T raises to r (all of bal when bal - r <= 0, b then T);
//     r < 0 folds; r < M folds when rand(3, 9) < M / r, else calls; M < r, T < r, M < T
//     raises all-in to T; otherwise calls.
//   M > T, bal > 0: M < r all-in (M, L stay); r < 0 folds; r < M folds when M / r > 6,
//     else all-in; otherwise all-in.
//   bal <= 0: nothing changes.
// M / r is formed in double from the two whole amounts; r = 0 (no recommendation) counts
// as an infinite ratio, so he folds, without dividing by zero. A call never pays a
// negative amount: a seat already above M (the quirk of the first raise branch) keeps his
// bet. Logs "увеличил ставку", "уровнял ставку", "сбросил карты", with "ALL_IN" marks.
MoveResult torgi_igroka(Money r, Money M, int n, int L, Money bal, Money bank, Money b);

}  // namespace kavra::dll
