// What the binary opens on, and the developer's headless simulation.
#pragma once

#include "main/options.h"

namespace kavra::app {

// The shared sounds, loaded once at start.
void load_shared_sounds();
void start_game(const Options& opt);
int run_simulation(const Options& opt);

}  // namespace kavra::app
