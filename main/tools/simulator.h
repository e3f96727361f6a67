// The developer's simulator: whole hands on the virtual clock with a bot in seat 1 that
// takes every choice a player has, and a summary whose last line scripts can read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "main/tools/options.h"

namespace kavra::mig {
class Table;
}

namespace kavra::main {

// The shell's ways in and out of a table, as a player takes them. The simulator sits below
// the shell, which hands them to it (simulation_menu, main/table_visit.h).
struct Menu {
  // Play: a fresh table visit, whose poll asks `before_hand` before each hand.
  std::function<mig::Table&(std::function<bool()> before_hand)> play;
  std::function<void()> leave;  // back at the table: the visit ends, stakes in the bank lost
  std::function<void()> close;  // the end of the run: the visit ends, nobody pressed anything
  // The top-up screen: how long until its bonus is whole, and a tap on it (what it brought).
  std::function<std::int64_t()> seconds_to_whole_bonus;
  std::function<std::int64_t()> collect_bonus;
};

struct SimulationSummary {
  int hands = 0;  // hands dealt; a hand that found too few players is not one
  int kavras = 0, payouts = 0, folds = 0, departures = 0;
  int topups = 0;  // bonuses the bot collected in the menu after leaving a table it could not pay
  std::int64_t budget_start = 0, budget_end = 0, arrived = 0, departed = 0, house_profit = 0;
  std::int64_t arrival_banks = 0;  // the arrival scene's bank, which no balance paid
  std::int64_t virtual_ms = 0;
  std::uint64_t events = 0;  // loop events run, timers and transition ends
  double cpu_seconds = 0;
  bool stalled = false;  // a hand did not end within its time bound
  bool stuck = false;    // hands kept ending before the deal: the table cannot go on
  std::string key_values() const;
  // Money is only brought by arrivals (the bot's top-ups and the opponents of each fresh
  // visit among them) and the arrival scene's bank, and taken by leavers (what the bot
  // leaves at a table among them).
  bool books_balance() const {
    return budget_end == budget_start + arrived + arrival_banks - departed;
  }
};

// Plays until `hands` hands have been dealt, at a fresh table and at a fresh one after each
// top-up; table size and blind bets as given. The bot's choices are drawn from the clock's
// start, so --seed repeats a run.
SimulationSummary simulate(int hands, int table_size, bool blind, const Menu& menu);

}  // namespace kavra::main
