// What a fold does on the table and to the money (cards to the deck, a dimmed seat, the
// Three Sevens Award, a broke opponent leaving) and how looking at one's cards spreads.
#include <algorithm>
#include <memory>

#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "mig/hand.h"
#include "view/card_face.h"

namespace kavra::mig {

using engine::llog;

void Hand::narisovat_igrok_sbrosil_karty(int n) {
  if (n < 1 || n > 6) return;
  ++table.folds;
  bool any_flew = false;
  bool blind_unseen = table.stavki_vslepuyu && !igrok_posmotrel_svoi_karty[n];
  for (int slot = 1; slot <= 3; ++slot) {
    Obj card = table.vis.kdi[slot][n];
    if (!card) continue;
    if (n == 1) {
      if (blind_unseen) {
        card.set_stroke(engine::kBlack, 2);
        card.clear_listeners();
      } else {
        scope.tween(card, {.time = timing::zaderzhka_pereme6eniya_kart,
                           .x_scale = geo::own_card_folded_scale,
                           .y_scale = geo::own_card_folded_scale});
      }
    }
    any_flew = true;
    scope.tween(card, {.time = timing::zaderzhka_pereme6eniya_kart,
                       .x = geo::deck_x,
                       .y = geo::deck_y,
                       .on_complete = [card]() mutable { card.remove(); }});
    table.vis.kdi[slot][n] = {};
  }
  if (any_flew) scope.after(timing::fold_slap, [] { engine::sound_play("hlopok_kart"); });

  table.dim_seat(n);

  // The award follows a fold of the three cards still held: a played card no longer counts.
  const auto& dealt = karty_igroka[n];
  bool three_sevens = dealt.size() == 3;
  for (const auto& c : dealt) three_sevens &= dll::card_rank(c) == 2;
  if (three_sevens) {
    // Settled at the fold: a payout that follows at once (his clock folding him with one
    // opponent left) must find the award already out of the bank. The coin shows it later.
    Money award = three_sevens_award();
    table.money.bank -= award;
    table.money.s4ot_igrokov[n] += award;
    if (n == 1) table.store_balance_of_player_one();
    llog("И", n, " получил премию за три семёрки: ", award);
    table.pokazat_nadpis_vverhu(dll::tr(dll::kThreeSevensAward, table.ui_lang));
    Obj caption = table.vis.nadpis_vverhu;
    scope.after(timing::award_coin, [this, n, award, caption] {
      table.brosit_monetu_v_igroka(n, award);
      scope.after(timing::award_caption_shown, [caption]() mutable { caption.remove(); });
    });
  }

  if (n != 1 && table.money.s4ot_igrokov[n] < table.min_reserve()) {
    int seconds = dll::rand(1, 8).value_or(1);
    // The table's timer: the player may leave after the hand is over.
    Table* owner = &table;
    table.scope.after(static_cast<std::int64_t>(seconds) * timing::departure_unit, [owner, n] {
      if (owner->t_mesto_igroka_pustoe[n] || owner->money.s4ot_igrokov[n] >= owner->min_reserve())
        return;
      llog("И", n, " вышел из игры, т.к. у него было недостаточно средств ",
           owner->money.s4ot_igrokov[n]);
      owner->vacate_seat(n);
      owner->remove_seat_images(n);
    });
  }
}

// (table size - 1) minimum bets, out of what the bank holds beyond the money that the
// players still bidding have paid in bets: the split takes their side banks from it, and
// an award taken from it drove the main bank below 0 when fewer players sat than the table
// size. Counted in coins, not in counted bets: a blind bet counts twice but is in the bank
// once, and keeping its double back cut the award for nothing.
Money Hand::three_sevens_award() const {
  Money reserved = 0;
  if (!torgi_okon4eny)
    for (int seat : dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe))
      reserved += bidding.coins_bet[seat];
  Money free = std::max<Money>(table.money.bank - reserved, 0);
  return std::clamp<Money>((table.max_koli4_igrokov - 1) * table.min_stavka, 0, free);
}

void Hand::narisovat_igrok_beryot_katy_so_stola(int seat) {
  if (seat < 1 || seat > 6 || igrok_posmotrel_svoi_karty[seat]) return;
  if (seat == 1) {
    narisovat_1_igrok_beryot_katy_so_stola();
    return;
  }
  for (int slot = 1; slot <= 3; ++slot) {
    Obj card = table.vis.kdi[slot][seat];
    if (!card) continue;
    scope.tween(card, {.time = timing::zaderzhka_pereme6eniya_kart,
                       .x = geo::seat_x(seat) + geo::look_dx[slot],
                       .y = geo::seat_y(seat) + geo::look_dy[slot],
                       .x_scale = geo::looked_x_scale,
                       .y_scale = geo::looked_y_scale});
  }
  igrok_posmotrel_svoi_karty[seat] = true;
}

void Hand::vse_igroki_berut_karty() {
  for (int seat : dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe))
    if (seat != 1 && !igrok_posmotrel_svoi_karty[seat]) narisovat_igrok_beryot_katy_so_stola(seat);
}

void Hand::narisovat_1_igrok_beryot_katy_so_stola() {
  if (igrok_posmotrel_svoi_karty[1] || table.t_sbrosil_karty[1]) return;
  llog("И1 посмотрел свои карты");
  igrok_posmotrel_svoi_karty[1] = true;
  for (int slot = 1; slot <= 3; ++slot) {
    Obj back = table.vis.kdi[slot][1];
    if (back) {
      back.clear_listeners();
      scope.tween(back, {.time = timing::zaderzhka_pereme6eniya_kart,
                         .x = geo::seat_x(1) + geo::look_dx[slot],
                         .y = geo::seat_y(1) + geo::look_dy[slot]});
      scope.tween(back, {.time = timing::look_flip,
                         .height = 0.0f,
                         .on_complete = [back]() mutable { back.remove(); }});
    }
    if (karty_igroka[1].size() < static_cast<std::size_t>(slot)) continue;
    const dll::CardCode& code = karty_igroka[1][slot - 1];
    if (code == "00") continue;
    Obj face = dll::polu4it_zakruglyonnuyu_kartinku_karty(
        code, geo::own_card_w, geo::own_card_h, geo::own_card_radius, table.type_kart_rus);
    face.set_pos(geo::own_x[slot], geo::own_y(slot));
    face.set_rotation(geo::own_rotation[slot]);
    face.set_name("card " + dll::card_key(1, slot));
    face.set_visible(false);
    scope.after(timing::zaderzhka_pereme6eniya_kart, [face]() mutable {
      face.set_visible(true);
      face.to_front();
    });
    table.vis.kdi[slot][1] = face;
  }
  if (table.vis.slider_track || table.vis.bet_amount_text) {
    Money call = table.max_tek_stavka - table.t_uveli4iv6ih_stavk_igr[1].value_or(0);
    if (call <= 0) call = table.min_stavka;
    controls.pokazat_polzunok(call, table.money.s4ot_igrokov[1]);
  }
  scope.after(timing::look_along_after_player_one, [this] { vse_igroki_berut_karty(); });
}

}  // namespace kavra::mig
