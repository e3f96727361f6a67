// The bidding for the right to lead: who bids, the turn step driven by the turn timer and
// the forced switch, a computer's move with its blind view and blind count, player one's
// turn, and every way the bidding ends, with or without the split into side banks.
//
// Bets are counted bets: a payment made blind counts twice. Balances and the bank always
// move by the money paid, so the split turns counted bets back into money shares.
#include "mig/bidding.h"

#include <algorithm>

#include "dll/banks.h"
#include "dll/seating.h"
#include "dll/strategy.h"
#include "dll/turn_order.h"
#include "engine/log.h"
#include "mig/hand.h"
#include "pr/round.h"
#include "view/turn_light.h"

namespace kavra::mig {

using engine::llog;

namespace {

// Marker of a turn step that handed player one the controls.
constexpr int kPlayerOneAsked = 55;

Money bet_of(const Table& table, int seat) {
  return table.t_uveli4iv6ih_stavk_igr[seat].value_or(0);
}

dll::Seats<Money> bets_of(const Table& table) {
  dll::Seats<Money> b{};
  for (int seat = 1; seat <= 6; ++seat) b[seat] = bet_of(table, seat);
  return b;
}

// The card map changes only with the deal and the cards played: it is copied only when it
// may have changed, not at every opponent's move.
dll::BiddingTable& bidding_table(Bidding& bidding) {
  const Table& table = bidding.table;
  dll::BiddingTable& bt = bidding.opponents_view;
  bt.t_sbrosil_karty = table.t_sbrosil_karty;
  bt.t_mesto_igroka_pustoe = table.t_mesto_igroka_pustoe;
  bt.s4ot_igrokov = table.money.s4ot_igrokov;
  if (bidding.cards_seen != table.tabl_kart_igrokov.changes()) {
    bt.tabl_kart_igrokov = table.tabl_kart_igrokov;
    bidding.cards_seen = table.tabl_kart_igrokov.changes();
  }
  bt.kozyr = table.kozyr.value_or("");
  bt.min_stavka = table.min_stavka;
  bt.dnevnoi_oborot = table.dnevnoi_oborot;
  bt.stavki_vslepuyu = table.stavki_vslepuyu;
  bt.igrok_posmotrel_svoi_karty = bidding.hand.igrok_posmotrel_svoi_karty;
  bt.budet_li_igrok_smotret_svoi_katry = bidding.budet_li_igrok_smotret_svoi_katry;
  return bt;
}

dll::Recommendations recommendations_of(const Bidding& bidding) {
  return {bidding.r_stavka, bidding.t_blefuet, bidding.t_esti_otmenaem_blef_stavka};
}

void store(Bidding& bidding, const dll::Recommendations& rec) {
  bidding.r_stavka = rec.r_stavka;
  bidding.t_blefuet = rec.t_blefuet;
  bidding.t_esti_otmenaem_blef_stavka = rec.t_esti_otmenaem_blef_stavka;
}

int money_count(const Table& table) {
  return dll::kol_igrokov_so_s4Yotom_bolee_nulia(table.t_mesto_igroka_pustoe, table.t_sbrosil_karty,
                                                 table.money.s4ot_igrokov);
}

}  // namespace

Bidding::Bidding(Hand& owner) : hand(owner), table(owner.table) {}

int Bidding::active_with_money_count() const {
  return money_count(table);
}

// The next active seat after `seat`, passing over seats with nothing left to bet as long as
// more than one active player has money; 0 when nobody is left.
int Bidding::next_with_money(int seat) const {
  auto next = dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, seat, table.t_mesto_igroka_pustoe);
  bool skip_broke = active_with_money_count() > 1;
  for (int guard = 0; next && skip_broke && table.money.s4ot_igrokov[*next] <= 0 && guard < 6;
       ++guard)
    next = dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, *next, table.t_mesto_igroka_pustoe);
  return next.value_or(0);
}

void Bidding::torgi() {
  esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi();
  if (table.pereklu4atel == Phase::bidding_over) {
    hand.torgi_okon4eny = true;
    hand.scope.after(timing::bidding_skipped_end, [this] { hand.torgi_zaver6ilis(); });
    return;
  }

  auto active = dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
  int with_money = active_with_money_count();
  if (with_money < 2) {
    llog("Нет игроков с деньгами для торгов. Пропускаем торги. ", with_money);
    for (int seat : active) table.t_uveli4iv6ih_stavk_igr[seat] = 0;
    for (int seat : active) {
      if (table.money.s4ot_igrokov[seat] > 0) {
        table.posledniy_kto_uveli4il_stavku = seat;
        llog("Последний кто увеличил ставку: И", seat);
        break;
      }
    }
    table.pereklu4atel = Phase::bidding_over;
    hand.torgi_okon4eny = true;
    hand.torgi_zaver6ilis();
    return;
  }

  for (int seat = 1; seat <= 6; ++seat) table.t_uveli4iv6ih_stavk_igr[seat] = 0;
  dll::OpeningDecisions opening =
      dll::opening_recommendations(hand.igrok_kotoryy_hodit_pervym, bidding_table(*this));
  budet_li_igrok_smotret_svoi_katry = opening.budet_li_igrok_smotret_svoi_katry;
  store(*this, opening.rec);

  obra6eniya = hand.igrok_kotoryy_hodit_pervym;
  raund_stavok = 0;
  // The timer has 100 firings; a bidding still open after the last one is closed with the
  // split rather than left hanging in phase 5 (see resume_turn_timer for his last turn).
  timer_2 =
      hand.scope.every(timing::zaderzhka_mezhdu_hodami_igrokov, timing::turn_timer_firings,
                       [this](const engine::TimerTick& tick) {
                         turn_step();
                         if (tick.count >= timing::turn_timer_firings && !hand.torgi_okon4eny &&
                             hand.controls.awaiting_ != Awaiting::bid) {
                           llog("Торги исчерпали число ходов");
                           end_with_split();
                         }
                       });
  if (hand.igrok_kotoryy_hodit_pervym == 1) turn_step();
}

void Bidding::commurator_torgov() {
  if (obra6eniya == hand.igrok_kotoryy_hodit_pervym) ++raund_stavok;
  table.igr = obra6eniya;
  obra6eniya = obra6eniya % 6 + 1;
}

void Bidding::apply_pending_bet() {
  if (!pending_bet) return;
  Money p = *pending_bet;
  pending_bet.reset();
  Money own = bet_of(table, 1);
  if (p + own > table.max_tek_stavka) {
    table.posledniy_kto_uveli4il_stavku = 1;
    table.max_tek_stavka = p + own;
  }
  if (p > 0) table.t_uveli4iv6ih_stavk_igr[1] = own + p;
}

void Bidding::turn_step() {
  if (hand.torgi_okon4eny || table.pereklu4atel >= Phase::bidding_over) return;

  if (table.igr == 1) {
    if (table.t_sbrosil_karty[1]) {
      llog("И1 сбросил карты");
      pending_bet.reset();
    } else {
      apply_pending_bet();
    }
  }

  if (dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe).size() <= 1) {
    end_without_split();
    return;
  }

  if (!predostavit_e6o_odin_hod_igroku[table.igr]) {
    commurator_torgov();
    for (int guard = 0; !table.is_active(table.igr) && guard < 12; ++guard) commurator_torgov();
  }
  int n = table.igr;

  if (table.stavki_vslepuyu && !hand.igrok_posmotrel_svoi_karty[n]) {
    if (n != 1 && budet_li_igrok_smotret_svoi_katry[n]) {
      hand.narisovat_igrok_beryot_katy_so_stola(n);
      hand.igrok_posmotrel_svoi_karty[n] = true;
      predostavit_e6o_odin_hod_igroku[n] = true;
      hand.scope.after(timing::look_along_after_computer, [this] {
        for (int seat :
             dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe)) {
          if (hand.igrok_posmotrel_svoi_karty[seat]) continue;
          if (seat == 1)
            hand.narisovat_1_igrok_beryot_katy_so_stola();
          else
            hand.narisovat_igrok_beryot_katy_so_stola(seat);
        }
      });
      store(*this, dll::updated_recommendations(n, bet_of(table, n), recommendations_of(*this),
                                                bidding_table(*this)));
      return;
    }
    if (n != 1 && table.max_tek_stavka != 0) {
      budet_li_igrok_smotret_svoi_katry[n] =
          dll::decide_to_look(budet_li_igrok_smotret_svoi_katry[n],
                              hand.igrok_posmotrel_svoi_karty[n], table.max_tek_stavka);
    } else if (table.max_tek_stavka == 0) {
      r_stavka[hand.igrok_kotoryy_hodit_pervym] = table.min_stavka;
    }
  }

  predostavit_e6o_odin_hod_igroku[n] = false;
  int last = table.posledniy_kto_uveli4il_stavku;

  if (table.money.s4ot_igrokov[n] <= 0) {
    int with_money = active_with_money_count();
    bool last_in = last == 0 || !table.t_sbrosil_karty[last];
    if (last != n && last_in && with_money > 1) {
      llog("И", n, " пропускает торги: у него нет денег");
      turn_step();
    } else if (last == n) {
      end_with_split();
    } else if (with_money == 1) {
      for (int seat = 1; seat <= 6; ++seat) {
        if (table.is_active(seat) && table.money.s4ot_igrokov[seat] > 0) {
          table.posledniy_kto_uveli4il_stavku = seat;
          break;
        }
      }
      end_with_split();
    } else if (last != 0 && table.t_sbrosil_karty[last]) {
      llog("Тот, кто увеличил ставку ушёл. Ходит следующий за ним.");
      table.posledniy_kto_uveli4il_stavku =
          dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, last, table.t_mesto_igroka_pustoe)
              .value_or(0);
      end_with_split();
    } else {
      llog("У всех игроков нет денег, выходим из торгов");
      esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi();
      end_with_split();
    }
    return;
  }

  if (n == last) {
    end_with_split();
    return;
  }
  if (table.money.s4ot_igrokov[n] < 1) {
    turn_step();
    return;
  }

  if (oprosit_igroka() || n == 1 || hand.torgi_okon4eny) return;

  if (!forsiruem && !hand.torgi_okon4eny && table.pereklu4atel < Phase::bidding_over) {
    hand.scope.after(timing::forced_switch, [this] { forsiruem_pereklyu4enie_na_igroka_1(); });
  } else {
    forsiruem = false;
  }
}

std::optional<int> Bidding::oprosit_igroka() {
  if (table.igr != 1) {
    if (dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe).size() > 1)
      computer_turn();
    return std::nullopt;
  }
  if (table.posledniy_kto_uveli4il_stavku == 1 || vse_li_stavki_uravneny()) {
    end_with_split();
    return std::nullopt;
  }
  timer_2.pause();
  Money to_call = table.max_tek_stavka - bet_of(table, 1);
  // Blind, he is shown the money of a call; the bet button counts paying it as the call.
  if (table.stavki_vslepuyu && !hand.igrok_posmotrel_svoi_karty[1])
    to_call = dll::vslepuyu_h(table.max_tek_stavka, bet_of(table, 1));
  if (to_call <= 0) to_call = table.min_stavka;
  hand.controls.show_bidding_controls(to_call);
  return kPlayerOneAsked;
}

bool Bidding::vse_li_stavki_uravneny() const {
  if (raund_stavok <= 1) return false;
  for (int seat = 1; seat <= 6; ++seat)
    if (table.is_active(seat) && table.money.s4ot_igrokov[seat] > 0 &&
        bet_of(table, seat) != table.max_tek_stavka)
      return false;
  return true;
}

// A computer's move. Blind, he looks at the highest bet as the money that would bring his
// counted bet up to it (vslepuyu_h, half the gap rounded up), and paying exactly that is a
// call.
void Bidding::computer_turn() {
  int n = table.igr;
  const dll::BiddingTable& bt = bidding_table(*this);
  dll::OpponentTurn turn{n, raund_stavok, table.max_tek_stavka, table.posledniy_kto_uveli4il_stavku,
                         bets_of(table)};
  store(*this, dll::corrections_before_move(recommendations_of(*this), turn, bt));

  Money b0 = bet_of(table, n), m0 = table.max_tek_stavka, bank0 = table.money.bank;
  int l0 = table.posledniy_kto_uveli4il_stavku;
  bool blind = table.stavki_vslepuyu && !hand.igrok_posmotrel_svoi_karty[n];
  Money m = m0, b = b0, half = 0;
  if (blind) {
    byli_uzhe_stavki_vslepuyu = true;
    half = dll::vslepuyu_h(m0, b0);
    dll::OpponentTurn view = turn;
    view.max_tek_stavka = b0 + 2 * half;
    r_stavka[n] = dll::blind_recommendation(r_stavka[n], view, bt);
    m = half;
    b = 0;
  }

  dll::MoveResult r =
      dll::torgi_igroka(r_stavka[n], m, n, l0, table.money.s4ot_igrokov[n], table.money.bank, b);
  table.t_sbrosil_karty[n] = r.folded;
  table.money.s4ot_igrokov[n] = r.balance;
  table.money.bank = r.bank;
  Money paid = r.bank - bank0;
  coins_bet[n] += paid;
  if (!blind) {
    table.max_tek_stavka = r.max_tek_stavka;
    table.posledniy_kto_uveli4il_stavku = r.posledniy_kto_uveli4il_stavku;
    table.t_uveli4iv6ih_stavk_igr[n] = r.own_bet;
  } else {
    // A blind fold keeps what he had bet: it is money in the bank that the split must count.
    Money counted = r.folded ? b0 : 2 * paid + b0;
    bool rounding_call = dll::is_rounded_blind_call(m0, b0, paid);
    if (!r.folded && counted > m0 && !rounding_call) {
      table.max_tek_stavka = counted;
      table.posledniy_kto_uveli4il_stavku = n;
    } else {
      if (rounding_call && !r.folded) counted = m0;
      table.max_tek_stavka = m0;
      table.posledniy_kto_uveli4il_stavku = l0;
    }
    table.t_uveli4iv6ih_stavk_igr[n] = counted;
  }
  llog("Макс ставка = ", table.max_tek_stavka, ", банк = ", table.money.bank, ", счёт И", n, " = ",
       table.money.s4ot_igrokov[n], ", последний кто увеличил = И",
       table.posledniy_kto_uveli4il_stavku);

  if (r.folded) {
    hand.narisovat_igrok_sbrosil_karty(n);
    table.vis.text_stavki_igroka[n].remove();
    table.vis.moneta[n].remove();
  } else if (paid > 0) {
    // The label shows the money paid, which for a blind bet is half the counted increase.
    table.pokazat_text_stavki_igroka(n, table.posledniy_kto_uveli4il_stavku == n, paid);
    table.brosit_monetu_v_bank(n);
  }
  table.turn_light(next_with_money(n));
}

void Bidding::forsiruem_pereklyu4enie_na_igroka_1() {
  if (hand.torgi_okon4eny || table.pereklu4atel >= Phase::bidding_over) return;
  int next = next_with_money(table.igr);
  if (next == 0) {
    llog("Следующий игрок отсутствует, значит конец игры!");
    end_without_split();
    return;
  }
  if (next == 1 || next == table.posledniy_kto_uveli4il_stavku) {
    forsiruem = true;
    turn_step();
  } else {
    forsiruem = false;
  }
}

void Bidding::esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi() {
  if (active_with_money_count() > 0 || table.money.bank <= 0) return;
  llog("Нет игроков с деньгами - торги пропускаем");
  if (table.posledniy_kto_uveli4il_stavku == 0) {
    for (int r = 1; r <= 3; ++r) {
      int w = table.t_pobeditelei[r];
      if (w >= 1 && w <= 6) table.t_uveli4iv6ih_stavk_igr[w] = 0;
    }
    int w3 = table.t_pobeditelei[3];
    if (table.is_kavra && w3 >= 1 && w3 <= 6) {
      if (table.t_sbrosil_karty[w3] || table.t_mesto_igroka_pustoe[w3])
        w3 = dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, w3, table.t_mesto_igroka_pustoe)
                 .value_or(0);
      table.posledniy_kto_uveli4il_stavku = w3;
    }
  }
  table.turn_light(table.posledniy_kto_uveli4il_stavku);
  llog("Первым ходит И", table.posledniy_kto_uveli4il_stavku);
  table.pereklu4atel = Phase::bidding_over;
}

// The split of the stakes into side banks, stored back into the table, then the end. A
// payment of player one still pending (his last press came as the turns ran out) is booked
// first, so that what he paid counts as his stake.
void Bidding::end_with_split() {
  if (hand.torgi_okon4eny) return;
  timer_2.cancel();
  if (table.igr == 1 && !table.t_sbrosil_karty[1]) apply_pending_bet();
  pending_bet.reset();
  dll::BankSplit s =
      dll::neskolko_bankov(table.money, bets_of(table), table.posledniy_kto_uveli4il_stavku,
                           table.t_sbrosil_karty, table.t_id_igroka, table.t_mesto_igroka_pustoe,
                           table.stavki_vslepuyu, byli_uzhe_stavki_vslepuyu);
  table.money = s.money;
  table.store_balance_of_player_one();
  for (int seat = 1; seat <= 6; ++seat)
    if (table.t_uveli4iv6ih_stavk_igr[seat]) table.t_uveli4iv6ih_stavk_igr[seat] = s.stavki[seat];
  if (s.vozvrat && s.vozvrat->amount > 0) {
    dll::Refund back = *s.vozvrat;
    if (back.seat == 1) table.stake_of_player_one -= back.amount;
    hand.scope.after(timing::zaderzhka_pereme6eniya_kart, [this, back] {
      table.brosit_monetu_v_igroka(back.seat, back.amount);
      table.show_note(back.seat, Table::Note::unmatched_back, back.amount);
    });
  }
  end_without_split();
}

void Bidding::end_without_split() {
  if (hand.torgi_okon4eny) return;
  timer_2.cancel();
  if (hand.controls.awaiting_ == Awaiting::bid) {
    hand.controls.remove_controls();
    table.round().set_ostanovit_4asy(true);
  }
  table.pereklu4atel = Phase::bidding_over;
  hand.torgi_okon4eny = true;
  hand.torgi_zaver6ilis();
}

// After his press: the turn timer goes on, or, when its firings are spent, the bidding ends
// with the split instead of waiting for a firing that will never come.
void Bidding::resume_turn_timer() {
  if (table.pereklu4atel != Phase::bidding || hand.torgi_okon4eny) return;
  if (timer_2.active()) {
    timer_2.resume();
    return;
  }
  llog("Торги исчерпали число ходов");
  end_with_split();
}

}  // namespace kavra::mig
