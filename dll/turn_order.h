// Who bids next and who opens the bidding, and the two lists a Kavra hand reads from the
// previous hand: the losers (seats that did not win a round) and who had folded.
#pragma once

#include <optional>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {

// The first seat after `seat` that is neither folded nor empty: seat+1 .. 6, then
// 1 .. seat-1. From seat 6 the search runs over 1 .. 6, so seat 6 can be its own successor
// when it is the only active seat (seats 1..5 never are). A seat number outside 1..6 is
// searched like seat 6. Nothing when no seat qualifies.
std::optional<int> kto_sleduyu6iy_igrok(const Seats<bool>& t_sbrosil_karty, int seat,
                                        const Seats<bool>& t_mesto_igroka_pustoe);

// Seat of the last round winner recorded in the list (highest index holding a seat), or
// nothing for an empty list.
std::optional<int> posledniy_pobeditel(const Winners& t_pobeditelei);

// The first bidder at hand set-up. After the previous hand's last round winner W: from
// W = 6 the lowest active seat; otherwise the first active seat of W+1 .. 6, else the
// lowest active seat (possibly W). With no previous winner, rand(1, 6). With no active seat
// at all the seat after W (6 wraps to 1) is given and left to pass_first_bid_on.
int naiti_igroka_kotoryy_v_torgah_hodit_pervym(const Winners& t_pobeditelei,
                                               const Seats<bool>& t_sbrosil_karty,
                                               const Seats<bool>& t_mesto_igroka_pustoe);

// Once the cards are dealt: a first bidder whose seat is empty or sits out the hand hands
// the role on clockwise (6 wraps to 1) to the first active seat. Logs the first bidder.
// With no active seat the seat given is kept (and the fact logged).
int pass_first_bid_on(int igrok_kotoryy_hodit_pervym, const Seats<bool>& t_sbrosil_karty,
                      const Seats<bool>& t_mesto_igroka_pustoe);

// Seats 1..6 ascending without the three round winners. Empty seats stay in the list;
// every user skips them.
std::vector<int> polu4it_tabl_proigrav6ih(const Winners& t_pobeditelei);

// Whether a seat folded (or sat out) in the previous hand: false while the losers list is
// missing or empty or the list of seats that had not folded is missing; otherwise true
// exactly when the seat is not in that list. Newcomers of the previous hand count as folded.
bool sbrasyval_li_igrok_karty_v_predydu6ei_igre(
    int seat, const std::optional<std::vector<int>>& t_proigrav6ih,
    const std::optional<std::vector<int>>& t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra);

}  // namespace kavra::dll
