#include "engine/timer.h"

#include <algorithm>
#include <unordered_map>

#include "engine/clock.h"
#include "engine/loop.h"

namespace kavra::engine {

struct TimerState {
  std::uint64_t id = 0;
  std::int64_t period = 0;
  int times = 1;  // 0: without end
  int fired = 0;
  bool paused = false;
  std::int64_t due = 0;
  std::int64_t remaining = 0;  // while paused
  EventId event;
  // Shared so that a firing keeps its callback alive even when the callback cancels the timer.
  std::shared_ptr<TimerFn> fn;
};

namespace {

std::unordered_map<std::uint64_t, std::shared_ptr<TimerState>>& registry() {
  static std::unordered_map<std::uint64_t, std::shared_ptr<TimerState>> r;
  return r;
}
std::uint64_t g_next_timer = 1;

void finish(const std::shared_ptr<TimerState>& s) {
  if (s->event) loop().cancel(s->event);
  s->event = {};
  s->fn = nullptr;
  registry().erase(s->id);
}

void arm(const std::shared_ptr<TimerState>& s, std::int64_t due) {
  s->due = due;
  std::weak_ptr<TimerState> weak = s;
  s->event = loop().schedule_at(due, [weak] {
    auto st = weak.lock();
    if (!st) return;
    st->event = {};
    st->fired++;
    bool last = st->times != 0 && st->fired >= st->times;
    // Re-arm before the callback so that the callback may pause or cancel the next firing.
    if (!last) arm(st, st->due + std::max<std::int64_t>(st->period, 1));
    std::shared_ptr<TimerFn> fn = st->fn;
    int count = st->fired;
    if (last) {
      registry().erase(st->id);
      st->fn = nullptr;
    }
    if (fn && *fn) (*fn)(TimerTick{Timer(st), count});
  });
}

}  // namespace

Timer timer_repeat(std::int64_t period_ms, int times, TimerFn fn) {
  auto s = std::make_shared<TimerState>();
  s->id = g_next_timer++;
  s->period = std::max<std::int64_t>(period_ms, 0);
  s->times = std::max(times, 0);
  s->fn = std::make_shared<TimerFn>(std::move(fn));
  registry().emplace(s->id, s);
  arm(s, now_ms() + s->period);
  return Timer(s);
}

void Timer::cancel() {
  if (auto s = state_) finish(s);
}

void Timer::pause() {
  auto s = state_;
  if (!s || s->paused || !registry().count(s->id)) return;
  s->remaining = std::max<std::int64_t>(s->due - now_ms(), 0);
  if (s->event) loop().cancel(s->event);
  s->event = {};
  s->paused = true;
}

void Timer::resume() {
  auto s = state_;
  if (!s || !s->paused || !registry().count(s->id)) return;
  s->paused = false;
  arm(s, now_ms() + s->remaining);
}

bool Timer::active() const {
  auto s = state_;
  return s && registry().count(s->id) != 0;
}

bool Timer::paused() const {
  auto s = state_;
  return s && s->paused && registry().count(s->id) != 0;
}

int Timer::count() const {
  auto s = state_;
  return s ? s->fired : 0;
}

std::int64_t Timer::remaining_ms() const {
  auto s = state_;
  if (!s) return 0;
  return s->paused ? s->remaining : std::max<std::int64_t>(s->due - now_ms(), 0);
}

void timer_cancel_all() {
  auto all = std::move(registry());
  registry().clear();
  for (auto& [id, s] : all) {
    if (s->event) loop().cancel(s->event);
    s->event = {};
    s->fn = nullptr;
  }
}

std::size_t timers_alive() {
  return registry().size();
}

}  // namespace kavra::engine
