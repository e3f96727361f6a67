/*
 * Starts, steps and stops a run over process-wide state: the options, the clock and the registered
 * services. runtime_start ends what the previous run left before it installs a clock; from then on
 * advance moves a virtual clock, while pump works at the current time. Both take a turn in the
 * same order: service deliveries, due loop events, frame hooks, then the preference write.
 */
#include "engine/runtime.h"

#include <vector>

#include "engine/atlas.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/event_thread.h"
#include "engine/input.h"
#include "engine/loop.h"
#include "engine/prefs.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "engine/widgets/internal.h"

namespace kavra::engine {

namespace {
RuntimeOptions g_options;
std::unique_ptr<VirtualClock> g_virtual;
std::unique_ptr<RealClock> g_real;
bool g_hooked = false;
std::vector<RuntimeService> g_services;

void deliver_services() {
  for (const RuntimeService& s : g_services)
    if (s.deliver) s.deliver();
}
void stop_services() {
  for (const RuntimeService& s : g_services)
    if (s.stop) s.stop();
}
}  // namespace

void runtime_add_service(RuntimeService service) {
  g_services.push_back(service);
}

void runtime_start(const RuntimeOptions& options) {
  claim_event_thread();
  cancel_all_timers_and_transitions();
  stop_services();
  loop().clear();
  reset_stage();
  reset_input();
  widget_detail::forget_notices();
  widget_detail::forget_switch_signs();
  widget_detail::forget_scene_overlays();
  audio_reset_counts();
  g_options = options;
  if (options.virtual_clock) {
    g_virtual = std::make_unique<VirtualClock>(options.start_unix_seconds);
    set_clock(g_virtual.get());
  } else {
    g_real = options.seeded_real_clock ? std::make_unique<RealClock>(options.start_unix_seconds)
                                       : std::make_unique<RealClock>();
    set_clock(g_real.get());
  }
  atlas_set_resource_dir(options.resource_dir);
  // Added at the first start only; the hook reads g_options at each frame, so a later start's
  // animate setting reaches it without a second hook.
  if (!g_hooked) {
    loop().add_frame_hook([](std::int64_t now) {
      if (g_options.animate) transitions_update(now);
    });
    g_hooked = true;
  }
}

void runtime_stop() {
  prefs_flush();
  cancel_all_timers_and_transitions();
  stop_services();
  loop().clear();
  reset_stage();
  reset_input();
  widget_detail::forget_scene_overlays();
  set_clock(nullptr);
}

bool runtime_virtual() {
  // g_virtual stays set after a later start on a real clock, so the clock in use must also be that
  // very object.
  return g_virtual && &clock() == g_virtual.get();
}
const RuntimeOptions& runtime_options() {
  return g_options;
}

void advance(std::int64_t ms) {
  if (!runtime_virtual()) return;
  deliver_services();
  std::int64_t end = g_virtual->now_ms() + std::max<std::int64_t>(ms, 0);
  // What changed since the last step (a tap, a test's own call) is looked at by the polls
  // before the clock moves on.
  loop().run_due(g_virtual->now_ms(), true);
  while (true) {
    auto due = loop().next_due();
    // From 1000 with ms = 50, an event due at 1020 runs with the clock at 1020 and one due at 1060
    // waits. next_due is asked again each turn, so events added by callbacks run too if due by the
    // end.
    if (!due || *due > end) break;
    if (*due > g_virtual->now_ms()) g_virtual->set_ms(*due);
    loop().run_due(g_virtual->now_ms());
    loop().run_frame_hooks(g_virtual->now_ms());
  }
  g_virtual->set_ms(end);
  loop().run_frame_hooks(end);
  prefs_flush();
}

void pump() {
  deliver_services();
  std::int64_t now = now_ms();
  loop().run_due(now);
  loop().run_frame_hooks(now);
  prefs_flush();
}

void cancel_all_timers_and_transitions() {
  timer_cancel_all();
  transition_cancel_all();
}

}  // namespace kavra::engine
