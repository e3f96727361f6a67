/*
 * Ties timers, transitions and input listeners to one owner, so that one cancel ends them all.
 * Timers, transitions and key handles are recorded for cancel to end. Touch and tap listeners are
 * not: they fall silent through the generation that guard compares.
 */
#include "engine/scope.h"

#include <algorithm>

#include "engine/runtime.h"

namespace kavra::engine {

Scope::Scope() : life_(std::make_shared<Life>()) {}

Scope::~Scope() {
  cancel();
}

Timer Scope::keep(Timer t) {
  timers_.add(t);
  return t;
}

Transition Scope::tween(Obj obj, Tween tw) {
  Transition t = transition_to(std::move(obj), std::move(tw));
  transitions_.add(t);  // one that landed at once is not kept
  return t;
}

Transition Scope::tween_away(Obj obj, Tween tw) {
  if (!watched()) {
    obj.remove();
    return {};
  }
  // The old completion moves into the new one, and obj is captured by copy because the handle
  // itself is moved into tween below.
  tw.on_complete = [obj, shown = std::move(tw.on_complete)]() mutable {
    obj.remove();
    if (shown) shown();
  };
  return tween(std::move(obj), std::move(tw));
}

int Scope::on_key(KeyListener listener) {
  int handle = add_key_listener(guard(std::move(listener)));
  keys_.push_back(handle);
  return handle;
}

void Scope::remove_key(int handle) {
  auto it = std::find(keys_.begin(), keys_.end(), handle);
  // A handle this Scope does not hold, or has already removed, is ignored, so another owner's
  // listener stays.
  if (it == keys_.end()) return;
  keys_.erase(it);
  remove_key_listener(handle);
}

void Scope::on_touch(Obj obj, TouchListener listener) {
  obj.on_touch(guard(std::move(listener)));
}

void Scope::on_tap(Obj obj, TapListener listener) {
  obj.on_tap(guard(std::move(listener)));
}

void Scope::cancel() {
  // A new generation first: whatever runs while the rest is cancelled is already silent.
  ++life_->generation;
  auto keys = std::move(keys_);
  keys_.clear();
  timers_.cancel();
  transitions_.cancel();
  for (int k : keys) remove_key_listener(k);
}

std::size_t Scope::live() const {
  return timers_.size() + transitions_.size() + keys_.size();
}

}  // namespace kavra::engine
