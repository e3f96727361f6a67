// The end of a hand with a winner: the money settled by the shared rules, then shown — the
// refund coins, the bank carried to the winner, the cards swept — and the table cleared.
#include <memory>

#include "dll/banks.h"
#include "dll/table_geometry.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transition.h"
#include "mig/hand.h"

namespace kavra::mig {

using engine::llog;

void Hand::end_with_payout(int round) {
  auto p =
      dll::raspredelit_vyigry6(round, t.t_pobeditelei, t.s4ot_igrokov, t.pribyl_casino, t.t_bankov,
                               t.spisok_sredstv_v_bankah, t.t_sbrosil_karty, t.t_id_igroka,
                               t.t_mesto_igroka_pustoe, t.bank, t.komissia_banka);
  t.is_kavra = false;
  t.pribyl_casino = p.pribyl_casino;
  t.s4ot_igrokov = p.s4ot_igrokov;
  t.t_bankov = p.t_bankov;
  t.spisok_sredstv_v_bankah = p.spisok_sredstv_v_bankah;
  t.bank = p.bank;
  t.store_balance_of_player_one();
  if (p.pobeditel == 0) {
    llog("ОШИБКА поиска победителя!");
    t.o4istit_stol();
    return;
  }
  ++t.payouts;
  int last_raiser = t.posledniy_kto_uveli4il_stavku;
  if (last_raiser >= 1 && last_raiser <= 6) t.vis.text_stavki_igroka[last_raiser].remove();
  for (const auto& r : p.vozvraty) t.brosit_monetu_v_igroka(r.seat, r.amount);
  perenesti_bank_pobeditelyu(p.pobeditel, p.vyigry6);
  t.ubrat_nadpis_vverhu();

  scope.after(timing::bank_picture_removal, [this] {
    t.vis.kartinka_banka.remove();
    t.vis.kartinka_banka = {};
  });
  scope.after(timing::clearing_after_payout, [this] { t.o4istit_stol(); });
}

void Hand::perenesti_bank_pobeditelyu(int winner, Money shown_gain) {
  for (auto& label : t.vis.text_stavki_igroka) label.remove();
  t.pokazat_kartinku_banka();
  Obj bank_image = t.vis.kartinka_banka;
  bank_image.to_front();
  engine::sound_play("perenos_banka");
  scope.tween(bank_image,
              {.time = timing::zaderzhka_pereme6eniya_kart,
               .x = geo::seat_x(winner),
               .y = geo::seat_y(winner),
               .on_complete = [this, winner, shown_gain] {
                 t.vis.text_s4ot_1.set_text(std::to_string(t.s4ot_igrokov[1]));
                 if (winner == 1) {
                   float x = 170.0f -
                             20.0f * static_cast<float>(std::to_string(t.s4ot_igrokov[1]).size());
                   for (auto& [r, star] : t.vis.zvyozdo4ki)
                     if (t.t_pobeditelei[r] == 1) star.set_x(x);
                 }
                 t.obnovit_s4et(winner);
                 t.pokazat_metku(winner, "+" + std::to_string(shown_gain), 0);
                 scope.after(timing::label_shown, [this] {
                   for (auto& label : t.vis.text_stavki_igroka) label.remove();
                 });
               }});

  auto slap_locked = std::make_shared<bool>(false);
  auto fly_to_discard = [this, slap_locked](Obj card, bool own) {
    engine::Tween tw{
        .time = timing::zaderzhka_pereme6eniya_kart, .x = geo::discard_x, .y = geo::discard_y};
    if (own) {
      tw.x_scale = 0.3f;
      tw.y_scale = 0.3f;
    }
    tw.on_complete = [this, card, slap_locked]() mutable {
      card.remove();
      if (*slap_locked) return;
      engine::sound_play("hlopok_kart");
      *slap_locked = true;
      scope.after(300, [slap_locked] { *slap_locked = false; });
    };
    scope.tween(card, tw);
  };
  if (winner == 1) {
    for (int slot = 1; slot <= 3; ++slot) {
      Obj own = t.vis.kdi[slot][1];
      if (own) scope.tween(own, {.time = timing::zaderzhka_pereme6eniya_kart, .y = own.y() + 200});
      scope.after(1000, [this, slot, fly_to_discard] {
        for (int seat = 1; seat <= 6; ++seat) {
          Obj card = t.vis.kdi[slot][seat];
          if (card) fly_to_discard(card, seat == 1);
          t.vis.kdi[slot][seat] = {};
        }
      });
    }
  } else {
    scope.after(500, [this, fly_to_discard] {
      for (int slot = 1; slot <= 3; ++slot)
        for (int seat = 1; seat <= 6; ++seat) {
          Obj card = t.vis.kdi[slot][seat];
          if (card) fly_to_discard(card, seat == 1);
          t.vis.kdi[slot][seat] = {};
        }
    });
  }
}

}  // namespace kavra::mig
