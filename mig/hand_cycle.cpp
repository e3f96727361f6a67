// The spine of a hand after the deal: the bidding-start poll, the step after the bidding,
// the trick rounds driven by polls, the Kavra transition, and the clearing of the table.
#include "dll/cards.h"
#include "dll/seating.h"
#include "dll/table_geometry.h"
#include "engine/atlas.h"
#include "engine/log.h"
#include "mig/hand.h"
#include "pr/round.h"
#include "view/turn_light.h"

namespace kavra::mig {

using engine::llog;

void Hand::start_bidding_poll() {
  scope.poll(
      timing::bidding_start_poll, timing::bidding_start_poll_times,
      [this] { return t.pereklu4atel == Phase::trump_laid; },
      [this](const engine::TimerTick& tick) {
        engine::Timer self = tick.timer;
        self.cancel();
        t.pereklu4atel = Phase::bidding;
        bidding.torgi();
        t.turn_light(igrok_kotoryy_hodit_pervym);
      });
}

void Hand::torgi_zaver6ilis() {
  if (t.pereklu4atel != Phase::bidding_over) return;
  t.pereklu4atel = Phase::trick_rounds;
  llog("Банк = ", t.money.bank);
  auto active = dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
  if (t.stavki_vslepuyu)
    for (int seat : active)
      if (!igrok_posmotrel_svoi_karty[seat]) narisovat_igrok_beryot_katy_so_stola(seat);
  scope.after(timing::bet_labels_after_bidding, [this] {
    for (auto& label : t.vis.text_stavki_igroka) label.remove();
  });
  t.t_pobeditelei = {};

  std::vector<int> in;
  for (int seat : active)
    if (t.t_uveli4iv6ih_stavk_igr[seat] || (t.is_kavra && t.money.s4ot_igrokov[seat] == 0))
      in.push_back(seat);
  llog("Игроков осталось в игре: ", static_cast<int>(in.size()));
  if (active.size() < 3) t.money.komissia_banka = 0;
  for (int seat : active)
    llog("Стоимость карт И", seat, " = ",
         dll::pos4etat_stoimost_kart_igroka(karty_igroka[seat], t.kozyr.value_or("")));

  if (in.size() < 2) {
    llog("ИГРА ЗАКОНЧЕНА на этапе торгов");
    int winner = in.empty() ? 0 : in.back();
    if (winner == 0) {
      llog("ОШИБКА поиска победителя!");
      // Nobody is left to name: rather than stall the table for good, the last seat still
      // at the table takes the hand, or, with nobody at all, the house keeps the stakes.
      if (!active.empty()) {
        winner = active.back();
      } else {
        t.money.pribyl_casino += t.money.bank;
        for (Money side : t.money.t_bankov) t.money.pribyl_casino += side;
        t.money.bank = 0;
        t.money.t_bankov.clear();
        t.money.spisok_sredstv_v_bankah.clear();
        t.is_kavra = false;
        t.o4istit_stol();
        return;
      }
    }
    llog("Выиграл игрок ", winner);
    t.posledniy_kto_uveli4il_stavku = winner;
    Money stake = t.t_uveli4iv6ih_stavk_igr[winner].value_or(0);
    t.t_uveli4iv6ih_stavk_igr[winner] = stake;
    if (stake > 0) llog("Игроку ", winner, " вернулись ", stake, " монет.");
    t.t_pobeditelei[1] = winner;
    end_with_payout(1);
    return;
  }
  scope.after(t.stavki_vslepuyu ? timing::round_one_blind : 0, [this] { start_round(1); });
}

void Hand::start_round(int no_raunda) {
  start_round_only(no_raunda);
  if (no_raunda == 1)
    poll_a();
  else if (no_raunda == 2)
    poll_b();
  else
    poll_c();
}

void Hand::start_round_only(int no_raunda, bool arrival_scene) {
  pr::Round& round = t.reload_round();
  pr::RoundArgs a;
  a.no_raunda = no_raunda;
  a.t_pobeditelei = &t.t_pobeditelei;
  a.posledniy_kto_uveli4il_stavku = t.posledniy_kto_uveli4il_stavku;
  a.tabl_kart_igrokov = &t.tabl_kart_igrokov;
  a.t_sbrosil_karty = &t.t_sbrosil_karty;
  a.t_mesto_igroka_pustoe = &t.t_mesto_igroka_pustoe;
  a.max_koli4_igrokov = t.max_koli4_igrokov;
  a.text_stavki_igroka = &t.vis.text_stavki_igroka;
  a.kartinka_karty = &t.vis.kartinka_karty;
  a.kdi = &t.vis.kdi;
  a.kozyr = t.kozyr.value_or("");
  a.foto = &t.vis.foto;
  a.nadpis_vverhu = &t.vis.nadpis_vverhu;
  a.text_zvyozdo4ka_nad_igrokom = &t.vis.text_zvyozdo4ka_nad_igrokom;
  a.type_kart_rus = t.type_kart_rus;
  a.pokazat_4asy = scope.guard([this] {
    controls.awaiting_ = Awaiting::card;
    controls.pokazat_4asy();
  });
  a.zaderzhka_pereme6eniya_kart = timing::zaderzhka_pereme6eniya_kart;
  a.ui_lang = t.ui_lang;
  a.karty_igroka = &karty_igroka;
  a.zaderzhka_mezhdu_hodami_igrokov = timing::zaderzhka_mezhdu_hodami_igrokov;
  a.s4ot_igrokov = &t.money.s4ot_igrokov;
  a.six_on_stage_caption = !arrival_scene;
  a.table_scope = &t.scope;
  round.play_round(a);
}

void Hand::poll_a() {
  auto over = [this] { return t.round().get_igra_okon4ena(); };
  auto round_one_won = [this] {
    return t.t_pobeditelei[1] > 0 && t.pereklu4atel == Phase::trick_rounds;
  };
  scope.poll(
      timing::poll_a, timing::poll_a_times, [=] { return over() || round_one_won(); },
      [this, over](const engine::TimerTick& tick) {
        engine::Timer self = tick.timer;
        self.cancel();
        if (over()) {
          llog("ИГРА_ОКОНЧЕНА после торгов");
          end_with_payout(1);
        } else {
          dll::d_pokazat_karty(&t.tabl_kart_igrokov, t.t_sbrosil_karty);
          llog("РАУНД 2");
          start_round(2);
        }
      });
}

void Hand::poll_b() {
  // The poll starts even when round 2 ends at once (player one alone with a computer who
  // folded): it is what pays that hand out.
  auto over = [this] {
    const auto& w = t.t_pobeditelei;
    return t.round().get_igra_okon4ena() || (w[2] > 0 && w[1] == w[2]);
  };
  auto round_two_won = [this] {
    return t.t_pobeditelei[2] > 0 && t.pereklu4atel == Phase::trick_rounds;
  };
  scope.poll(
      timing::poll_b, timing::poll_b_times, [=] { return over() || round_two_won(); },
      [this, over](const engine::TimerTick& tick) {
        engine::Timer self = tick.timer;
        self.cancel();
        if (over()) {
          llog("ИГРА ОКОНЧЕНА!");
          end_with_payout(2);
        } else {
          llog("РАУНД 3");
          start_round(3);
        }
      });
}

void Hand::poll_c(int times) {
  scope.poll(
      timing::poll_c, times, [this] { return t.t_pobeditelei[3] > 0; },
      [this](const engine::TimerTick& tick) {
        const auto& w = t.t_pobeditelei;
        engine::Timer self = tick.timer;
        self.cancel();
        if (w[3] == w[1] || w[3] == w[2]) {
          llog("ИГРА ОКОНЧЕНА!");
          end_with_payout(3);
        } else {
          kavra_transition();
        }
      });
}

void Hand::kavra_transition() {
  const auto& w = t.t_pobeditelei;
  llog("Три разных победителя: И", w[1], ", И", w[2], ", И", w[3], " - KAVRA");
  t.is_kavra = true;
  ++t.kavras;
  t.o4istit_stol();
}

namespace {

void clear_round_objects(Table& t) {
  Vis& v = t.vis;
  v.text_s40t_1_go_igroka.remove();
  v.trump_name.remove();
  v.deck_image.remove();
  v.small_trump.remove();
  v.slider_track.remove();
  v.bet_amount_text.remove();
  v.slider_knob.remove();
  v.fold_button.remove();
  v.bet_button.remove();
  t.max_tek_stavka = 0;
  t.t_uveli4iv6ih_stavk_igr = {};
  if (!t.is_kavra) {
    t.money.bank = 0;
    t.money.t_bankov.clear();
    t.money.spisok_sredstv_v_bankah.clear();
  }
  t.pereklu4atel = Phase::start;
  t.igr = 1;
  t.kozyr.reset();
  t.posledniy_kto_uveli4il_stavku = 0;
  t.remove_hand_images();
  for (auto& label : v.text_stavki_igroka) label.remove();
  v.big_trump.remove();
  t.t_sbrosil_karty.fill(false);
}

}  // namespace

// Coins, card images, round-win stars, table cards and face-down cards in flight: what a
// hand leaves on the table.
void Table::remove_hand_images() {
  for (auto& coin : vis.moneta) coin.remove();
  vis.moneta = {};
  for (auto& slot : vis.kdi)
    for (auto& card : slot) card.remove();
  vis.kdi = {};
  for (auto& [r, star] : vis.text_zvyozdo4ka_nad_igrokom) star.remove();
  vis.text_zvyozdo4ka_nad_igrokom.clear();
  for (auto& c : vis.kartinka_karty) c.remove();
  vis.kartinka_karty.clear();
  for (auto& c : vis.flying_backs) c.remove();
  vis.flying_backs.clear();
}

void Table::o4istit_stol() {
  std::vector<int> not_folded;
  for (int seat = 1; seat <= 6; ++seat)
    if (!t_mesto_igroka_pustoe[seat] && !t_sbrosil_karty[seat]) not_folded.push_back(seat);
  t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = not_folded;
  if (Hand* h = hand()) h->controls.remove_controls();
  clear_round_objects(*this);
  tabl_kart_igrokov.clear();
  mozhno_uzhe_povtoryat = true;
}

void Table::udalit_vse_avatary_i_stol() {
  if (Hand* h = hand()) h->controls.remove_controls();
  clear_round_objects(*this);
  vis.kartinka_banka.remove();
  vis.bank_amount_label.remove();
  vis.stol.remove();
  for (int seat = 1; seat <= 6; ++seat) remove_seat_images(seat);
  vis.clock_sprite.remove();
  vis.nadpis_vverhu.remove();
  vis = Vis{};
  engine::atlas_release_all();
  mozhno_uzhe_povtoryat = true;
}

}  // namespace kavra::mig
