// What the binary opens on, and the developer's headless simulation.
#pragma once

#include "main/tools/options.h"

namespace kavra::main {

// The shared sounds, loaded once at start.
void load_shared_sounds();
// Starts into the main menu; stop_game ends the shell before the runtime stops.
void start_game(const Options& opt);
void stop_game();
int run_simulation(const Options& opt);

}  // namespace kavra::main
