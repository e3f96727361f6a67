// The end of a hand with a winner: the money settled by the shared rules, then shown — the
// refund coins, the bank carried to the winner, the cards swept — and the table cleared.
#include <memory>

#include "dll/banks.h"
#include "dll/table_geometry.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/timeline.h"
#include "mig/hand.h"

namespace kavra::mig {

using engine::llog;

void Hand::end_with_payout(int round) {
  auto p = dll::settle_payout(round, table.t_pobeditelei, table.money, table.t_sbrosil_karty,
                              table.t_id_igroka, table.t_mesto_igroka_pustoe);
  table.is_kavra = false;
  table.statistics.settled(table.money.s4ot_igrokov[1], p.money.s4ot_igrokov[1], p.pobeditel == 1);
  table.money = p.money;
  table.stake_of_player_one = 0;
  table.store_balance_of_player_one();
  if (p.pobeditel == 0) {
    llog("ОШИБКА поиска победителя!");
    table.o4istit_stol();
    return;
  }
  ++table.payouts;
  int last_raiser = table.posledniy_kto_uveli4il_stavku;
  if (last_raiser >= 1 && last_raiser <= 6) table.vis.text_stavki_igroka[last_raiser].remove();
  for (const auto& r : p.vozvraty) {
    table.brosit_monetu_v_igroka(r.seat, r.amount);
    table.show_note(r.seat, Table::Note::side_bank_back, r.amount);
  }
  perenesti_bank_pobeditelyu(p.pobeditel, p.vyigry6);
  table.remove_top_caption();
  table.remove_bank_amount();
  HandRecap recap = recap_now();
  recap.rounds[round] = p.pobeditel;
  recap.winner = p.pobeditel;
  recap.bank = p.bank_with_gain;
  recap.commission = p.komissia;
  recap.won = p.vyigry6;
  table.end_of_hand_recap(recap);
  table.guide.moment(GuideCard::payout, geo::seat_x(p.pobeditel), geo::seat_y(p.pobeditel),
                     {std::to_string(p.komissia)});

  scope.after(timing::bank_picture_removal, [this] {
    table.vis.kartinka_banka.remove();
    table.vis.kartinka_banka = {};
  });
  scope.after(timing::clearing_after_payout, [this] { table.o4istit_stol(); });
}

// The bank transfer display. The money has moved already; this only shows it: the bank
// image flies to the winner, who shows his new balance and his gain, while the cards left
// on the table are swept to the discard point.
void Hand::perenesti_bank_pobeditelyu(int winner, Money shown_gain) {
  for (auto& label : table.vis.text_stavki_igroka) label.remove();
  table.show_bank_picture();
  Obj bank_image = table.vis.kartinka_banka;
  bank_image.to_front();
  engine::sound_play("perenos_banka");
  engine::Timeline(scope)
      .tween(bank_image, {.time = timing::zaderzhka_pereme6eniya_kart,
                          .x = geo::seat_x(winner),
                          .y = geo::seat_y(winner)})
      .call([this, winner, shown_gain] {
        table.vis.text_s40t_1_go_igroka.set_text(std::to_string(table.money.s4ot_igrokov[1]));
        if (winner == 1) {
          float x = geo::own_star_x_for(table.money.s4ot_igrokov[1]);
          for (auto& [r, star] : table.vis.text_zvyozdo4ka_nad_igrokom)
            if (table.t_pobeditelei[r] == 1) star.set_x(x);
        }
        table.refresh_balance(winner);
        table.show_label(winner, "+" + std::to_string(shown_gain), 0);
      })
      .wait(timing::label_shown)
      .call([this, winner, shown_gain] {
        for (auto& label : table.vis.text_stavki_igroka) label.remove();
        // The gain stays readable past the clearing, as a caption of its own.
        table.show_note(winner, Table::Note::won, shown_gain);
      })
      .start();

  // His own cards drop first and go slot by slot with the others' of the same slot.
  engine::Timeline sweep(scope);
  if (winner == 1) {
    for (int slot = 1; slot <= 3; ++slot)
      if (Obj own = table.vis.kdi[slot][1])
        sweep.also(own, {.time = timing::zaderzhka_pereme6eniya_kart, .y = own.y() + 200});
    sweep.wait(timing::own_cards_swept_after);
    for (int slot = 1; slot <= 3; ++slot) sweep.call([this, slot] { sweep_slot(slot); });
  } else {
    sweep.wait(timing::cards_swept_after);
    sweep.call([this] {
      for (int slot = 1; slot <= 3; ++slot) sweep_slot(slot);
    });
  }
  sweep.start();
}

// A slot's remaining cards fly to the discard point, his own shrinking; the landings make
// one card slap per lock.
void Hand::sweep_slot(int slot) {
  for (int seat = 1; seat <= 6; ++seat) {
    Obj card = table.vis.kdi[slot][seat];
    table.vis.kdi[slot][seat] = {};
    if (!card) continue;
    engine::Tween tw{
        .time = timing::zaderzhka_pereme6eniya_kart, .x = geo::discard_x, .y = geo::discard_y};
    if (seat == 1) {
      tw.x_scale = geo::own_card_played_scale;
      tw.y_scale = geo::own_card_played_scale;
    }
    tw.on_complete = [this, card]() mutable {
      card.remove();
      sweep_slap_.play("hlopok_kart", timing::slap_lock);
    };
    scope.tween(card, tw);
  }
}

}  // namespace kavra::mig
