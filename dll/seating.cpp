// Seat operations over the arrays the table passes in. The order of rand() calls here is
// part of the behaviour: a fixed clock or a RandScript replays the same table.
#include "dll/seating.h"

#include <algorithm>
#include <initializer_list>

#include "dll/rand.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

// A player is solvent while he holds three minimum bets: the entry fee and two more.
constexpr Money kSolventMinBets = 3;

// Turns the optional answer of rand() into a plain number: when the range is empty or no window
// fits, min stands in, so the callers below need no failure branch.
int draw(int min, int max) {
  return rand(min, max).value_or(min);
}

int occupied_count(const Seats<bool>& empty) {
  int count = 0;
  for (int seat = 1; seat <= kSeats; ++seat) count += !empty[seat];
  return count;
}

// Rounds are counted from 1, so slot 0 is not read. Callers pass seats 1 to 6, so an entry outside
// that range matches nobody.
bool is_round_winner(const Winners& winners, int seat) {
  for (int round = 1; round <= 3; ++round) {
    if (winners[round] == seat) return true;
  }
  return false;
}

// How many newcomers the table of the given size draws for S occupied seats.
int newcomers_wanted(int table_size, int s) {
  switch (table_size) {
    case 6: {
      // The draw is taken whenever a seat is free, before S < 4 is looked at: at S = 3 it uses up
      // a value although the answer is already settled. A full table draws nothing.
      bool come = (s < 6 && draw(1, 5) == 1) || s < 4;
      if (!come) return 0;
      if (s < 3) return draw(1, 6 - s);
      int n = draw(0, 6 - s);
      // This draw happens only for n of 2 or more. At S = 3 a 3 followed by a 0 brings one
      // newcomer; at S = 5 n is at most 1 and nothing more is drawn.
      if (n > 1 && rand_0_1() == 0) n = 1;
      return n;
    }
    case 5:
    case 4: {
      bool come = (s < table_size && draw(1, 5) == 1) || s <= 2;
      if (!come) return 0;
      return s < 3 ? draw(1, table_size - s) : draw(0, table_size - s);
    }
    case 3: {
      bool come = (s < 3 && draw(1, 5) == 1) || s <= 2;
      // Below three players the second condition holds as well, so the first draw cannot change
      // the answer, yet it keeps its place in the sequence. Whether anyone comes is settled by the
      // draw from 0.
      return come ? draw(0, 3 - s) : 0;
    }
    default:
      return s < 2 ? 1 : 0;
  }
}

// The order of each list is the order of filling: a table of four offers seat 4 before seat 3.
std::vector<int> candidate_seats(int table_size) {
  switch (table_size) {
    case 6:
      return {2, 3, 4, 5, 6};
    case 5:
      return {2, 3, 5, 6};
    case 4:
      return {4, 3, 5};
    case 3:
      return {3, 5};
    default:
      return {4};
  }
}

}  // namespace

SeatList vernut_t_akt_igrokov(const Seats<bool>& t_sbrosil_karty,
                              const Seats<bool>& t_mesto_igroka_pustoe) {
  SeatList active;
  for (int seat = 1; seat <= kSeats; ++seat) {
    if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat)) active.push_back(seat);
  }
  return active;
}

int kol_igrokov_so_s4Yotom_bolee_nulia(const Seats<bool>& t_mesto_igroka_pustoe,
                                       const Seats<bool>& t_sbrosil_karty,
                                       const Seats<Money>& s4ot_igrokov) {
  int count = 0;
  for (int seat : vernut_t_akt_igrokov(t_sbrosil_karty, t_mesto_igroka_pustoe)) {
    // A player who is all in has 0 left and is not counted, though he is still active.
    count += s4ot_igrokov[seat] > 0;
  }
  return count;
}

Money budzhet(const TableMoney& money) {
  Money total = money.bank + money.pribyl_casino;
  for (int seat = 1; seat <= kSeats; ++seat) total += money.s4ot_igrokov[seat];
  for (Money side : money.t_bankov) total += side;
  return total;
}

std::optional<Money> vernut_maximalno_vozmozhnoe_zna4_minimalnoi_stavki(
    std::optional<Money> balance) {
  if (!balance) return std::nullopt;
  // "balance / step > 10" on whole coins, without the rounding of an integer division.
  for (Money step : {100000, 50000, 10000, 5000, 1000, 500}) {
    if (*balance > 10 * step) return step;
  }
  // Balances of 5000 and less end here, zero and negative ones included.
  return 100;
}

Seats<bool> seats_for_table_size(int table_size) {
  Seats<bool> empty;
  empty.fill(true);
  auto occupy = [&](std::initializer_list<int> seats) {
    for (int seat : seats) empty[seat] = false;
  };
  switch (table_size) {
    case 6: {
      occupy({1, 2, 3, 4, 5, 6});
      int r = draw(2, 10);
      if (r <= 6) empty[r] = true;
      // Five of these 17 values name a seat, against five of nine in the first draw. Four to six
      // seats stay occupied, and seat 1 is out of reach of both draws.
      r = draw(2, 18);
      if (r <= 6) empty[r] = true;
      break;
    }
    case 5: {
      occupy({1, 2, 3, 5, 6});
      int r = draw(2, 10);
      if (r <= 6 && r != 4) empty[r] = true;
      break;
    }
    case 4: {
      occupy({1, 3, 4, 5});
      int r = draw(2, 10);
      if (r >= 3 && r <= 5) empty[r] = true;
      break;
    }
    case 3: {
      occupy({1, 3, 5});
      int r = draw(2, 10);
      if (r == 3 || r == 5) empty[r] = true;
      break;
    }
    default:
      occupy({1, 4});
      break;
  }
  return empty;
}

Seats<int> first_player_ids(const Seats<bool>& t_mesto_igroka_pustoe) {
  Seats<int> ids{};
  int last = 0;
  for (int seat = 1; seat <= kSeats; ++seat) {
    // With seats 1, 3 and 5 occupied the ids are 1, 2 and 3; empty seats keep the 0 they were
    // initialised with.
    if (!t_mesto_igroka_pustoe[seat]) ids[seat] = ++last;
  }
  return ids;
}

int new_player_id(const Seats<int>& t_id_igroka) {
  return *std::max_element(t_id_igroka.begin() + 1, t_id_igroka.end()) + 1;
}

Arrival dobavit_igroka(Seats<Money> s4ot_igrokov, Money min_stavka, Seats<int> t_id_igroka,
                       int table_size, Seats<bool> t_mesto_igroka_pustoe,
                       Seats<bool> t_sbrosil_karty) {
  Arrival out{s4ot_igrokov, t_id_igroka, t_mesto_igroka_pustoe, t_sbrosil_karty, {}};
  int n = newcomers_wanted(table_size, occupied_count(t_mesto_igroka_pustoe));
  std::vector<int> seats = candidate_seats(table_size);
  for (int i = 0; i < n; ++i) {
    // The search starts afresh for each newcomer and reads the updated flags in out, so a seat
    // filled in the previous pass is skipped.
    auto free = std::find_if(seats.begin(), seats.end(),
                             [&](int seat) { return out.t_mesto_igroka_pustoe[seat]; });
    // With no candidate seat left, the rest of n is dropped.
    if (free == seats.end()) break;
    int seat = *free;
    // The smallest purse lies above the solvency limit of three minimum bets: at a minimum bet of
    // 100 he brings 400 to 15000, and the limit is 300.
    out.s4ot_igrokov[seat] = draw(4, 150) * min_stavka;
    out.t_mesto_igroka_pustoe[seat] = false;
    out.t_sbrosil_karty[seat] = true;  // he plays from the next hand on
    // The id is taken from the updated array, so two newcomers of one call differ: after a highest
    // id of 4 they get 5 and 6.
    out.t_id_igroka[seat] = new_player_id(out.t_id_igroka);
    out.filled.push_back(seat);
    engine::llog("Новый игрок сел за стол: место ", seat, ", id ", out.t_id_igroka[seat], ", счёт ",
                 out.s4ot_igrokov[seat]);
  }
  return out;
}

std::vector<int> udalit_neplatyozhesposobnyh_igrokov(
    const Seats<Money>& s4ot_igrokov, Money min_stavka, const Seats<bool>& t_mesto_igroka_pustoe,
    const std::optional<Seats<bool>>& t_sbrosil_karty, bool is_kavra,
    const Winners& t_pobeditelei) {
  std::vector<int> leaving;
  for (int seat = 2; seat <= kSeats; ++seat) {
    if (t_mesto_igroka_pustoe[seat]) continue;
    // With fold flags given, a player still in the hand is passed over, even when an all-in has
    // left him with 0.
    if (t_sbrosil_karty && !(*t_sbrosil_karty)[seat]) continue;
    if (is_kavra && is_round_winner(t_pobeditelei, seat)) {
      engine::llog("И", seat, " выиграл раунд, остаётся на кавру со счётом ", s4ot_igrokov[seat]);
      continue;
    }
    // Exactly three minimum bets are enough: at a minimum bet of 100 a balance of 300 stays and
    // 299 leaves.
    if (s4ot_igrokov[seat] < kSolventMinBets * min_stavka) {
      engine::llog("И", seat,
                   " вышел из игры, т.к. у него было недостаточно средств: ", s4ot_igrokov[seat]);
      leaving.push_back(seat);
    }
  }
  return leaving;
}

bool player_one_admitted(Money balance, Money min_stavka, bool is_kavra, Money bank,
                         const Winners& t_pobeditelei, const std::vector<int>& ne_sbrosivshie) {
  Money reserve = kSolventMinBets * min_stavka;
  if (!is_kavra) return balance >= reserve;
  if (is_round_winner(t_pobeditelei, 1)) return true;
  // Folding is read from absence, so an empty list counts player one as folded.
  bool folded = std::find(ne_sbrosivshie.begin(), ne_sbrosivshie.end(), 1) == ne_sbrosivshie.end();
  // balance < bank / 2 + reserve, kept in whole coins: 2 x balance < bank + 2 x reserve.
  if (!folded) return 2 * balance >= bank + 2 * reserve;
  // After a fold the whole bank is asked for instead of half. With a bank of 1001 and a minimum
  // bet of 100 this takes 1301, while the test above admits 801 and refuses 800.
  return balance >= bank + reserve;
}

}  // namespace kavra::dll
