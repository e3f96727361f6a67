// The screen side of a trick round: player one's cards offered for touch, every played card
// flying to its table spot, the blinking result with the round-win star, and the sweep.
#include <string>

#include "dll/cards.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/runtime.h"
#include "engine/timeline.h"
#include "engine/transition.h"
#include "pr/round.h"
#include "view/card_face.h"
#include "view/turn_light.h"

namespace kavra::pr {

using engine::TouchEvent;

namespace {

constexpr float kTableCardW = 150, kTableCardH = 208, kTableCardRadius = 10;
constexpr float kBelowScreenY = 2000;  // where a face waits, unseen, while its card flies
constexpr float kFrame = 5, kPlainFrame = 2;
constexpr float kStarSize = 80, kStarAbove = 190;

float spot_x(int seat) {
  return geo::seat_x(seat) + geo::spot_dx[seat];
}
float spot_y(int seat) {
  return geo::seat_y(seat) + geo::spot_dy[seat];
}

}  // namespace

// Player one's cards. Only the first touch-down of a turn plays; the card stays inert for
// the rest of the finger's travel because every phase is taken here.

void Round::offer_cards() {
  if (!args_.kdi) return;
  for (int slot : playable_) {
    Obj card = (*args_.kdi)[static_cast<std::size_t>(slot)][1];
    if (!card) continue;
    offered_[static_cast<std::size_t>(slot)] = card;
    card.set_stroke(engine::kGreen, kFrame);
    scope_.on_touch(card, [this, slot](Obj, const TouchEvent& e) {
      if (e.phase == TouchEvent::Phase::began) nazhatie_na_kartu_igroka_1(slot);
      return true;
    });
  }
}

// Ends the offer on the cards this round framed. It works on its own handles: the table
// drops its handles to his cards when he folds, and may be gone when the round is.
void Round::withdraw_cards() {
  for (auto& card : offered_) {
    card.clear_listeners();
    card.set_stroke(engine::kBlack, kPlainFrame);
    card = {};
  }
}

void Round::unframe_own_cards() {
  withdraw_cards();
  if (!args_.kdi) return;
  for (int slot = 1; slot <= 3; ++slot)
    (*args_.kdi)[static_cast<std::size_t>(slot)][1].set_stroke(engine::kBlack, kPlainFrame);
}

// A move: the bet labels go, the face waits below the screen while the seat's card flies
// to the table spot, and takes its place on arrival.

void Round::narisovat_igrok_sdelal_hod_kartoy(int seat, int slot, const dll::CardCode& card) {
  if (args_.text_stavki_igroka) {
    for (int s = 1; s <= dll::kSeats; ++s)
      (*args_.text_stavki_igroka)[static_cast<std::size_t>(s)].remove();
  }
  Obj flying = args_.kdi
                   ? (*args_.kdi)[static_cast<std::size_t>(slot)][static_cast<std::size_t>(seat)]
                   : Obj{};
  if (!engine::watched()) {
    // The flight, the face that lands and the light that follows are only pictures: the
    // seat's card just leaves.
    flying.remove();
    return;
  }
  const bool first = tab_hodov_raunda.empty();
  Obj face = dll::polu4it_zakruglyonnuyu_kartinku_karty(card, kTableCardW, kTableCardH,
                                                        kTableCardRadius, args_.type_kart_rus);
  face.set_pos(spot_x(seat), kBelowScreenY);
  face.set_name("table card " + card);
  if (args_.kartinka_karty) args_.kartinka_karty->push_back(face);
  round_images_.push_back(face);

  auto arrive = [this, seat, card, face, first]() mutable {
    engine::sound_play("razda4i_kart");
    face.set_pos(spot_x(seat), spot_y(seat));
    face.to_front();
    if (dll::is_six_on_stage(card, args_.kozyr)) show_six_on_stage();
    if (first) face.set_stroke(engine::kRed, kFrame);
    if (kol_otbivaniy < active_count()) {
      if (auto next = next_active(seat)) turn_light(*next, timing::next_light);
    }
  };

  const std::int64_t flight = args_.zaderzhka_pereme6eniya_kart;
  engine::Tween t{.time = flight, .x = spot_x(seat), .y = spot_y(seat)};
  if (seat == 1) {
    t.x_scale = geo::own_card_played_scale;
    t.y_scale = geo::own_card_played_scale;
  }
  // Steps, not the flight's completion: the face arrives when the flight's time is up even
  // when the flying card has been removed (or was never there).
  engine::Timeline(scope_)
      .wait(timing::card_flight_delay)
      .show([flying]() mutable { flying.to_front(); })
      .tween(flying, std::move(t))
      .call([flying]() mutable { flying.remove(); })
      .call(std::move(arrive))
      .start();
}

void Round::show_six_on_stage() {
  if (!args_.nadpis_vverhu || !args_.six_on_stage_caption) return;
  args_.nadpis_vverhu->remove();
  Obj caption = engine::new_text(dll::tr(dll::kSixOnStage, args_.ui_lang), geo::caption_x,
                                 geo::caption_y, geo::caption_font, engine::kYellow);
  caption.set_name("top caption");
  *args_.nadpis_vverhu = caption;
  // Removes this caption only: a later one put up meanwhile stays.
  scope_.after(timing::six_caption_shown, [caption]() mutable { caption.remove(); });
}

void Round::turn_light(int seat, std::int64_t ms) {
  if (args_.foto && args_.table_scope)
    dll::pokazat_igroka_kotoryy_sei4as_hodit(*args_.table_scope, seat, ms, *args_.foto);
}

// The result: six phases 400 ms apart. The winner's card flashes yellow; his star blinks in
// when it is new, or turns yellow and back when he already won a round of this hand.

void Round::svetofor_karty(int winner, std::size_t position, std::function<void()> on_sweep) {
  star_key_ = args_.no_raunda;
  new_star_ = true;
  svetofor_timer_ =
      scope_.every(timing::result_phase, timing::result_phases, [this, winner, position, on_sweep] {
        show_result_phase(svetofor_timer_.count(), winner, position, on_sweep);
      });
}

void Round::show_result_phase(int phase, int winner, std::size_t position,
                              const std::function<void()>& on_sweep) {
  auto* stars = args_.text_zvyozdo4ka_nad_igrokom;
  if (phase == 1 && stars) {
    for (int r = 1; r < args_.no_raunda; ++r) {
      if ((*args_.t_pobeditelei)[static_cast<std::size_t>(r)] != winner) continue;
      auto it = stars->find(r);
      if (it != stars->end() && it->second) {
        star_key_ = r;
        new_star_ = false;
      }
      break;
    }
  }
  if (active_count() <= 1) {
    // Nobody left to show it to: the star ends as a finished display would leave it.
    svetofor_timer_.cancel();
    draw_star(winner, star_key_);
    sweep_table(false);
    on_sweep();
    return;
  }
  if (!engine::watched() && phase < timing::result_phases) return;  // the flashes are pictures
  Obj face = position < round_images_.size() ? round_images_[position] : Obj{};
  if (phase % 2 == 1) {
    face.set_stroke(engine::kYellow, kFrame);
    draw_star(winner, star_key_);
    return;
  }
  face.set_stroke(engine::kBlack, kPlainFrame);
  if (phase < timing::result_phases) {
    if (!stars) return;
    auto it = stars->find(star_key_);
    if (it == stars->end()) return;
    if (new_star_) {
      it->second.remove();
    } else {
      it->second.set_fill(engine::kYellow);
    }
    return;
  }
  sweep_table(false);
  on_sweep();
}

void Round::draw_star(int winner, int key) {
  auto* stars = args_.text_zvyozdo4ka_nad_igrokom;
  if (!stars || winner < 1 || winner > dll::kSeats) return;
  if (!new_star_) {
    auto it = stars->find(key);
    if (it != stars->end()) it->second.set_fill(engine::kRed);
    return;
  }
  float x = geo::seat_x(winner);
  float y = geo::seat_y(winner) - kStarAbove;
  if (winner == 1) {
    Money balance = args_.s4ot_igrokov ? (*args_.s4ot_igrokov)[1] : 0;
    x = geo::own_star_x_for(balance);
    y = geo::own_star_y;
  }
  auto& star = (*stars)[key];
  star.remove();
  star = engine::new_text("*", x, y, kStarSize, engine::kRed);
  star.set_name("star " + std::to_string(winner));
}

// The sweep: every card on the table goes to the discard point; the landings make one slap.

void Round::sweep_table(bool single_player) {
  const float x = single_player ? geo::discard_single_x : geo::discard_x;
  const float y = single_player ? geo::discard_single_y : geo::discard_y;
  const std::int64_t lock = single_player ? timing::slap_lock_single : timing::slap_lock;
  std::vector<Obj> images = args_.kartinka_karty ? *args_.kartinka_karty : round_images_;
  for (Obj image : images) {
    if (!image) continue;
    scope_.tween_away(image, {.time = args_.zaderzhka_pereme6eniya_kart,
                              .x = x,
                              .y = y,
                              .on_complete = [this, lock] { slap_.play("hlopok_kart", lock); }});
  }
}

}  // namespace kavra::pr
