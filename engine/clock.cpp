/*
 * Gives the loop its time: milliseconds come from the steady clock, so a change of system time
 * cannot disturb timers, while Unix seconds follow the system clock plus an offset.
 */
#include "engine/clock.h"

#include <chrono>

namespace kavra::engine {

VirtualClock::VirtualClock(std::int64_t start_unix_seconds) : start_unix_(start_unix_seconds) {}

namespace {
std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
Clock* g_clock = nullptr;
}  // namespace

RealClock::RealClock() : origin_ns_(steady_ns()) {}

RealClock::RealClock(std::int64_t start_unix_seconds) : origin_ns_(steady_ns()) {
  // A fresh RealClock has no offset and reads plain system time, so the difference makes
  // unix_seconds() start at the chosen value.
  unix_offset_ = start_unix_seconds - RealClock().unix_seconds();
}

std::int64_t RealClock::now_ms() const {
  return (steady_ns() - origin_ns_) / 1'000'000;
}

std::int64_t RealClock::unix_seconds() const {
  return unix_offset_ + std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
}

Clock& clock() {
  static RealClock fallback;
  return g_clock ? *g_clock : fallback;
}

// The pointer is not owned: the clock must outlive its use, and null brings the fallback back.
void set_clock(Clock* c) {
  g_clock = c;
}

}  // namespace kavra::engine
