// Turn order of the bidding and the previous-hand lists of a Kavra. Pure functions over
// the flags passed in; only the first hand's opener is drawn.
#include "dll/turn_order.h"

#include <algorithm>

#include "dll/rand.h"
#include "dll/seating.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

// An empty result leaves the fallback to the caller: kto_sleduyu6iy_igrok passes it on, the choice
// of the first bidder replaces it with a seat number.
std::optional<int> lowest_active(const Seats<bool>& folded, const Seats<bool>& empty) {
  for (int seat = 1; seat <= kSeats; ++seat) {
    if (is_active(folded, empty, seat)) return seat;
  }
  return std::nullopt;
}

// Any number outside 1..5 gives 1, so the result can always index a Seats array.
int next_seat_number(int seat) {
  return seat >= kSeats || seat < 1 ? 1 : seat + 1;
}

}  // namespace

std::optional<int> kto_sleduyu6iy_igrok(const Seats<bool>& t_sbrosil_karty, int seat,
                                        const Seats<bool>& t_mesto_igroka_pustoe) {
  // Must come before the loops: a seat below 1 would make them index from the wrong place, and
  // from 6 the second loop would stop at 5.
  if (seat < 1 || seat >= kSeats) return lowest_active(t_sbrosil_karty, t_mesto_igroka_pustoe);
  for (int s = seat + 1; s <= kSeats; ++s) {
    if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, s)) return s;
  }
  // Stops short of the asking seat: with only seat 3 active, a search from 3 tries 4, 5, 6, 1, 2
  // and finds nobody.
  for (int s = 1; s < seat; ++s) {
    if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, s)) return s;
  }
  return std::nullopt;
}

std::optional<int> posledniy_pobeditel(const Winners& t_pobeditelei) {
  for (int round = 3; round >= 1; --round) {
    // Zero means no winner, so {0, 4, 2, 0} gives seat 2.
    if (t_pobeditelei[round] != 0) return t_pobeditelei[round];
  }
  return std::nullopt;
}

int naiti_igroka_kotoryy_v_torgah_hodit_pervym(const Winners& t_pobeditelei,
                                               const Seats<bool>& t_sbrosil_karty,
                                               const Seats<bool>& t_mesto_igroka_pustoe) {
  std::optional<int> w = posledniy_pobeditel(t_pobeditelei);
  // Drawn without reading the flags, so the seat may be inactive until pass_first_bid_on moves the
  // role.
  if (!w) return rand(1, kSeats).value_or(1);
  if (*w >= 1 && *w < kSeats) {
    for (int s = *w + 1; s <= kSeats; ++s) {
      if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, s)) return s;
    }
  }
  // With W = 4 and seats 2 and 4 active, 5 and 6 fail above and seat 2 opens.
  return lowest_active(t_sbrosil_karty, t_mesto_igroka_pustoe).value_or(next_seat_number(*w));
}

int pass_first_bid_on(int igrok_kotoryy_hodit_pervym, const Seats<bool>& t_sbrosil_karty,
                      const Seats<bool>& t_mesto_igroka_pustoe) {
  int seat = igrok_kotoryy_hodit_pervym < 1 || igrok_kotoryy_hodit_pervym > kSeats
                 ? 1
                 : igrok_kotoryy_hodit_pervym;
  // Six steps test each seat once, the starting one first, so the loop ends even with nobody
  // active.
  for (int step = 0; step < kSeats; ++step) {
    if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat)) {
      engine::llog("Первым в торгах ходит И", seat);
      return seat;
    }
    seat = next_seat_number(seat);
  }
  engine::llog("Нет активных игроков для первого хода, остаётся И", igrok_kotoryy_hodit_pervym);
  return igrok_kotoryy_hodit_pervym;
}

std::vector<int> polu4it_tabl_proigrav6ih(const Winners& t_pobeditelei) {
  std::vector<int> losers;
  for (int seat = 1; seat <= kSeats; ++seat) {
    // Repeated winners and zeros need no special care: {0, 2, 2, 5} leaves 1, 3, 4, 6.
    bool won = seat == t_pobeditelei[1] || seat == t_pobeditelei[2] || seat == t_pobeditelei[3];
    if (!won) losers.push_back(seat);
  }
  return losers;
}

bool sbrasyval_li_igrok_karty_v_predydu6ei_igre(
    int seat, const std::optional<std::vector<int>>& t_proigrav6ih,
    const std::optional<std::vector<int>>& t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra) {
  // The losers list only shows that a previous hand exists; its seats are not consulted.
  if (!t_proigrav6ih || t_proigrav6ih->empty()) return false;
  if (!t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra) return false;
  const std::vector<int>& played = *t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra;
  // A list that is present but empty makes this true for every seat, unlike a missing one.
  return std::find(played.begin(), played.end(), seat) == played.end();
}

}  // namespace kavra::dll
