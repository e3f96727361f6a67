#include "main/table_visit.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/timer.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace kavra::app {

namespace {
std::unique_ptr<mig::Table> g_table;
engine::Timer g_poll;
int g_back_key = 0;
}  // namespace

void vkl_timer_zapuska_igry() {
  engine::sound_play("pereklyu4atel");
  g_table = std::make_unique<mig::Table>();
  g_table->reinicial();
  auto poll = [] {
    if (!g_table || !g_table->get_mozhno_uzhe_povtoryat()) return;
    g_table->set_mozhno_uzhe_povtoryat(false);
    g_table->igra();
  };
  g_poll = engine::timer_repeat(mig::timing::play_poll, 0, poll);
  // The first hand starts now, so the first frame shows it; the poll takes the next ones.
  poll();
  // Until the main menu stands in front of the table, going back from the table leaves the
  // game; the player's balance is the one last stored.
  g_back_key = engine::add_key_listener([](const engine::KeyEvent& e) {
    if (e.name != "back" || !e.down || !g_table) return false;
    leave_table();
    engine::request_exit();
    return true;
  });
}

void leave_table() {
  if (!g_table) return;
  engine::remove_key_listener(g_back_key);
  engine::cancel_all_timers_and_transitions();
  g_table->udalit_vse_avatary_i_stol();
  g_table.reset();
}

mig::Table* current_table() {
  return g_table.get();
}

}  // namespace kavra::app
