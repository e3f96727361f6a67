// Where things stand on the table: seat centres, card slots, labels and the fixed places of
// deck, bank and captions. The table and the trick round both place things by it.
#pragma once

#include <array>

#include "dll/types.h"
#include "engine/display.h"

namespace kavra::dll::geo {

inline constexpr float cx = engine::kCanvasW / 2;
inline constexpr float cy = engine::kCanvasH / 2;

// Seat centres as offsets from the canvas centre, clockwise from player one at the bottom.
inline constexpr dll::Seats<float> X_sme6enie_kruga = {0, 0, -1000, -700, 0, 700, 1000};
inline constexpr dll::Seats<float> Y_sme6enie_kruga = {0, 500, 350, -180, -250, -180, 350};
inline float seat_x(int seat) {
  return cx + X_sme6enie_kruga[seat];
}
inline float seat_y(int seat) {
  return cy + Y_sme6enie_kruga[seat];
}

// Bet labels, from the seat centre.
inline constexpr dll::Seats<float> bet_dx = {0, 0, 250, 100, 0, -100, -250};
inline constexpr dll::Seats<float> bet_dy = {0, -270, -100, 250, 230, 250, -100};

// The opponents' cards (slots 1..3, index 0 unused), from the seat centre.
inline constexpr std::array<float, 4> slot_dx = {0, -60, 0, 60};
inline constexpr std::array<float, 4> slot_dy = {0, 90, 80, 90};
inline constexpr std::array<float, 4> slot_rotation = {0, -15, 0, 15};

// With blind bets every seat's cards lie face down here, from the seat centre.
inline constexpr dll::Seats<float> blind_dx = {0, 170, 250, 120, -170, -120, -250};
inline constexpr dll::Seats<float> blind_dy = {0, -290, -220, 360, 300, 360, -220};

// Player one's own cards, mostly below the screen so that only their tops show.
inline constexpr std::array<float, 4> own_x = {0, cx - 200, cx, cx + 200};
inline constexpr std::array<float, 4> own_y_offset = {0, 550, 530, 550};
inline float own_y(int slot) {
  return cy + own_y_offset[slot];
}
inline constexpr std::array<float, 4> own_rotation = {0, -10, 0, 10};

// Cards looked at with blind bets gather beside the avatar, from the seat centre.
inline constexpr std::array<float, 4> look_dx = {0, -60, 0, 60};
inline constexpr std::array<float, 4> look_dy = {0, 90, 80, 90};

// Where each seat's played card lies during a trick round, from the seat centre.
inline constexpr dll::Seats<float> spot_dx = {0, 150, 280, 50, -150, -100, -280};
inline constexpr dll::Seats<float> spot_dy = {0, -360, -100, 350, 330, 350, -100};

inline constexpr float deck_x = cx - 365, deck_y = cy + 130;
inline constexpr float bank_x = cx + 400, bank_y = cy + 150;
inline constexpr float bank_label_x = cx + 270, bank_label_x_blind = cx + 390,
                       bank_label_y = cy + 50;
inline constexpr float caption_x = cx, caption_y = 40;
inline constexpr float balance_x = cx - 900, balance_y = 40;
inline constexpr float trump_caption_x = cx + 900, trump_caption_y = cy - 500;
inline constexpr float small_trump_x = cx - 400, small_trump_y = cy + 160,
                       small_trump_rotation = 33;
inline constexpr float discard_x = cx - 400, discard_y = cy + 130;
inline constexpr float discard_single_x = cx - 365, discard_single_y = cy + 130;

// Sizes drawn on the table, named once.
inline constexpr float own_card_w = 347, own_card_h = 522, own_card_radius = 25;
inline constexpr float back_w = 126, back_h = 196, back_radius = 10;  // an opponent's card
inline constexpr float blind_back_w = 100, blind_back_h = 156;        // face down, blind bets
inline constexpr float small_trump_w = 96, small_trump_h = 134, small_trump_radius = 8;
inline constexpr float small_trump_w_blind = 76, small_trump_h_blind = 107,
                       small_trump_radius_blind = 6;
inline constexpr float own_card_played_scale = 0.3f;  // his card as it flies to the table
inline constexpr float own_card_folded_scale = 0.4f;  // his cards as he folds
inline constexpr float looked_x_scale = 1.29f, looked_y_scale = 1.23f;  // cards beside an avatar
inline constexpr float caption_font = 70;  // top caption, trump name, player one's balance
// A seat that sits out: its ring and its balance label fade to these.
inline constexpr float dimmed_ring_alpha = 0.3f, dimmed_label_alpha = 0.2f;
// Player one's round-win star sits beside his balance at the top left, left of its digits.
inline constexpr float own_star_x = 170, own_star_digit_w = 20, own_star_y = 53;
inline float own_star_x_for(long long balance) {
  int digits = 1;
  for (long long v = balance < 0 ? -balance : balance; v >= 10; v /= 10) ++digits;
  return own_star_x - own_star_digit_w * static_cast<float>(digits + (balance < 0 ? 1 : 0));
}

// Balance labels stand 140 units above the seat centre.
inline float balance_label_y(int seat) {
  return 400 + Y_sme6enie_kruga[seat];
}

}  // namespace kavra::dll::geo
