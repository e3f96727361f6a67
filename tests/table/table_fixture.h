// A table visit on the virtual clock, started from stored preferences as the player's
// Play would start it, with the simulator environment so the first hand is an ordinary one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dll/rand.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace kavra::testing {

class TableTest : public ::testing::Test {
 protected:
  void start(bool blind, int table_size = 6, std::int64_t unix = 1'700'000'000,
             bool simulator = true, bool watched = true) {
    engine::RuntimeOptions o;
    o.start_unix_seconds = unix;
    o.simulator = simulator;
    o.animate = watched;
    o.data_dir = data_dir;
#ifdef KAVRA_ASSET_DIR
    o.resource_dir = KAVRA_ASSET_DIR;
#endif
    engine::runtime_start(o);
    engine::prefs_close();
    engine::pref_set("S4_I1", "5000");
    engine::pref_set("MAX_KOL_IGR", std::to_string(table_size));
    engine::pref_set("MIN_ST", "0");
    engine::pref_set("ST_VS", blind ? "1" : "0");
    engine::pref_set("UI_LANG", "0");
    table = std::make_unique<mig::Table>();
    table->reinicial();
  }
  void play_hand() {
    table->set_mozhno_uzhe_povtoryat(false);
    table->igra();
  }
  void TearDown() override {
    engine::cancel_all_timers_and_transitions();
    if (table) table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_stop();
    for (const char* k : {"S4_I1", "MAX_KOL_IGR", "MIN_ST", "ST_VS", "UI_LANG", "RU_KART", "KSI"})
      engine::pref_remove(k);
  }
  std::unique_ptr<mig::Table> table;
  std::filesystem::path data_dir;  // empty: nothing stored, as in a fresh offline install
};

}  // namespace kavra::testing
