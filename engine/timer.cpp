#include "engine/timer.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"
#include "engine/loop.h"
#include "engine/pool.h"

namespace kavra::engine {

struct TimerState {
  // User-provided: make_pooled value-initialises, which would zero the callbacks' buffers
  // before the members' own initialisers run.
  TimerState() {}
  // Its own reference while it is alive (scheduled or paused), so that nothing else has to
  // keep it: dropped when it ends, in one place (unlist).
  std::shared_ptr<TimerState> self;
  bool alive() const { return self != nullptr; }
  std::int64_t period = 0;
  int times = 1;  // 0: without end
  int fired = 0;
  bool paused = false;
  bool firing = false;  // its callback runs now: it stays until the call returns
  std::int64_t due = 0;
  std::int64_t remaining = 0;  // while paused
  EventId event;
  TimerFn fn;
  // Polls only: ticks come at start + k * period; none is scheduled until `ready` holds.
  InlineFunction<bool(), 48> ready;
  std::int64_t start = 0;
  int last_tick = 0;
  OwnedList<TimerState>::Link link;  // in its owner's set while it is alive
  // In the list of all live timers, which cancels them all at a run's end.
  struct Live {
    OwnedList<Live>::Link link;
    TimerState* timer = nullptr;
  } live;
};

namespace {

// The timers alive: ending one unlinks it, without a search or a move of another.
OwnedList<TimerState::Live>& registry() {
  static OwnedList<TimerState::Live> r;
  return r;
}

// The polls whose condition is looked at when the loop settles.
std::vector<TimerState*>& watching() {
  static std::vector<TimerState*> w;
  return w;
}

void stop_watching(TimerState& s) {
  if (!s.ready) return;
  auto& w = watching();
  auto it = std::find(w.begin(), w.end(), &s);
  if (it != w.end()) w.erase(it);
}

void enlist(const std::shared_ptr<TimerState>& s) {
  s->self = s;
  s->live.timer = s.get();
  registry().join(s->live);
}

// The timer's end: out of every list, and its own reference dropped last, so that it may
// be freed here unless a caller holds it.
void unlist(TimerState& s) {
  if (!s.alive()) return;
  stop_watching(s);
  OwnedList<TimerState>::leave(s);
  OwnedList<TimerState::Live>::leave(s.live);
  std::shared_ptr<TimerState> keep = std::move(s.self);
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

// The first tick of a poll at or after `now` that comes after the last one it answered.
int poll_tick_from(const TimerState& s, std::int64_t now) {
  std::int64_t period = std::max<std::int64_t>(s.period, 1);
  std::int64_t k = (now - s.start + period - 1) / period;
  return static_cast<int>(std::max<std::int64_t>(k, s.last_tick + 1));
}

std::int64_t poll_tick_time(const TimerState& s, int k) {
  return s.start + static_cast<std::int64_t>(k) * std::max<std::int64_t>(s.period, 1);
}

void answer_poll(const std::shared_ptr<TimerState>& st, int k) {
  st->last_tick = k;
  st->fired = k;
  if (st->times != 0 && k >= st->times) unlist(*st);
  bool nested = st->firing;
  st->firing = true;
  st->fn(TimerTick{Timer(st), k});
  st->firing = nested;
  if (!st->alive()) drop_callback(*st);
}

// A scheduled firing always belongs to a timer in the registry: ending a timer in any way
// cancels its firing first. The registry's own reference keeps the timer alive while its
// callback runs, even when the callback cancels it.
void fire(TimerState* raw) {
  if (!raw->alive()) return;
  std::shared_ptr<TimerState> st = raw->self;
  st->event = {};
  if (st->ready) {
    // Armed when the condition held at the end of a step; it may no longer hold.
    if (st->ready()) answer_poll(st, poll_tick_from(*st, now_ms()));
    return;
  }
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
  if (!st->alive()) drop_callback(*st);
}

void arm(const std::shared_ptr<TimerState>& s, std::int64_t due) {
  s->due = due;
  s->event = loop().schedule_at(due, [raw = s.get()] { fire(raw); });
}

// The loop has run everything due now: each waiting poll whose condition holds answers at
// its next tick, at once when that tick is now. A poll past its last tick ends.
bool settle_polls(std::int64_t now, bool now_is_past) {
  bool answered = false;
  auto& w = watching();
  std::size_t i = 0;
  while (i < w.size()) {
    TimerState* raw = w[i];
    if (!raw->alive() || raw->paused || raw->event) {
      ++i;
      continue;
    }
    std::int64_t from = now_is_past ? now + 1 : now;
    // Past its last tick, told without a division: the loop settles after every step.
    bool expired = raw->times != 0 &&
                   (from > poll_tick_time(*raw, raw->times) || raw->last_tick >= raw->times);
    if (!expired && !raw->ready()) {
      ++i;
      continue;
    }
    std::shared_ptr<TimerState> st = raw->self;
    if (expired) {
      finish(st);  // leaves the list: the next poll is at i now
      continue;
    }
    int k = poll_tick_from(*st, from);
    std::int64_t at = poll_tick_time(*st, k);
    if (at != now) {
      arm(st, at);
      ++i;
      continue;
    }
    answer_poll(st, k);
    answered = true;
    // The answer may have started or ended polls: look again from the start. A poll that
    // has answered this tick waits for its next one, so this ends.
    i = 0;
  }
  return answered;
}

}  // namespace

Timer timer_poll(std::int64_t period_ms, int times, InlineFunction<bool(), 48> ready, TimerFn fn) {
  auto s = make_pooled<TimerState>();
  s->period = std::max<std::int64_t>(period_ms, 1);
  s->times = std::max(times, 0);
  s->fn = std::move(fn);
  s->ready = ready ? std::move(ready) : InlineFunction<bool(), 48>([] { return true; });
  s->start = now_ms();
  enlist(s);
  watching().push_back(s.get());
  loop().set_settle(&settle_polls);
  return Timer(s);
}

Timer timer_repeat(std::int64_t period_ms, int times, TimerFn fn) {
  auto s = make_pooled<TimerState>();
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
  if (!s || s->paused || !s->alive()) return;
  s->remaining = std::max<std::int64_t>(s->due - now_ms(), 0);
  if (s->event) loop().cancel(s->event);
  s->event = {};
  s->paused = true;
}

void Timer::resume() {
  auto s = state_;
  if (!s || !s->paused || !s->alive()) return;
  s->paused = false;
  if (s->ready) return;  // a poll waits for its condition again
  arm(s, now_ms() + s->remaining);
}

bool Timer::active() const {
  return state_ && state_->alive();
}

bool Timer::paused() const {
  return state_ && state_->paused && state_->alive();
}

int Timer::count() const {
  return state_ ? state_->fired : 0;
}

std::int64_t Timer::remaining_ms() const {
  auto s = state_;
  if (!s) return 0;
  return s->paused ? s->remaining : std::max<std::int64_t>(s->due - now_ms(), 0);
}

void TimerSet::add(const Timer& t) {
  TimerState* s = t.state_.get();
  if (s && s->alive() && !s->link.list) list_.join(*s);
}

void TimerSet::cancel() {
  // Ending a timer takes it out of the set: the first one is always the next to end.
  while (TimerState* s = list_.first()) {
    if (!s->alive()) {
      OwnedList<TimerState>::leave(*s);  // cannot happen: it left when it ended
      continue;
    }
    std::shared_ptr<TimerState> keep = s->self;  // alive until finish() is done with it
    finish(keep);
  }
}

void timer_cancel_all() {
  watching().clear();
  while (TimerState::Live* live = registry().first()) {
    std::shared_ptr<TimerState> s = live->timer->self;
    if (s->event) loop().cancel(s->event);
    s->event = {};
    unlist(*s);
    drop_callback(*s);
  }
}

std::size_t timers_alive() {
  return registry().size();
}

}  // namespace kavra::engine
