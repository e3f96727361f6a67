// The runtime holds the clock, the loop and everything that lives on it. Starting it anew
// (each test, each run of the app) gives a clean stage, no timers and no transitions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kavra::engine {

struct RuntimeOptions {
  bool virtual_clock = true;
  std::int64_t start_unix_seconds = 1'700'000'000;
  bool seeded_real_clock = false;      // a real clock whose Unix seconds start at the value above
  std::filesystem::path data_dir;      // empty: nothing is stored on disk
  std::filesystem::path resource_dir;  // where the generated assets are
  bool simulator = false;              // the developer's simulator environment
  // Pictures move and blink. Off where nobody watches (a simulation): a transition with a
  // completion lands at its end time, completion and all, with nothing in between; one
  // without lands at once; the turn light does not blink.
  bool animate = true;
};

void runtime_start(const RuntimeOptions& options);
// Ends the run: preferences written, every timer, transition and service ended (the
// network's: every request dropped, its worker joined, libcurl cleaned up).
void runtime_stop();

// A part of the platform that the runtime drives without depending on it, so that what
// does not use it does not link it: the network. `deliver` runs as the runtime pumps or
// advances, before the loop; `stop` as a run starts or stops. Added once, by the service
// at its first use.
struct RuntimeService {
  void (*deliver)() = nullptr;
  void (*stop)() = nullptr;
};
void runtime_add_service(RuntimeService service);
bool runtime_virtual();
const RuntimeOptions& runtime_options();
// Someone looks at the stage (a window, a screenshot, a test). Where nobody does, work that
// only makes pictures may be left out: the rules never read it.
inline bool watched() {
  return runtime_options().animate;
}

// One loop turn each. Virtual clock only: moves time forward by `ms`, running every due
// event at its own time and keeping transitions in step, without sleeping. The preference
// changes of a turn are written at its end.
void advance(std::int64_t ms);
// Real clock: runs what is due now and moves the transitions to now.
void pump();

// Cancels every timer and transition (leaving the table does this).
void cancel_all_timers_and_transitions();

}  // namespace kavra::engine
