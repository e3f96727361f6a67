// The developer's simulator: whole hands on the virtual clock with a bot in seat 1 that
// takes every choice a player has, and a summary whose last line scripts can read.
#pragma once

#include <cstdint>
#include <string>

#include "main/tools/options.h"

namespace kavra::main {

struct SimulationSummary {
  int hands = 0;  // hands dealt; a hand that found too few players is not one
  int kavras = 0, payouts = 0, folds = 0, departures = 0;
  int topups = 0;  // bonuses collected for the bot when it could not pay the table
  std::int64_t budget_start = 0, budget_end = 0, arrived = 0, departed = 0, house_profit = 0;
  std::int64_t arrival_banks = 0;  // the arrival scene's bank, which no balance paid
  std::int64_t virtual_ms = 0;
  std::uint64_t events = 0;  // loop events run, timers and transition ends
  double cpu_seconds = 0;
  bool stalled = false;  // a hand did not end within its time bound
  bool stuck = false;    // hands kept ending before the deal: the table cannot go on
  std::string key_values() const;
  // Money is only brought by arrivals (the bot's top-ups among them) and the arrival
  // scene's bank, and taken by leavers.
  bool books_balance() const {
    return budget_end == budget_start + arrived + arrival_banks - departed;
  }
};

// Plays until `hands` hands have been dealt at a fresh table; table size and blind bets as
// given. The bot's choices are drawn from the clock's start, so --seed repeats a run.
SimulationSummary simulate(int hands, int table_size, bool blind);

}  // namespace kavra::main
