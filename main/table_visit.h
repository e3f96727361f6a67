// A table visit: the table is made when the player presses Play and thrown away when he
// leaves; a 200 ms poll starts a hand whenever the table allows a new one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/display.h"
#include "engine/scope.h"
#include "main/tools/simulator.h"

namespace kavra::mig {
class Table;
}

namespace kavra::main {

class TableVisit {
 public:
  // `before_hand` runs whenever the table allows a new hand (the first one replaces the
  // menu); the hand starts when it says yes, else it is asked again at the next poll.
  TableVisit(engine::Obj back_arrow, std::function<bool()> before_hand);
  // Leaving: the poll stops and the table removes everything it drew. Stakes in the bank
  // are lost; the balance is the one the table last stored.
  ~TableVisit();
  TableVisit(const TableVisit&) = delete;
  TableVisit& operator=(const TableVisit&) = delete;

  mig::Table& table() { return *table_; }
  std::int64_t play_start() const { return play_start_; }  // Unix seconds of the Play press

 private:
  std::unique_ptr<mig::Table> table_;
  std::int64_t play_start_ = 0;
  engine::Scope scope_;  // the poll
};

// The player leaves the table: logged, and the visit ends with all it started. Not from
// inside the visit's own poll.
void leave_table_visit(std::unique_ptr<TableVisit>& visit);

// Play, leaving and the top-up screen's bonus as the shell has them, for the simulator's
// bot: one visit at a time, ended with the menu's last copy at the latest.
Menu simulation_menu();

}  // namespace kavra::main
