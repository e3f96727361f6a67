// An owner of time. Whatever waits on the loop on behalf of an object — its timers, its
// transitions and their completions, its key and touch listeners, the completion of a
// network request, the answer of an alert — is started through the Scope that object holds.
// When the Scope is destroyed, or cancel() is called, all of it ends: nothing it started runs
// afterwards, so no callback it holds can reach a dangling `this`.
//
// How to use it (the table, a hand, a round and every shell screen hold one):
//
//   class Screen {
//     engine::Scope scope_;  // declare it last: it ends first, before the members it guards
//     ...
//     scope_.after(2000, [this] { close_caption(); });
//     scope_.tween(card, {.time = 300, .x = 500.0f, .on_complete = [this] { ... }});
//     scope_.on_key([this](const engine::KeyEvent& e) { return handle(e); });
//     scope_.on_tap(button, [this](engine::Obj, const engine::TapEvent&) { return press(); });
//     net::request(req, scope_.guard([this](const net::Response& r) { show(r); }));
//     alert(title, text, buttons, scope_.guard([this](int button) { answer(button); }));
//   };
//
// Rules that hold:
// - cancel() ends everything started so far and leaves the Scope usable for new work; the
//   destructor cancels. Calling either from inside one of the Scope's own callbacks is safe:
//   the running callback finishes, nothing else of the Scope runs.
// - guard(fn) returns a callable that calls fn while the Scope lives and has not been
//   cancelled since guard() was called, and otherwise does nothing (returning a
//   value-initialised result, e.g. false for a listener). A guard may outlive the Scope.
// - A transition whose object is removed ends silently, so its completion may never run:
//   completions only show things. Game state never waits for one; a chain of steps that
//   must go on whatever becomes of the pictures is a Timeline (engine/timeline.h).
// - Touch and tap listeners stay on their objects after cancel(), but do nothing and report
//   the event unhandled, so it goes on to the objects below.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/timer.h"
#include "engine/transition.h"

namespace kavra::engine {

class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // Timers: as timer_after / timer_repeat, owned by this Scope. The handle pauses, resumes
  // and cancels as usual.
  // The callable is kept inside the timer when it is small: a hand starts hundreds of
  // these. Timers, polls and transitions need no guard: the Scope ends them itself.
  template <class F>
  requires std::invocable<F> Timer after(std::int64_t delay_ms, F fn) {
    return every(delay_ms, 1, std::move(fn));
  }
  template <class F>
  requires std::invocable<F, const TimerTick&> Timer every(std::int64_t period_ms, int times,
                                                           F fn) {  // times = 0: without end
    return keep(timer_repeat(period_ms, times, TimerFn(std::move(fn))));
  }
  template <class F>
  requires std::invocable<F> &&(!std::invocable<F, const TimerTick&>)Timer
      every(std::int64_t period_ms, int times, F fn) {
    return every(period_ms, times, [fn = std::move(fn)](const TimerTick&) mutable { fn(); });
  }

  // A poll (as timer_poll): `fn` runs at a tick of the period at which `ready` holds.
  template <class R, class F>
  requires std::invocable<R> Timer poll(std::int64_t period_ms, int times, R ready, F fn) {
    if constexpr (std::invocable<F, const TimerTick&>)
      return keep(timer_poll(period_ms, times, std::move(ready), TimerFn(std::move(fn))));
    else
      return poll(period_ms, times, std::move(ready),
                  [fn = std::move(fn)](const TimerTick&) mutable { fn(); });
  }

  // A transition (as transition_to) whose movement and completion end with this Scope.
  Transition tween(Obj obj, Tween tween);
  // A flight at whose end the object goes (a card swept off the table): removed, then the
  // tween's completion, which may only show something (a sound). Where nobody watches,
  // the object goes at once, without the flight or the completion.
  Transition tween_away(Obj obj, Tween tween);

  // A key listener (as add_key_listener), removed by remove_key or when the Scope ends.
  int on_key(KeyListener listener);
  void remove_key(int handle);

  // Touch and tap listeners on an object, silent once the Scope has ended.
  void on_touch(Obj obj, TouchListener listener);
  void on_tap(Obj obj, TapListener listener);

  template <class F>
  auto guard(F fn) const;

  void cancel();

  // Timers, transitions and key listeners still live (tests and the log).
  std::size_t live() const;

 private:
  friend class Timeline;
  // The generation changes at every cancel(); a guard remembers the one it was made in.
  struct Life {
    std::uint64_t generation = 0;
  };
  Timer keep(Timer t);

  std::shared_ptr<Life> life_;
  TimerSet timers_;
  TransitionSet transitions_;
  std::vector<int> keys_;
};

template <class F>
auto Scope::guard(F fn) const {
  return [ life = std::weak_ptr<Life>(life_), generation = life_->generation, fn = std::move(fn) ](
      auto&&... args) mutable requires std::invocable<F&, decltype(args)...> {
    using Result = decltype(fn(std::forward<decltype(args)>(args)...));
    auto l = life.lock();
    if (!l || l->generation != generation) {
      if constexpr (std::is_void_v<Result>)
        return;
      else
        return Result{};
    }
    return fn(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace kavra::engine
