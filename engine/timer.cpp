#include "engine/timer.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"
#include "engine/loop.h"

namespace kavra::engine {

struct TimerState {
  std::ptrdiff_t index = -1;  // in the registry while scheduled or paused, else -1
  std::int64_t period = 0;
  int times = 1;  // 0: without end
  int fired = 0;
  bool paused = false;
  bool firing = false;  // its callback runs now: it stays until the call returns
  std::int64_t due = 0;
  std::int64_t remaining = 0;  // while paused
  EventId event;
  TimerFn fn;
};

namespace {

// The timers alive, each knowing its place, so that ending one is a swap and a pop.
std::vector<std::shared_ptr<TimerState>>& registry() {
  static std::vector<std::shared_ptr<TimerState>> r;
  return r;
}

void enlist(const std::shared_ptr<TimerState>& s) {
  s->index = static_cast<std::ptrdiff_t>(registry().size());
  registry().push_back(s);
}

void unlist(TimerState& s) {
  auto& r = registry();
  if (s.index < 0 || static_cast<std::size_t>(s.index) >= r.size()) return;
  std::ptrdiff_t at = s.index;
  s.index = -1;
  std::shared_ptr<TimerState> keep = std::move(r[static_cast<std::size_t>(at)]);
  if (static_cast<std::size_t>(at) + 1 != r.size()) {
    r[static_cast<std::size_t>(at)] = std::move(r.back());
    r[static_cast<std::size_t>(at)]->index = at;
  }
  r.pop_back();
}

void drop_callback(TimerState& s) {
  if (!s.firing) s.fn = nullptr;
}

void finish(const std::shared_ptr<TimerState>& s) {
  if (s->event) loop().cancel(s->event);
  s->event = {};
  drop_callback(*s);
  unlist(*s);
}

void arm(const std::shared_ptr<TimerState>& s, std::int64_t due);

void fire(const std::weak_ptr<TimerState>& weak) {
  auto st = weak.lock();
  if (!st) return;
  st->event = {};
  st->fired++;
  bool last = st->times != 0 && st->fired >= st->times;
  // Re-arm before the callback so that the callback may pause or cancel the next firing.
  if (!last) arm(st, st->due + std::max<std::int64_t>(st->period, 1));
  if (last) unlist(*st);
  // The callback may cancel the timer that holds it; it is dropped once the call returns.
  bool nested = st->firing;
  st->firing = true;
  st->fn(TimerTick{Timer(st), st->fired});
  st->firing = nested;
  if (st->index < 0) drop_callback(*st);
}

void arm(const std::shared_ptr<TimerState>& s, std::int64_t due) {
  s->due = due;
  s->event = loop().schedule_at(due, [weak = std::weak_ptr<TimerState>(s)] { fire(weak); });
}

}  // namespace

Timer timer_repeat(std::int64_t period_ms, int times, TimerFn fn) {
  auto s = std::make_shared<TimerState>();
  s->period = std::max<std::int64_t>(period_ms, 0);
  s->times = std::max(times, 0);
  s->fn = std::move(fn);
  enlist(s);
  arm(s, now_ms() + s->period);
  return Timer(s);
}

void Timer::cancel() {
  if (auto s = state_) finish(s);
}

void Timer::pause() {
  auto s = state_;
  if (!s || s->paused || s->index < 0) return;
  s->remaining = std::max<std::int64_t>(s->due - now_ms(), 0);
  if (s->event) loop().cancel(s->event);
  s->event = {};
  s->paused = true;
}

void Timer::resume() {
  auto s = state_;
  if (!s || !s->paused || s->index < 0) return;
  s->paused = false;
  arm(s, now_ms() + s->remaining);
}

bool Timer::active() const {
  return state_ && state_->index >= 0;
}

bool Timer::paused() const {
  return state_ && state_->paused && state_->index >= 0;
}

int Timer::count() const {
  return state_ ? state_->fired : 0;
}

std::int64_t Timer::remaining_ms() const {
  auto s = state_;
  if (!s) return 0;
  return s->paused ? s->remaining : std::max<std::int64_t>(s->due - now_ms(), 0);
}

void timer_cancel_all() {
  auto all = std::move(registry());
  registry().clear();
  for (auto& s : all) {
    s->index = -1;
    if (s->event) loop().cancel(s->event);
    s->event = {};
    drop_callback(*s);
  }
}

std::size_t timers_alive() {
  return registry().size();
}

}  // namespace kavra::engine
