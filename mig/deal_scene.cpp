// The deal scene: one card every deal beat from the deck to each active seat, laid on
// landing, and the trump sequence after the last visit, which ends in phase 4.
#include "mig/deal_scene.h"

#include <memory>
#include <utility>

#include "dll/cards.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/audio.h"
#include "engine/timeline.h"
#include "mig/hand.h"
#include "view/card_face.h"

namespace kavra::mig {

using engine::ImageSource;

DealScene::DealScene(Hand& owner) : hand(owner), table(owner.table) {}

// The deal as one chain of beats. Each beat visits seats in the cycle 1..6; seats that do
// not play are passed over in the same beat but still count as visits, so the trump comes
// at the 18th visit. A card flies for one beat and is laid at the next, after the card of
// that beat has left the deck; one more beat lays the last.
void DealScene::otrisovat_razda4u_kart() {
  table.hide_recap();  // the recap of the hand before stands until this deal starts
  // Decoded while the cards fly, the clock's sheet is ready when his turn comes; a hand he
  // sits out leaves it for later.
  if (table.is_active(1)) Controls::expect_turn_clock();
  auto deal = std::make_shared<DealVisits>();
  engine::Timeline beats(hand.scope);
  for (int beat = 1; beat <= kDealVisits; ++beat)
    beats.wait(timing::zaderzhka_razda4i_kart).call([this, deal] { deal_beat(*deal); });
  beats.wait(timing::zaderzhka_razda4i_kart).call([this, deal] { land(deal->in_flight); });
  beats.start();
}

void DealScene::deal_beat(DealVisits& d) {
  Flight previous = std::exchange(d.in_flight, Flight{});
  while (d.visits < kDealVisits) {
    ++d.visits;
    int seat = d.next_seat % 6 + 1;
    d.next_seat = seat;
    bool last = d.visits == kDealVisits;
    if (!table.is_active(seat)) {
      if (last) trump_sequence();
      continue;
    }
    int slot = ++d.dealt[seat];
    if (slot > 3) {
      if (last) trump_sequence();
      break;
    }
    Obj flying = flying_card_back();
    engine::sound_play("razda4i_kart");
    hand.scope.tween(
        flying,
        {.time = timing::zaderzhka_razda4i_kart, .x = geo::seat_x(seat), .y = geo::seat_y(seat)});
    d.in_flight = {flying, seat, slot};
    if (last) trump_sequence();
    break;
  }
  land(previous);
}

void DealScene::land(Flight& f) {
  if (f.seat == 0) return;
  f.flying.remove();
  lay_dealt_card(f.seat, f.slot);
  f = {};
}

// A face-down card in flight from the deck, smaller with blind bets.
Obj DealScene::flying_card_back() {
  Obj flying = engine::new_image(ImageSource::frame("picture", "krv"), geo::deck_x, geo::deck_y,
                                 table.stavki_vslepuyu ? 175.0f : 218.0f,
                                 table.stavki_vslepuyu ? 95.0f : 124.0f);
  if (!table.stavki_vslepuyu) flying.set_rotation(-5);
  table.vis.flying_backs.push_back(flying);
  return flying;
}

void DealScene::lay_dealt_card(int seat, int slot) {
  if (table.stavki_vslepuyu) {
    Obj back = table.new_card_back(geo::seat_x(seat) + geo::blind_dx[seat],
                                   geo::seat_y(seat) + geo::blind_dy[seat], geo::blind_back_w,
                                   geo::blind_back_h);
    back.set_rotation(geo::slot_rotation[slot]);
    back.set_name("card " + dll::card_key(seat, slot));
    table.vis.kdi[slot][seat] = back;
    return;
  }
  Obj card = table.vis.kdi[slot][seat];
  if (seat == 1) {
    card.set_pos(geo::own_x[slot], geo::own_y(slot));
    card.set_rotation(geo::own_rotation[slot]);
  } else {
    card.set_pos(geo::seat_x(seat) + geo::slot_dx[slot], geo::seat_y(seat) + geo::slot_dy[slot]);
    card.set_rotation(geo::slot_rotation[slot]);
  }
  card.to_front();
}

// The trump sequence, from the last visit of the deal: the turned card flies from the deck
// and lands face up in the middle, grows, is named, shrinks and turns its way under the
// deck. Phase 4 is set by the last step, at its fixed time, whatever became of the cards.
void DealScene::trump_sequence() {
  if (!table.kozyr) return;
  dll::CardCode trump = *table.kozyr;
  float w = table.stavki_vslepuyu ? 100 : 150, height = table.stavki_vslepuyu ? 156 : 208, r = 10;
  Obj big = dll::polu4it_zakruglyonnuyu_kartinku_karty(trump, w, height, r, table.type_kart_rus);
  big.set_pos(geo::cx, engine::kCanvasH + 400);
  big.set_name("trump");
  table.vis.big_trump = big;
  auto flying = std::make_shared<Obj>();

  engine::Timeline(hand.scope)
      .wait(timing::trump_turn_delay)
      .call([this, flying] { *flying = flying_card_back(); })
      .tween([flying] { return *flying; },
             {.time = timing::trump_flight, .x = geo::cx, .y = geo::cy + 110, .rotation = 55.0f})
      .call([flying, big]() mutable {
        engine::sound_play("razda4i_kart");
        flying->remove();
        big.set_pos(geo::cx, geo::cy + 100);
        big.to_front();
      })
      .also(big, {.time = timing::trump_grow,
                  .delay = timing::trump_grow_delay,
                  .x_scale = 2.0f,
                  .y_scale = 2.0f})
      .wait(timing::trump_shown_big)
      .call([this, trump] { name_trump(trump); })
      .wait(timing::trump_named)
      .also(big, {.time = timing::trump_shrink, .x_scale = 0.7f, .y_scale = 0.7f})
      .call([this, big] {
        // It turns in six steps on its way under the deck.
        engine::Timeline turn(hand.scope);
        turn.wait(timing::trump_turn_first);
        for (int i = 0; i < 6; ++i) {
          if (i > 0) turn.wait(timing::trump_turn_step);
          turn.call([big]() mutable { big.set_rotation(big.rotation() + 5.5f); });
        }
        turn.start();
      })
      .tween(big, {.time = timing::zaderzhka_pereme6eniya_kart,
                   .x = geo::small_trump_x,
                   .y = geo::small_trump_y})
      .call([this] { trump_under_deck(); })
      .start();
}

// The trump's name at the top right, the six on stage under an ace, and the small trump
// face that will lie under the deck.
void DealScene::name_trump(const dll::CardCode& trump) {
  table.show_trump_name(trump);
  if (dll::card_rank(trump) == dll::kAceRank)
    table.pokazat_nadpis_vverhu(dll::tr(dll::kSixOnStage, table.ui_lang));
  Obj small = table.new_small_trump(trump, table.stavki_vslepuyu);
  small.set_pos(geo::small_trump_x, engine::kCanvasH + 400);
  small.set_visible(false);
  table.vis.small_trump = small;
}

void DealScene::trump_under_deck() {
  table.vis.big_trump.remove();
  table.vis.big_trump = {};
  engine::sound_play("hlopok_kart");
  Obj small = table.vis.small_trump;
  small.set_pos(geo::small_trump_x, geo::small_trump_y);
  small.set_visible(true);
  small.to_front();
  table.vis.deck_image.to_front();
  for (int slot = 1; slot <= 3; ++slot) table.vis.kdi[slot][1].to_front();
  Obj caption = table.vis.nadpis_vverhu;
  hand.scope.after(timing::trump_caption_shown, [caption]() mutable { caption.remove(); });
  table.pereklu4atel = Phase::trump_laid;
}

}  // namespace kavra::mig
