// Every pace of the table in one place: how long things take and how far apart they come,
// in milliseconds, in the order a hand meets them. The trick round's own paces are in
// pr/round.h.
#pragma once

#include <cstdint>

#include "pr/timings.h"

namespace kavra::mig::timing {

// The hand's own paces; the first two are the ones its trick rounds share.
inline constexpr std::int64_t zaderzhka_mezhdu_hodami_igrokov =
    pr::timing::zaderzhka_mezhdu_hodami_igrokov;
inline constexpr std::int64_t zaderzhka_pereme6eniya_kart = pr::timing::zaderzhka_pereme6eniya_kart;
inline constexpr std::int64_t zaderzhka_razda4i_kart = 300;  // one deal flight

// The table and the start of a hand.
inline constexpr std::int64_t play_poll = 200;  // a new hand starts within this of a cleared table
inline constexpr std::int64_t add_player_period = 3000;
inline constexpr int add_player_times = 30;
inline constexpr std::int64_t table_number_shown = 2000;
inline constexpr std::int64_t fee_step_delay = 1000;

// Fees, the Kavra joining and the deal.
inline constexpr std::int64_t coin_sound_lock = 200;  // two coins within it make one sound
inline constexpr std::int64_t bank_amount_shown = 1500;
inline constexpr std::int64_t label_shown = 1500;
inline constexpr std::int64_t pass_label_shown = 1000;
inline constexpr std::int64_t kavra_join_step = 500;  // a loser's fee comes at his place times this
inline constexpr std::int64_t kavra_join_label_shown = 3000;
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

// The bidding.
inline constexpr std::int64_t bidding_start_poll = 200;
inline constexpr int bidding_start_poll_times = 1000;
inline constexpr int turn_timer_firings = 100;  // the bidding's turn timer, one move a firing
// A computer's turn hands player one the controls this much after the move before it.
inline constexpr std::int64_t forced_switch = zaderzhka_pereme6eniya_kart + 100;
inline constexpr std::int64_t bidding_skipped_end = 1000;  // nobody with money: the end follows
inline constexpr std::int64_t turn_clock = 15000;
inline constexpr std::int64_t turn_clock_tick = 100;

// Folds and looks.
inline constexpr std::int64_t fold_slap = zaderzhka_pereme6eniya_kart;  // when the cards have flown
inline constexpr std::int64_t award_coin = 500;  // the Three Sevens Award's coin, after the fold
inline constexpr std::int64_t award_caption_shown = 2000;
inline constexpr std::int64_t departure_unit = 1000;  // a broke player leaves 1 to 8 of these later
inline constexpr std::int64_t look_flip = 200;        // his card backs fold away as he looks
inline constexpr std::int64_t look_along_after_player_one = 1000;
inline constexpr std::int64_t look_along_after_computer = 1500;

// After the bidding, the trick rounds and the outcome.
inline constexpr std::int64_t bet_labels_after_bidding = 1000;
inline constexpr std::int64_t round_one_blind = 1000;  // round 1 waits this with blind bets
inline constexpr std::int64_t poll_a = 200;
inline constexpr int poll_a_times = 1000;
inline constexpr std::int64_t poll_b = 1000;
inline constexpr int poll_b_times = 500;
inline constexpr std::int64_t poll_c = 1000;
inline constexpr int poll_c_times = 500;
inline constexpr int poll_c_times_arrival = 60;
inline constexpr std::int64_t bank_picture_removal = 500;
inline constexpr std::int64_t clearing_after_payout = 2500;
inline constexpr std::int64_t cards_swept_after = 500;       // from the start of the bank transfer
inline constexpr std::int64_t own_cards_swept_after = 1000;  // his cards drop first
inline constexpr std::int64_t slap_lock = 300;               // several cards landing make one slap

// The arrival scene.
inline constexpr std::int64_t arrival_add_player = 4000;  // twice, after the scene begins

}  // namespace kavra::mig::timing
