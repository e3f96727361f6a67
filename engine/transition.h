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
#include "engine/owned_list.h"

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
  friend class TransitionSet;
  Transition() = default;
  explicit Transition(std::weak_ptr<TransitionState> s) : state_(std::move(s)) {}
  void cancel();
  bool active() const;

 private:
  std::weak_ptr<TransitionState> state_;
};

// The transitions of one owner (a Scope), ended together; like TimerSet, a transition
// leaves its set by itself when it ends.
class TransitionSet {
 public:
  TransitionSet() = default;
  ~TransitionSet() { cancel(); }
  TransitionSet(const TransitionSet&) = delete;
  TransitionSet& operator=(const TransitionSet&) = delete;

  void add(const Transition& t);  // an ended one, or one already in a set, is left alone
  void cancel();
  std::size_t size() const { return list_.size(); }

 private:
  OwnedList<TransitionState> list_;
};

Transition transition_to(Obj obj, Tween tween);
void transition_cancel_all();
void transition_cancel_for(const Obj& obj);
std::size_t transitions_alive();

// Moves every running transition to the clock time `now` (the loop runs this after events).
void transitions_update(std::int64_t now);

}  // namespace kavra::engine
