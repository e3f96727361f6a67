/*
 * Keeps the shell of a running game behind one pointer, and turns the summary of a simulation into
 * a printed report and an exit code. An ordinary run loads the sounds, starts the shell and stops
 * it before the engine runtime stops. The simulation stands apart and does not use that pointer.
 */
#include "main/launch.h"

#include <iostream>

#include "engine/audio.h"
#include "engine/log.h"
#include "main/online.h"
#include "main/shell.h"
#include "main/table_visit.h"
#include "main/tools/gallery.h"
#include "main/tools/simulator.h"

namespace kavra::main {

namespace {
// Not a static object: an exit from inside a library (an X error) must not run the shell's
// teardown after the engine's own statics are gone.
Shell* g_shell = nullptr;
}  // namespace

// The first argument is the name sound_play asks for, and it need not match the file:
// "pereklyu4atel" plays vkl.wav. Renaming one means changing its callers.
void load_shared_sounds() {
  engine::sound_load("padeniya_monety", "padenie_monety.wav");
  engine::sound_load("razda4i_kart", "razda4a_karty.wav");
  engine::sound_load("hlopok_kart", "hlopok_kart.wav");
  engine::sound_load("kolokol4ik", "kolokol4ik.wav");
  engine::sound_load("pereklyu4atel", "vkl.wav");
  engine::sound_load("perenos_banka", "perenos_banka.wav");
}

void start_game(const Options&) {
  delete g_shell;
  g_shell = new Shell(make_online());
  g_shell->start_up();
}

// Also runs after the card gallery, when no shell was started; deleting null does nothing, and the
// reset makes a second call harmless.
void stop_game() {
  delete g_shell;
  g_shell = nullptr;
}

// opt.simulate must hold a value, as it is dereferenced unchecked; main() tests it before calling.
int run_simulation(const Options& opt) {
  SimulationSummary s =
      simulate(*opt.simulate, opt.players.value_or(6), opt.blind, simulation_menu());
  std::cout << "hands played:      " << s.hands << "\n"
            << "kavras:            " << s.kavras << "\n"
            << "payouts:           " << s.payouts << "\n"
            << "folds:             " << s.folds << "\n"
            << "departures:        " << s.departures << "\n"
            << "house profit:      " << s.house_profit << "\n"
            << "budget at start:   " << s.budget_start << "\n"
            << "budget at end:     " << s.budget_end << "\n"
            << "brought by arrivals: " << s.arrived << " (bonus top-ups for the bot: " << s.topups
            << ", each after it left a table)\n"
            << "taken by leavers:  " << s.departed << " (with what the bot left at the tables)\n"
            << "arrival banks:     " << s.arrival_banks << "\n"
            << "virtual time:      " << s.virtual_ms / 1000 << " s\n"
            << "loop events:       " << s.events << "\n"
            << "cpu time:          " << s.cpu_seconds << " s\n";
  if (s.stalled) std::cout << "STALLED: a hand did not end in time\n";
  if (s.stuck)
    std::cout << "TABLE CANNOT GO ON: no hand was dealt in the last tries (too few players)\n";
  bool books_balance = s.books_balance();
  if (!books_balance) std::cout << "MONEY NOT CONSERVED\n";
  std::cout << s.key_values() << "\n";
  // One failed check is enough for exit code 1, which main() returns to the system.
  return s.stalled || s.stuck || !books_balance ? 1 : 0;
}

}  // namespace kavra::main
