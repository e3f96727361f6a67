/*
 * Registers the shared sounds under the keys that screens later pass to sound_play, so loading has
 * to come before the first screen that makes a sound.
 */
#include "main/start.h"

#include <iostream>

#include "engine/audio.h"
#include "main/gallery.h"
#include "main/table_visit.h"

namespace kavra::app {

void load_shared_sounds() {
  engine::sound_load("padeniya_monety", "padenie_monety.wav");
  engine::sound_load("razda4i_kart", "razda4a_karty.wav");
  engine::sound_load("hlopok_kart", "hlopok_kart.wav");
  engine::sound_load("kolokol4ik", "kolokol4ik.wav");
  // Key and file name differ here; StatisticsScreen plays this sound by its key.
  engine::sound_load("pereklyu4atel", "vkl.wav");
  engine::sound_load("perenos_banka", "perenos_banka.wav");
}

void start_game(const Options&) { vkl_timer_zapuska_igry(); }

int run_simulation(const Options&) {
  std::cerr << "kavra: the simulator is not built yet\n";
  return 3;
}

}  // namespace kavra::app
