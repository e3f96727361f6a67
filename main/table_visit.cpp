#include "main/table_visit.h"

#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace kavra::app {

namespace {
std::unique_ptr<mig::Table> g_table;
engine::Timer g_poll;
}  // namespace

void vkl_timer_zapuska_igry() {
  engine::sound_play("pereklyu4atel");
  g_table = std::make_unique<mig::Table>();
  g_table->reinicial();
  g_poll = engine::timer_repeat(200, 0, [] {
    if (!g_table || !g_table->get_mozhno_uzhe_povtoryat()) return;
    g_table->set_mozhno_uzhe_povtoryat(false);
    g_table->igra();
  });
}

void leave_table() {
  if (!g_table) return;
  engine::cancel_all_timers_and_transitions();
  g_table->udalit_vse_avatary_i_stol();
  g_table.reset();
}

mig::Table* current_table() { return g_table.get(); }

}  // namespace kavra::app
