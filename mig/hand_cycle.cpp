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

namespace {
constexpr float kGuideOwnCardsRise = 110;
}  // namespace

using engine::llog;

void Hand::start_bidding_poll() {
  scope.poll(
      timing::bidding_start_poll, timing::bidding_start_poll_times,
      [this] { return table.pereklu4atel == Phase::trump_laid; },
      [this](const engine::TimerTick& tick) {
        engine::Timer self = tick.timer;
        self.cancel();
        table.pereklu4atel = Phase::bidding;
        bidding.torgi();
        table.turn_light(igrok_kotoryy_hodit_pervym);
      });
}

void Hand::torgi_zaver6ilis() {
  if (table.pereklu4atel != Phase::bidding_over) return;
  table.pereklu4atel = Phase::trick_rounds;
  llog("Банк = ", table.money.bank);
  auto active = dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
  if (table.stavki_vslepuyu)
    for (int seat : active)
      if (!igrok_posmotrel_svoi_karty[seat]) narisovat_igrok_beryot_katy_so_stola(seat);
  scope.after(timing::bet_labels_after_bidding, [this] {
    for (auto& label : table.vis.text_stavki_igroka) label.remove();
  });
  table.t_pobeditelei = {};

  std::vector<int> in;
  for (int seat : active)
    if (table.t_uveli4iv6ih_stavk_igr[seat] ||
        (table.is_kavra && table.money.s4ot_igrokov[seat] == 0))
      in.push_back(seat);
  llog("Игроков осталось в игре: ", static_cast<int>(in.size()));
  if (active.size() < 3) table.money.komissia_banka = 0;
  for (int seat : active)
    llog("Стоимость карт И", seat, " = ",
         dll::pos4etat_stoimost_kart_igroka(karty_igroka[seat], table.kozyr.value_or("")));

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
        table.money.pribyl_casino += table.money.bank;
        for (Money side : table.money.t_bankov) table.money.pribyl_casino += side;
        table.money.bank = 0;
        table.money.t_bankov.clear();
        table.money.spisok_sredstv_v_bankah.clear();
        table.is_kavra = false;
        table.o4istit_stol();
        return;
      }
    }
    llog("Выиграл игрок ", winner);
    table.posledniy_kto_uveli4il_stavku = winner;
    Money stake = table.t_uveli4iv6ih_stavk_igr[winner].value_or(0);
    table.t_uveli4iv6ih_stavk_igr[winner] = stake;
    if (stake > 0) llog("Игроку ", winner, " вернулись ", stake, " монет.");
    table.t_pobeditelei[1] = winner;
    end_with_payout(1);
    return;
  }
  scope.after(table.stavki_vslepuyu ? timing::round_one_blind : 0, [this] { start_round(1); });
}

void Hand::start_round(int no_raunda) {
  start_round_only(no_raunda);
  if (no_raunda < 3)
    watch_round_end(no_raunda);
  else
    watch_last_round_end();
}

void Hand::start_round_only(int no_raunda, bool arrival_scene) {
  tricks_played = true;
  pr::Round& round = table.reload_round();
  pr::RoundArgs a;
  a.no_raunda = no_raunda;
  a.t_pobeditelei = &table.t_pobeditelei;
  a.posledniy_kto_uveli4il_stavku = table.posledniy_kto_uveli4il_stavku;
  a.tabl_kart_igrokov = &table.tabl_kart_igrokov;
  a.t_sbrosil_karty = &table.t_sbrosil_karty;
  a.t_mesto_igroka_pustoe = &table.t_mesto_igroka_pustoe;
  a.max_koli4_igrokov = table.max_koli4_igrokov;
  a.text_stavki_igroka = &table.vis.text_stavki_igroka;
  a.kartinka_karty = &table.vis.kartinka_karty;
  a.kdi = &table.vis.kdi;
  a.kozyr = table.kozyr.value_or("");
  a.foto = &table.vis.foto;
  a.nadpis_vverhu = &table.vis.nadpis_vverhu;
  a.text_zvyozdo4ka_nad_igrokom = &table.vis.text_zvyozdo4ka_nad_igrokom;
  a.type_kart_rus = table.type_kart_rus;
  a.pokazat_4asy = scope.guard([this] {
    controls.awaiting_ = Awaiting::card;
    controls.pokazat_4asy();
    // His cards show only their upper parts: the ring goes round what he sees of them.
    table.guide.moment(GuideCard::trick_round, geo::cx, engine::kCanvasH - kGuideOwnCardsRise);
  });
  a.zaderzhka_pereme6eniya_kart = timing::zaderzhka_pereme6eniya_kart;
  a.ui_lang = table.ui_lang;
  a.karty_igroka = &karty_igroka;
  a.zaderzhka_mezhdu_hodami_igrokov = timing::zaderzhka_mezhdu_hodami_igrokov;
  a.s4ot_igrokov = &table.money.s4ot_igrokov;
  a.six_on_stage_caption = !arrival_scene;
  a.table_scope = &table.scope;
  round.play_round(a);
}

// Poll A after round 1, poll B after round 2: the hand ends with the payout of this round
// once the round says the game is over (after round 2 also when its winner won round 1 as
// well), else the next round starts once this one has a winner. Poll B starts even when
// round 2 ends at once (player one alone with a computer who folded): it is what pays that
// hand out.
void Hand::watch_round_end(int no_raunda) {
  auto over = [this, no_raunda] {
    const auto& w = table.t_pobeditelei;
    return table.round().get_igra_okon4ena() || (no_raunda == 2 && w[2] > 0 && w[1] == w[2]);
  };
  auto won = [this, no_raunda] {
    return table.t_pobeditelei[no_raunda] > 0 && table.pereklu4atel == Phase::trick_rounds;
  };
  const bool first = no_raunda == 1;
  scope.poll(
      first ? timing::after_round_one_poll : timing::after_round_two_poll,
      first ? timing::after_round_one_polls : timing::after_round_two_polls,
      [=] { return over() || won(); },
      [this, over, no_raunda](const engine::TimerTick& tick) {
        engine::Timer self = tick.timer;
        self.cancel();
        if (over()) {
          llog(no_raunda == 1 ? "ИГРА_ОКОНЧЕНА после торгов" : "ИГРА ОКОНЧЕНА!");
          end_with_payout(no_raunda);
          return;
        }
        if (no_raunda == 1) dll::d_pokazat_karty(&table.tabl_kart_igrokov, table.t_sbrosil_karty);
        llog("РАУНД ", no_raunda + 1);
        start_round(no_raunda + 1);
      });
}

// Poll C, after round 3: a payout when its winner won round 1 or 2, else a Kavra.
void Hand::watch_last_round_end(int times) {
  scope.poll(
      timing::after_round_three_poll, times, [this] { return table.t_pobeditelei[3] > 0; },
      [this](const engine::TimerTick& tick) {
        const auto& w = table.t_pobeditelei;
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
  const auto& w = table.t_pobeditelei;
  llog("Три разных победителя: И", w[1], ", И", w[2], ", И", w[3], " - KAVRA");
  table.is_kavra = true;
  ++table.kavras;
  HandRecap r = recap_now();
  r.kavra = true;
  r.bank = table.money.bank;
  for (Money side : table.money.t_bankov) r.bank += side;
  table.statistics.kavra(!table.t_sbrosil_karty[1]);
  table.o4istit_stol();
  table.end_of_hand_recap(r);
}

HandRecap Hand::recap_now() const {
  HandRecap r;
  r.in_bidding = !tricks_played;
  if (tricks_played) r.rounds = table.t_pobeditelei;
  r.dealt_in = !karty_igroka[1].empty();
  r.folded = table.t_sbrosil_karty[1];
  r.change = table.money.s4ot_igrokov[1] - table.balance_at_hand_start;
  return r;
}

namespace {

void clear_round_objects(Table& table) {
  TableImages& v = table.vis;
  v.text_s40t_1_go_igroka.remove();
  v.trump_name.remove();
  v.deck_image.remove();
  v.small_trump.remove();
  v.slider_track.remove();
  v.bet_amount_text.remove();
  v.slider_knob.remove();
  v.fold_button.remove();
  v.bet_button.remove();
  table.max_tek_stavka = 0;
  table.t_uveli4iv6ih_stavk_igr = {};
  if (!table.is_kavra) {
    table.stake_of_player_one = 0;
    table.remove_bank_amount();
    table.money.bank = 0;
    table.money.t_bankov.clear();
    table.money.spisok_sredstv_v_bankah.clear();
  }
  table.pereklu4atel = Phase::start;
  table.igr = 1;
  table.kozyr.reset();
  table.posledniy_kto_uveli4il_stavku = 0;
  table.remove_hand_images();
  for (auto& label : v.text_stavki_igroka) label.remove();
  v.big_trump.remove();
  table.t_sbrosil_karty.fill(false);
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
  vis = TableImages{};
  engine::atlas_release_all();
  mozhno_uzhe_povtoryat = true;
}

}  // namespace kavra::mig
