// Side banks, their settling and the payout's money. Log lines are the table's Russian
// texts; the display of coins and the bank image is the table's and reads the results.
#include "dll/banks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dll/seating.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

// Seats are numbered from 1, so the 0 that settle_payout uses for a round without a winner fails
// here before it can index a table.
bool valid_seat(int seat) {
  return seat >= 1 && seat <= kSeats;
}

// The counted bets after blind play become money shares of the main bank.
Seats<Money> normalise(const Seats<Money>& stakes, Money bank) {
  Money sum = 0;
  for (int seat = 1; seat <= kSeats; ++seat) sum += std::max<Money>(stakes[seat], 0);
  Seats<Money> actual{};
  Money total = 0;
  for (int seat = 1; seat <= kSeats; ++seat) {
    actual[seat] = polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(bank, sum, stakes[seat]);
    total += actual[seat];
  }
  // The exact shares sum to the bank, so lifting a share that lies a hair below a whole
  // coin can only use up fractions the other shares drop; this guards the double's own
  // error, so that the shares never exceed the bank they are taken from.
  while (total > bank) {
    auto top = std::max_element(actual.begin() + 1, actual.end());
    --*top;
    --total;
  }
  for (int seat = 1; seat <= kSeats; ++seat) {
    engine::llog("Отн ставка И", seat, " = ", stakes[seat]);
    engine::llog("Факт ставка И", seat, " = ", actual[seat]);
  }
  return actual;
}

struct StakeTest {
  bool unequal = false;
  Money level = 0;  // min_stavka_allin: the smallest positive active stake
};

// Stakes are unequal in two cases: active seats hold different positive stakes, or at least two
// share one positive stake while another active seat has nothing. With 100, 300, 300 the level is
// 100; the 0, 200, 200 left after that pass gives level 200. A lone positive stake, as in 0, 0,
// 200, makes no side bank; it is left for the hand-back in neskolko_bankov.
StakeTest fn_est_raznye_stavki(const Seats<Money>& stakes, const Seats<bool>& folded,
                               const Seats<bool>& empty) {
  bool zero = false;
  Money greatest = 0;
  std::optional<Money> smallest;
  for (int seat = 1; seat <= kSeats; ++seat) {
    if (!is_active(folded, empty, seat)) continue;
    Money s = stakes[seat];
    if (s <= 0) {
      zero = true;
      continue;
    }
    greatest = std::max(greatest, s);
    smallest = std::min(smallest.value_or(s), s);
  }
  if (!smallest) return {};
  if (greatest != *smallest) return {true, *smallest};
  int holders = 0;
  for (int seat = 1; seat <= kSeats; ++seat) {
    holders += is_active(folded, empty, seat) && stakes[seat] == *smallest;
  }
  return {holders > 1 && zero, *smallest};
}

void log_stakes(const Seats<Money>& stakes, const Seats<bool>& folded, const Seats<bool>& empty) {
  engine::llog("Ставки игроков:");
  for (int seat = 1; seat <= kSeats; ++seat) {
    const char* note = empty[seat]    ? " (игрок отсутствует)"
                       : folded[seat] ? " (сбросил карты)"
                                      : "";
    engine::llog("И", seat, " = ", stakes[seat], note);
  }
}

}  // namespace

Money polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(Money bank, Money sum, Money stake) {
  if (stake <= 0 || sum <= 0 || bank <= 0) return 0;
  double share =
      static_cast<double>(bank) / (static_cast<double>(sum) / static_cast<double>(stake));
  // Written out with 14 significant digits first, as the log writes numbers, so that a
  // quotient like 407.99999999999994 counts as the 408 it stands for.
  char text[64];
  // Rounding the text can lift a share to the next whole coin, which is why normalise compares the
  // total with the bank afterwards.
  std::snprintf(text, sizeof text, "%.14g", share);
  return static_cast<Money>(std::trunc(std::strtod(text, nullptr)));
}

BankSplit neskolko_bankov(TableMoney money, Seats<Money> t_uveli4_stavku, int posl_kto_uvel_stavku,
                          const Seats<bool>& t_sbrosil_karty, const Seats<int>& t_id_igroka,
                          const Seats<bool>& t_mesto_igroka_pustoe, bool stavki_vslepuyu,
                          bool byli_uzhe_stavki_vslepuyu) {
  // The parameters are the function's own copies and these references write into them, so the
  // caller sees the changes only in the returned BankSplit.
  Seats<Money>& stakes = t_uveli4_stavku;
  Money& bank = money.bank;
  Seats<Money>& t_s40t_igroka = money.s4ot_igrokov;
  std::vector<Money>& t_bankov = money.t_bankov;
  Contributions& spisok_sredstv_v_bankah = money.spisok_sredstv_v_bankah;
  // Empty seats are cleared first, so that they take no share in normalise and cannot match the
  // raiser's stake below.
  for (int seat = 1; seat <= kSeats; ++seat) {
    if (t_mesto_igroka_pustoe[seat]) stakes[seat] = 0;
  }
  // This must come before the first side bank is taken out, since the shares are parts of the
  // whole main bank.
  if (stavki_vslepuyu && byli_uzhe_stavki_vslepuyu) stakes = normalise(stakes, bank);

  Money active_total = 0;
  for (int seat = 1; seat <= kSeats; ++seat) {
    if (is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat)) active_total += stakes[seat];
  }
  if (active_total > bank) {
    engine::llog("neskolko_bankov: ставки игроков (", active_total, ") больше банка ", bank);
  }

  // Each pass empties the smallest positive stakes, so six passes always end it.
  for (int pass = 0; pass <= kSeats; ++pass) {
    StakeTest test = fn_est_raznye_stavki(stakes, t_sbrosil_karty, t_mesto_igroka_pustoe);
    if (!test.unequal) break;
    log_stakes(stakes, t_sbrosil_karty, t_mesto_igroka_pustoe);
    // Numbering from the list's size keeps each contribution key in step with the index that
    // push_back gives the bank below.
    int number = static_cast<int>(t_bankov.size()) + 1;
    engine::llog("Создали дополнительный банк #", number, ", размером в ", test.level);
    Money amount = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
      // The level is the smallest positive active stake, so the active seats passed over here are
      // those with nothing left. With active stakes 100, 300, 300 and a main bank of 700, bank #1
      // takes 300 and bank #2 takes 400, which leaves the main bank at 0.
      if (!is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat) || stakes[seat] < test.level) {
        continue;
      }
      bank -= test.level;
      amount += test.level;
      stakes[seat] -= test.level;
      spisok_sredstv_v_bankah[{number, t_id_igroka[seat]}] = test.level;
      engine::llog("В дополнительный банк #", number, " перечислили ставку от игрока ", seat);
    }
    t_bankov.push_back(amount);
    engine::llog("Размер дополнительного банка #", number, " равен ", amount);
  }

  std::optional<Refund> refund;
  int raiser = posl_kto_uvel_stavku;
  // The range test comes first because the seat is used as an index after it. What the raiser
  // still holds is the part above the last level: from active stakes 100 and 300, a side bank
  // takes 100 from each and 200 is left to hand back.
  if (valid_seat(raiser) && is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, raiser) &&
      stakes[raiser] > 0) {
    int same = 0;
    // The raiser counts himself, so 1 means that no other seat holds the same leftover.
    for (int seat = 1; seat <= kSeats; ++seat) same += stakes[seat] == stakes[raiser];
    if (same == 1) {
      Money amount = stakes[raiser];
      engine::llog("Банк = ", bank);
      engine::llog("Игроку ", raiser, " вернули неуравненную сумму ", amount);
      bank -= amount;
      t_s40t_igroka[raiser] += amount;
      stakes[raiser] = 0;
      refund = Refund{raiser, amount};
    }
  }
  return {std::move(money), stakes, refund};
}

SideBankSettlement razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov(
    std::vector<Money> t_bankov, Contributions& spisok_sredstv_v_bankah,
    const Seats<bool>& t_sbrosil_karty, int pobeditel, Seats<Money> s4ot_igrokov,
    Money pribyl_casino, const Seats<int>& t_id_igroka, const Seats<bool>& t_mesto_igroka_pustoe) {
  SideBankSettlement out;
  if (!valid_seat(pobeditel)) {
    engine::llog("razdat_vyigry6: нет победителя ", pobeditel);
    return {s4ot_igrokov, pribyl_casino, std::move(t_bankov), 0};
  }
  int winner_id = t_id_igroka[pobeditel];
  Money forfeited = 0;
  // Each bank is emptied in a fixed order: the winner takes it whole if he paid in, otherwise
  // active contributors are repaid by seat, and only then does the house take the rest. Running
  // the last step earlier would forfeit money that active players are owed.
  for (std::size_t i = 0; i < t_bankov.size(); ++i) {
    int number = static_cast<int>(i) + 1;
    Money left = std::max<Money>(t_bankov[i], 0);
    auto winner_entry = spisok_sredstv_v_bankah.find({number, winner_id});
    if (winner_entry != spisok_sredstv_v_bankah.end() && winner_entry->second > 0) {
      s4ot_igrokov[pobeditel] += left;
      out.winner_side_gain += left;
      left = 0;
    }
    for (int seat = 1; seat <= kSeats && left > 0; ++seat) {
      if (!is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat)) continue;
      auto entry = spisok_sredstv_v_bankah.find({number, t_id_igroka[seat]});
      if (entry == spisok_sredstv_v_bankah.end() || entry->second <= 0) continue;
      // The cap keeps refunds within the bank: with 50 in it and two active entries of 30, the
      // first seat gets 30 and the second 20. The entry is set to 0 either way, so the forfeit
      // loop below cannot charge it again.
      Money back = std::min(entry->second, left);
      s4ot_igrokov[seat] += back;
      left -= back;
      entry->second = 0;
      engine::llog("Игроку ", seat, " вернули ", back, " монет");
    }
    // Whatever is left belongs to players who folded or left the table.
    for (auto it = spisok_sredstv_v_bankah.lower_bound({number, 0});
         it != spisok_sredstv_v_bankah.end() && it->first.first == number && left > 0; ++it) {
      if (it->second <= 0) continue;
      Money lost = std::min(it->second, left);
      forfeited += lost;
      left -= lost;
      it->second = 0;
    }
    if (left > 0) {
      engine::llog("В дополнительном банке #", number, " осталось ", left, " монет без владельца");
      forfeited += left;
    }
    t_bankov[i] = 0;
  }
  if (out.winner_side_gain > 0) {
    engine::llog("Из доп банков победитель (И", pobeditel, ") суммарно заработал ",
                 out.winner_side_gain, " монет");
  }
  if (forfeited > 0) engine::llog("Из доп банков в прибыль казино ушло ", forfeited, " монет");
  out.s4ot_igrokov = s4ot_igrokov;
  out.pribyl_casino = pribyl_casino + forfeited;
  out.t_bankov = std::move(t_bankov);
  return out;
}

Payout settle_payout(int posledniy_nomer_raunda, const Winners& t_pobeditelei, TableMoney money,
                     const Seats<bool>& t_sbrosil_karty, const Seats<int>& t_id_igroka,
                     const Seats<bool>& t_mesto_igroka_pustoe) {
  Payout out;
  const Money bank = money.bank;
  // The balances before settling are kept as the baseline from which each seat's refund is worked
  // out below.
  const Seats<Money> s4ot_igrokov = money.s4ot_igrokov;
  int winner = posledniy_nomer_raunda >= 1 && posledniy_nomer_raunda <= 3
                   ? t_pobeditelei[posledniy_nomer_raunda]
                   : 0;
  if (!valid_seat(winner)) {
    engine::llog("settle_payout: нет победителя в ", posledniy_nomer_raunda, "-м раунде");
    out.money = std::move(money);
    return out;
  }
  engine::llog("Победил И", winner, " в ", posledniy_nomer_raunda, "-м раунде.");
  // Only the bank list is moved out of money. The contributions are passed by reference and change
  // in place, so their zeroed entries travel on with money into the result.
  SideBankSettlement settled = razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov(
      std::move(money.t_bankov), money.spisok_sredstv_v_bankah, t_sbrosil_karty, winner,
      s4ot_igrokov, money.pribyl_casino, t_id_igroka, t_mesto_igroka_pustoe);
  for (int seat = 1; seat <= kSeats; ++seat) {
    Money gain = settled.s4ot_igrokov[seat] - s4ot_igrokov[seat];
    if (seat != winner && gain > 0 && is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat)) {
      out.vozvraty.push_back({seat, gain});
    }
  }
  out.pobeditel = winner;
  out.bank_with_gain = bank + settled.winner_side_gain;
  out.komissia = std::clamp<Money>(money.komissia_banka, 0, std::max<Money>(out.bank_with_gain, 0));
  out.vyigry6 = out.bank_with_gain - out.komissia;
  engine::llog("И", winner, " заработал ", out.vyigry6, " монет.");
  // The whole struct is moved first and the settled fields are written over it; the other way
  // round, the move would bring back the old balances and the emptied bank list.
  out.money = std::move(money);
  out.money.s4ot_igrokov = settled.s4ot_igrokov;
  // The side-bank gain is already in the settled balance, so only the main bank less the
  // commission is added, and that may be negative. With a main bank of 10, a gain of 300 and a
  // commission of 50, the balance first rose by 300 and now changes by -40, which makes the 260 in
  // vyigry6.
  out.money.s4ot_igrokov[winner] += bank - out.komissia;
  out.money.pribyl_casino = settled.pribyl_casino + out.komissia;
  out.money.t_bankov = std::move(settled.t_bankov);
  out.money.bank = 0;
  out.is_kavra = false;
  engine::llog("ПрибыльК: ", out.money.pribyl_casino);
  return out;
}

}  // namespace kavra::dll
