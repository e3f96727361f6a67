#include "main/simulator.h"

#include <ctime>
#include <memory>
#include <sstream>

#include "engine/clock.h"
#include "engine/loop.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace kavra::app {

namespace {

// A hand, Kavra joining and arrivals included, takes well under this much table time; a
// hand that does not end within it has stalled.
constexpr std::int64_t kHandBoundMs = 10 * 60 * 1000;

// The bot plays like a cautious beginner: calls what is asked, sometimes raises, folds a
// bid it cannot afford comfortably, joins a Kavra it can pay, and plays its first
// playable card.
void bot_move(mig::Hand& h, int& rolls) {
  ++rolls;
  switch (h.awaiting()) {
    case mig::Awaiting::bid: {
      mig::Money offer = h.amount_offered();
      if (rolls % 11 == 0)
        h.player_fold();
      else if (rolls % 5 == 0)
        h.player_bet(offer * 2);
      else
        h.player_bet(offer);
      break;
    }
    case mig::Awaiting::kavra_join:
      h.player_join_kavra(rolls % 3 != 0);
      break;
    case mig::Awaiting::card: {
      auto slots = h.playable_slots();
      if (!slots.empty()) h.player_play_slot(slots.front());
      break;
    }
    case mig::Awaiting::nothing:
      break;
  }
}

}  // namespace

std::string SimulationSummary::key_values() const {
  std::ostringstream o;
  o << "hands=" << hands << " kavras=" << kavras << " payouts=" << payouts
    << " budget_start=" << budget_start << " budget_end=" << budget_end << " arrived=" << arrived
    << " departed=" << departed << " arrival_banks=" << arrival_banks
    << " house_profit=" << house_profit << " hands_per_cpu_second="
    << (cpu_seconds > 0 ? static_cast<long long>(hands / cpu_seconds) : 0);
  return o.str();
}

SimulationSummary simulate(int hands, int table_size, bool blind) {
  engine::pref_set("MAX_KOL_IGR", std::to_string(table_size));
  engine::pref_set("ST_VS", blind ? "1" : "0");
  std::clock_t cpu0 = std::clock();
  std::int64_t t0 = engine::now_ms();

  auto table = std::make_unique<mig::Table>();
  table->reinicial();
  SimulationSummary s;
  s.budget_start = table->budzhet();
  bool done = false;
  engine::timer_repeat(mig::timing::play_poll, 0, [&] {
    if (!table->get_mozhno_uzhe_povtoryat()) return;
    if (table->hands >= hands) {
      done = true;
      return;
    }
    table->set_mozhno_uzhe_povtoryat(false);
    table->igra();
  });
  int rolls = 0;

  int last_hands = -1;
  std::int64_t hand_started = engine::now_ms();
  // The bot looks at the table between steps of the clock, as a player glances at it; it
  // adds no events of its own to the loop.
  while (!done) {
    engine::advance(500);
    if (mig::Hand* h = table->hand(); h && h->awaiting() != mig::Awaiting::nothing)
      bot_move(*h, rolls);
    if (table->hands != last_hands) {
      last_hands = table->hands;
      hand_started = engine::now_ms();
    } else if (engine::now_ms() - hand_started > kHandBoundMs) {
      s.stalled = true;
      break;
    }
  }
  s.hands = table->hands;
  s.kavras = table->kavras;
  s.payouts = table->payouts;
  s.folds = table->folds;
  s.departures = table->departures;
  s.budget_end = table->budzhet();
  s.arrived = table->arrived;
  s.departed = table->departed;
  s.arrival_banks = table->arrival_banks;
  s.house_profit = table->pribyl_casino;
  s.virtual_ms = engine::now_ms() - t0;
  s.events = engine::loop().events_run();
  engine::cancel_all_timers_and_transitions();
  table->udalit_vse_avatary_i_stol();
  table.reset();
  s.cpu_seconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  return s;
}

}  // namespace kavra::app
