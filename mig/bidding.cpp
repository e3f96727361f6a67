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

// Marker of a turn step that handed player one the h.controls.
constexpr int kPlayerOneAsked = 55;

Money bet_of(const Table& t, int seat) {
  return t.t_uveli4iv6ih_stavk_igr[seat].value_or(0);
}

dll::Seats<Money> bets_of(const Table& t) {
  dll::Seats<Money> b{};
  for (int seat = 1; seat <= 6; ++seat) b[seat] = bet_of(t, seat);
  return b;
}

// The card map changes only with the deal and the cards played: it is copied only when it
// may have changed, not at every opponent's move.
dll::BiddingTable& bidding_table(Bidding& h) {
  const Table& t = h.t;
  dll::BiddingTable& bt = h.table;
  bt.t_sbrosil_karty = t.t_sbrosil_karty;
  bt.t_mesto_igroka_pustoe = t.t_mesto_igroka_pustoe;
  bt.s4ot_igrokov = t.money.s4ot_igrokov;
  if (h.cards_seen != t.tabl_kart_igrokov.changes()) {
    bt.tabl_kart_igrokov = t.tabl_kart_igrokov;
    h.cards_seen = t.tabl_kart_igrokov.changes();
  }
  bt.kozyr = t.kozyr.value_or("");
  bt.min_stavka = t.min_stavka;
  bt.dnevnoi_oborot = t.dnevnoi_oborot;
  bt.stavki_vslepuyu = t.stavki_vslepuyu;
  bt.igrok_posmotrel_svoi_karty = h.h.igrok_posmotrel_svoi_karty;
  bt.budet_li_igrok_smotret_svoi_katry = h.budet_li_igrok_smotret_svoi_katry;
  return bt;
}

dll::Recommendations recommendations_of(const Bidding& h) {
  return {h.r_stavka, h.t_blefuet, h.t_esti_otmenaem_blef_stavka};
}

void store(Bidding& h, const dll::Recommendations& rec) {
  h.r_stavka = rec.r_stavka;
  h.t_blefuet = rec.t_blefuet;
  h.t_esti_otmenaem_blef_stavka = rec.t_esti_otmenaem_blef_stavka;
}

int money_count(const Table& t) {
  return dll::kol_igrokov_so_s4Yotom_bolee_nulia(t.t_mesto_igroka_pustoe, t.t_sbrosil_karty,
                                                 t.money.s4ot_igrokov);
}

}  // namespace

Bidding::Bidding(Hand& hand) : h(hand), t(hand.t) {}

int Bidding::active_with_money_count() const {
  return money_count(t);
}

// The next active seat after `seat`, passing over seats with nothing left to bet as long as
// more than one active player has money; 0 when nobody is left.
int Bidding::next_with_money(int seat) const {
  auto next = dll::kto_sleduyu6iy_igrok(t.t_sbrosil_karty, seat, t.t_mesto_igroka_pustoe);
  bool skip_broke = active_with_money_count() > 1;
  for (int guard = 0; next && skip_broke && t.money.s4ot_igrokov[*next] <= 0 && guard < 6; ++guard)
    next = dll::kto_sleduyu6iy_igrok(t.t_sbrosil_karty, *next, t.t_mesto_igroka_pustoe);
  return next.value_or(0);
}

void Bidding::torgi() {
  esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi();
  if (t.pereklu4atel == Phase::bidding_over) {
    h.torgi_okon4eny = true;
    h.scope.after(timing::bidding_skipped_end, [this] { h.torgi_zaver6ilis(); });
    return;
  }

  auto active = dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
  int with_money = active_with_money_count();
  if (with_money < 2) {
    llog("Нет игроков с деньгами для торгов. Пропускаем торги. ", with_money);
    for (int seat : active) t.t_uveli4iv6ih_stavk_igr[seat] = 0;
    for (int seat : active) {
      if (t.money.s4ot_igrokov[seat] > 0) {
        t.posledniy_kto_uveli4il_stavku = seat;
        llog("Последний кто увеличил ставку: И", seat);
        break;
      }
    }
    t.pereklu4atel = Phase::bidding_over;
    h.torgi_okon4eny = true;
    h.torgi_zaver6ilis();
    return;
  }

  for (int seat = 1; seat <= 6; ++seat) t.t_uveli4iv6ih_stavk_igr[seat] = 0;
  dll::OpeningDecisions opening =
      dll::opening_recommendations(h.igrok_kotoryy_hodit_pervym, bidding_table(*this));
  budet_li_igrok_smotret_svoi_katry = opening.budet_li_igrok_smotret_svoi_katry;
  store(*this, opening.rec);

  obra6eniya = h.igrok_kotoryy_hodit_pervym;
  raund_stavok = 0;
  // The timer has 100 firings; a bidding still open after the last one is closed with the
  // split rather than left hanging in phase 5 (see resume_turn_timer for his last turn).
  timer_2 = h.scope.every(timing::zaderzhka_mezhdu_hodami_igrokov, timing::turn_timer_firings,
                          [this](const engine::TimerTick& tick) {
                            turn_step();
                            if (tick.count >= timing::turn_timer_firings && !h.torgi_okon4eny &&
                                h.controls.awaiting_ != Awaiting::bid) {
                              llog("Торги исчерпали число ходов");
                              end_with_split();
                            }
                          });
  if (h.igrok_kotoryy_hodit_pervym == 1) turn_step();
}

void Bidding::commurator_torgov() {
  if (obra6eniya == h.igrok_kotoryy_hodit_pervym) ++raund_stavok;
  t.igr = obra6eniya;
  obra6eniya = obra6eniya % 6 + 1;
}

void Bidding::apply_pending_bet() {
  if (!pending_bet) return;
  Money p = *pending_bet;
  pending_bet.reset();
  Money own = bet_of(t, 1);
  if (p + own > t.max_tek_stavka) {
    t.posledniy_kto_uveli4il_stavku = 1;
    t.max_tek_stavka = p + own;
  }
  if (p > 0) t.t_uveli4iv6ih_stavk_igr[1] = own + p;
}

void Bidding::turn_step() {
  if (h.torgi_okon4eny || t.pereklu4atel >= Phase::bidding_over) return;

  if (t.igr == 1) {
    if (t.t_sbrosil_karty[1]) {
      llog("И1 сбросил карты");
      pending_bet.reset();
    } else {
      apply_pending_bet();
    }
  }

  if (dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe).size() <= 1) {
    end_without_split();
    return;
  }

  if (!predostavit_e6o_odin_hod_igroku[t.igr]) {
    commurator_torgov();
    for (int guard = 0; !t.is_active(t.igr) && guard < 12; ++guard) commurator_torgov();
  }
  int n = t.igr;

  if (t.stavki_vslepuyu && !h.igrok_posmotrel_svoi_karty[n]) {
    if (n != 1 && budet_li_igrok_smotret_svoi_katry[n]) {
      h.narisovat_igrok_beryot_katy_so_stola(n);
      h.igrok_posmotrel_svoi_karty[n] = true;
      predostavit_e6o_odin_hod_igroku[n] = true;
      h.scope.after(timing::look_along_after_computer, [this] {
        for (int seat : dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe)) {
          if (h.igrok_posmotrel_svoi_karty[seat]) continue;
          if (seat == 1)
            h.narisovat_1_igrok_beryot_katy_so_stola();
          else
            h.narisovat_igrok_beryot_katy_so_stola(seat);
        }
      });
      store(*this, dll::updated_recommendations(n, bet_of(t, n), recommendations_of(*this),
                                                bidding_table(*this)));
      return;
    }
    if (n != 1 && t.max_tek_stavka != 0) {
      budet_li_igrok_smotret_svoi_katry[n] = dll::decide_to_look(
          budet_li_igrok_smotret_svoi_katry[n], h.igrok_posmotrel_svoi_karty[n], t.max_tek_stavka);
    } else if (t.max_tek_stavka == 0) {
      r_stavka[h.igrok_kotoryy_hodit_pervym] = t.min_stavka;
    }
  }

  predostavit_e6o_odin_hod_igroku[n] = false;
  int last = t.posledniy_kto_uveli4il_stavku;

  if (t.money.s4ot_igrokov[n] <= 0) {
    int with_money = active_with_money_count();
    bool last_in = last == 0 || !t.t_sbrosil_karty[last];
    if (last != n && last_in && with_money > 1) {
      llog("И", n, " пропускает торги: у него нет денег");
      turn_step();
    } else if (last == n) {
      end_with_split();
    } else if (with_money == 1) {
      for (int seat = 1; seat <= 6; ++seat) {
        if (t.is_active(seat) && t.money.s4ot_igrokov[seat] > 0) {
          t.posledniy_kto_uveli4il_stavku = seat;
          break;
        }
      }
      end_with_split();
    } else if (last != 0 && t.t_sbrosil_karty[last]) {
      llog("Тот, кто увеличил ставку ушёл. Ходит следующий за ним.");
      t.posledniy_kto_uveli4il_stavku =
          dll::kto_sleduyu6iy_igrok(t.t_sbrosil_karty, last, t.t_mesto_igroka_pustoe).value_or(0);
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
  if (t.money.s4ot_igrokov[n] < 1) {
    turn_step();
    return;
  }

  if (oprosit_igroka() || n == 1 || h.torgi_okon4eny) return;

  if (!forsiruem && !h.torgi_okon4eny && t.pereklu4atel < Phase::bidding_over) {
    h.scope.after(timing::forced_switch, [this] { forsiruem_pereklyu4enie_na_igroka_1(); });
  } else {
    forsiruem = false;
  }
}

std::optional<int> Bidding::oprosit_igroka() {
  if (t.igr != 1) {
    if (dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe).size() > 1)
      computer_turn();
    return std::nullopt;
  }
  if (t.posledniy_kto_uveli4il_stavku == 1 || vse_li_stavki_uravneny()) {
    end_with_split();
    return std::nullopt;
  }
  timer_2.pause();
  Money to_call = t.max_tek_stavka - bet_of(t, 1);
  // Blind, he is shown the money of a call; the bet button counts paying it as the call.
  if (t.stavki_vslepuyu && !h.igrok_posmotrel_svoi_karty[1])
    to_call = dll::vslepuyu_h(t.max_tek_stavka, bet_of(t, 1));
  if (to_call <= 0) to_call = t.min_stavka;
  h.controls.show_bidding_controls(to_call);
  return kPlayerOneAsked;
}

bool Bidding::vse_li_stavki_uravneny() const {
  if (raund_stavok <= 1) return false;
  for (int seat = 1; seat <= 6; ++seat)
    if (t.is_active(seat) && t.money.s4ot_igrokov[seat] > 0 && bet_of(t, seat) != t.max_tek_stavka)
      return false;
  return true;
}

// A computer's move. Blind, he looks at the highest bet as the money that would bring his
// counted bet up to it (vslepuyu_h, half the gap rounded up), and paying exactly that is a
// call.
void Bidding::computer_turn() {
  int n = t.igr;
  const dll::BiddingTable& bt = bidding_table(*this);
  dll::OpponentTurn turn{n, raund_stavok, t.max_tek_stavka, t.posledniy_kto_uveli4il_stavku,
                         bets_of(t)};
  store(*this, dll::corrections_before_move(recommendations_of(*this), turn, bt));

  Money b0 = bet_of(t, n), m0 = t.max_tek_stavka, bank0 = t.money.bank;
  int l0 = t.posledniy_kto_uveli4il_stavku;
  bool blind = t.stavki_vslepuyu && !h.igrok_posmotrel_svoi_karty[n];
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
      dll::torgi_igroka(r_stavka[n], m, n, l0, t.money.s4ot_igrokov[n], t.money.bank, b);
  t.t_sbrosil_karty[n] = r.folded;
  t.money.s4ot_igrokov[n] = r.balance;
  t.money.bank = r.bank;
  Money paid = r.bank - bank0;
  coins_bet[n] += paid;
  if (!blind) {
    t.max_tek_stavka = r.max_tek_stavka;
    t.posledniy_kto_uveli4il_stavku = r.posledniy_kto_uveli4il_stavku;
    t.t_uveli4iv6ih_stavk_igr[n] = r.own_bet;
  } else {
    // A blind fold keeps what he had bet: it is money in the bank that the split must count.
    Money counted = r.folded ? b0 : 2 * paid + b0;
    bool rounding_call = dll::is_rounded_blind_call(m0, b0, paid);
    if (!r.folded && counted > m0 && !rounding_call) {
      t.max_tek_stavka = counted;
      t.posledniy_kto_uveli4il_stavku = n;
    } else {
      if (rounding_call && !r.folded) counted = m0;
      t.max_tek_stavka = m0;
      t.posledniy_kto_uveli4il_stavku = l0;
    }
    t.t_uveli4iv6ih_stavk_igr[n] = counted;
  }
  llog("Макс ставка = ", t.max_tek_stavka, ", банк = ", t.money.bank, ", счёт И", n, " = ",
       t.money.s4ot_igrokov[n], ", последний кто увеличил = И", t.posledniy_kto_uveli4il_stavku);

  if (r.folded) {
    h.narisovat_igrok_sbrosil_karty(n);
    t.vis.text_stavki_igroka[n].remove();
    t.vis.moneta[n].remove();
  } else if (paid > 0) {
    // The label shows the money paid, which for a blind bet is half the counted increase.
    t.pokazat_text_stavki_igroka(n, t.posledniy_kto_uveli4il_stavku == n, paid);
    t.brosit_monetu_v_bank(n);
  }
  t.turn_light(next_with_money(n));
}

void Bidding::forsiruem_pereklyu4enie_na_igroka_1() {
  if (h.torgi_okon4eny || t.pereklu4atel >= Phase::bidding_over) return;
  int next = next_with_money(t.igr);
  if (next == 0) {
    llog("Следующий игрок отсутствует, значит конец игры!");
    end_without_split();
    return;
  }
  if (next == 1 || next == t.posledniy_kto_uveli4il_stavku) {
    forsiruem = true;
    turn_step();
  } else {
    forsiruem = false;
  }
}

void Bidding::esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi() {
  if (active_with_money_count() > 0 || t.money.bank <= 0) return;
  llog("Нет игроков с деньгами - торги пропускаем");
  if (t.posledniy_kto_uveli4il_stavku == 0) {
    for (int r = 1; r <= 3; ++r) {
      int w = t.t_pobeditelei[r];
      if (w >= 1 && w <= 6) t.t_uveli4iv6ih_stavk_igr[w] = 0;
    }
    int w3 = t.t_pobeditelei[3];
    if (t.is_kavra && w3 >= 1 && w3 <= 6) {
      if (t.t_sbrosil_karty[w3] || t.t_mesto_igroka_pustoe[w3])
        w3 = dll::kto_sleduyu6iy_igrok(t.t_sbrosil_karty, w3, t.t_mesto_igroka_pustoe).value_or(0);
      t.posledniy_kto_uveli4il_stavku = w3;
    }
  }
  t.turn_light(t.posledniy_kto_uveli4il_stavku);
  llog("Первым ходит И", t.posledniy_kto_uveli4il_stavku);
  t.pereklu4atel = Phase::bidding_over;
}

// The split of the stakes into side banks, stored back into the table, then the end. A
// payment of player one still pending (his last press came as the turns ran out) is booked
// first, so that what he paid counts as his stake.
void Bidding::end_with_split() {
  if (h.torgi_okon4eny) return;
  timer_2.cancel();
  if (t.igr == 1 && !t.t_sbrosil_karty[1]) apply_pending_bet();
  pending_bet.reset();
  dll::BankSplit s = dll::neskolko_bankov(t.money, bets_of(t), t.posledniy_kto_uveli4il_stavku,
                                          t.t_sbrosil_karty, t.t_id_igroka, t.t_mesto_igroka_pustoe,
                                          t.stavki_vslepuyu, byli_uzhe_stavki_vslepuyu);
  t.money = s.money;
  t.store_balance_of_player_one();
  for (int seat = 1; seat <= 6; ++seat)
    if (t.t_uveli4iv6ih_stavk_igr[seat]) t.t_uveli4iv6ih_stavk_igr[seat] = s.stavki[seat];
  if (s.vozvrat && s.vozvrat->amount > 0) {
    dll::Refund back = *s.vozvrat;
    h.scope.after(timing::zaderzhka_pereme6eniya_kart,
                  [this, back] { t.brosit_monetu_v_igroka(back.seat, back.amount); });
  }
  end_without_split();
}

void Bidding::end_without_split() {
  if (h.torgi_okon4eny) return;
  timer_2.cancel();
  if (h.controls.awaiting_ == Awaiting::bid) {
    h.controls.remove_controls();
    t.round().set_ostanovit_4asy(true);
  }
  t.pereklu4atel = Phase::bidding_over;
  h.torgi_okon4eny = true;
  h.torgi_zaver6ilis();
}

// After his press: the turn timer goes on, or, when its firings are spent, the bidding ends
// with the split instead of waiting for a firing that will never come.
void Bidding::resume_turn_timer() {
  if (t.pereklu4atel != Phase::bidding || h.torgi_okon4eny) return;
  if (timer_2.active()) {
    timer_2.resume();
    return;
  }
  llog("Торги исчерпали число ходов");
  end_with_split();
}

}  // namespace kavra::mig
