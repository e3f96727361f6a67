// Timers on the loop: one-shot, N times, or without end. A paused timer keeps its
// remaining time and count, so a resumed bidding timer fires as if never interrupted.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/inline_function.h"
#include "engine/owned_list.h"

namespace kavra::engine {

struct TimerState;

class Timer {
 public:
  friend class TimerSet;
  Timer() = default;
  explicit Timer(std::shared_ptr<TimerState> s) : state_(std::move(s)) {}

  void cancel();
  void pause();
  void resume();
  bool active() const;  // scheduled or paused, not yet finished or cancelled
  bool paused() const;
  int count() const;  // firings so far
  std::int64_t remaining_ms() const;
  explicit operator bool() const { return active(); }

 private:
  // Handles keep the state readable after the timer ends; its callback is dropped then.
  std::shared_ptr<TimerState> state_;
};

struct TimerTick {
  Timer timer;
  int count = 0;  // 1 for the first firing
};

// Kept inside the timer when it fits (a lambda holding a few pointers and a std::function
// does), so starting a timer costs no allocation of its own.
using TimerFn = InlineFunction<void(const TimerTick&), 64>;

// times = 0 repeats without end.
Timer timer_repeat(std::int64_t period_ms, int times, TimerFn fn);
inline Timer timer_after(std::int64_t delay_ms, TimerFn fn) {
  return timer_repeat(delay_ms, 1, std::move(fn));
}

template <class F>
requires std::invocable<F> &&(!std::invocable<F, const TimerTick&>)Timer
    timer_repeat(std::int64_t period_ms, int times, F fn) {
  return timer_repeat(period_ms, times,
                      TimerFn([fn = std::move(fn)](const TimerTick&) mutable { fn(); }));
}
template <class F>
requires std::invocable<F> &&(!std::invocable<F, const TimerTick&>)Timer
    timer_after(std::int64_t delay_ms, F fn) {
  return timer_repeat(delay_ms, 1, std::move(fn));
}

// A poll: a timer of `times` ticks (0: without end) every period, whose ticks cost nothing
// while `ready` does not hold. `fn` runs at each tick at which `ready` holds, as a repeating
// timer that tested `ready` first would run it. The condition is looked at whenever the
// loop has run what was due, so it must be a plain reading of state.
Timer timer_poll(std::int64_t period_ms, int times, InlineFunction<bool(), 48> ready, TimerFn fn);
template <class R, class F>
requires std::invocable<F> &&(!std::invocable<F, const TimerTick&>)Timer
    timer_poll(std::int64_t period_ms, int times, R ready, F fn) {
  return timer_poll(period_ms, times, InlineFunction<bool(), 48>(std::move(ready)),
                    TimerFn([fn = std::move(fn)](const TimerTick&) mutable { fn(); }));
}

// The timers of one owner (a Scope), ended together. A timer leaves its set by itself when
// it ends, so the set holds only live timers and costs nothing to keep: a hand starts about
// a hundred timers, and a list of handles to sweep cost more than the timers themselves.
class TimerSet {
 public:
  TimerSet() = default;
  ~TimerSet() { cancel(); }
  TimerSet(const TimerSet&) = delete;
  TimerSet& operator=(const TimerSet&) = delete;

  void add(const Timer& t);  // an ended timer, or one already in a set, is left as it is
  void cancel();             // ends every timer in the set
  std::size_t size() const { return list_.size(); }

 private:
  OwnedList<TimerState> list_;
};

void timer_cancel_all();
std::size_t timers_alive();

}  // namespace kavra::engine
