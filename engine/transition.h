// Transitions of display objects towards target values over time, linear in time, so that
// a flight covers equal distances in equal times and lands exactly when its time is up. A
// transition whose object is removed ends silently.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/display.h"
#include "engine/inline_function.h"

namespace kavra::engine {

struct Tween {
  std::int64_t time = 500;
  std::int64_t delay = 0;
  std::optional<float> x, y, rotation, x_scale, y_scale, alpha, width, height;
  // "delta" transitions add to the value at start instead of aiming at a value.
  bool delta = false;
  // Kept inside the tween when small, so that starting one allocates nothing of its own.
  InlineFunction<void(), 64> on_complete;
};

struct TransitionState;

class Transition {
 public:
  Transition() = default;
  explicit Transition(std::weak_ptr<TransitionState> s) : state_(std::move(s)) {}
  void cancel();
  bool active() const;

 private:
  std::weak_ptr<TransitionState> state_;
};

Transition transition_to(Obj obj, Tween tween);
void transition_cancel_all();
void transition_cancel_for(const Obj& obj);
std::size_t transitions_alive();

// Moves every running transition to the clock time `now` (the loop runs this after events).
void transitions_update(std::int64_t now);

}  // namespace kavra::engine
