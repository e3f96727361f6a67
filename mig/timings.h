// Every pace of a hand in one place: how long things take and how far apart they come.
#pragma once

#include <cstdint>

namespace kavra::mig::timing {

inline constexpr std::int64_t zaderzhka_mezhdu_hodami_igrokov = 2000;  // between two players' moves
inline constexpr std::int64_t zaderzhka_pereme6eniya_kart = 500;       // a card or coin moving
inline constexpr std::int64_t zaderzhka_razda4i_kart = 300;            // one deal flight
inline constexpr std::int64_t play_poll = 200;
inline constexpr std::int64_t add_player_period = 3000;
inline constexpr int add_player_times = 30;
inline constexpr std::int64_t fee_step_delay = 1000;
inline constexpr std::int64_t deal_after_fees = 600;
inline constexpr std::int64_t deal_animation_delay = 2000;
// The trump sequence after the last visit of the deal.
inline constexpr std::int64_t trump_turn_delay = 200;  // the turned card leaves the deck
inline constexpr std::int64_t trump_flight = 250;
inline constexpr std::int64_t trump_grow_delay = 300;
inline constexpr std::int64_t trump_grow = 700;
inline constexpr std::int64_t trump_shown_big = 1000;  // from its landing to its name
inline constexpr std::int64_t trump_named = 1000;      // from its name to its way under the deck
inline constexpr std::int64_t trump_shrink = 700;
inline constexpr std::int64_t trump_turn_first = 200;  // six turns on its way, 50 ms apart
inline constexpr std::int64_t trump_turn_step = 50;
inline constexpr std::int64_t trump_caption_shown = 3000;
inline constexpr std::int64_t bidding_start_poll = 200;
inline constexpr int bidding_start_poll_times = 1000;
inline constexpr std::int64_t coin_sound_lock = 200;
inline constexpr std::int64_t bank_amount_shown = 1500;
inline constexpr std::int64_t label_shown = 1500;
inline constexpr std::int64_t bank_picture_removal = 500;
inline constexpr std::int64_t clearing_after_payout = 2500;
inline constexpr std::int64_t cards_swept_after = 500;       // from the start of the bank transfer
inline constexpr std::int64_t own_cards_swept_after = 1000;  // his cards drop first
inline constexpr std::int64_t slap_lock = 300;               // several cards landing make one slap
inline constexpr std::int64_t turn_clock = 15000;
inline constexpr std::int64_t turn_clock_tick = 100;
inline constexpr std::int64_t table_number_shown = 2000;
inline constexpr std::int64_t arrival_add_player = 4000;  // twice, after the scene begins

}  // namespace kavra::mig::timing
