#include "engine/scope.h"

#include <algorithm>

namespace kavra::engine {

namespace {

// Ended timers and transitions are dropped from the lists now and then rather than at
// every start: a hand starts hundreds of them.
constexpr std::size_t kPruneAt = 64;

}  // namespace

Scope::Scope() : life_(std::make_shared<Life>()) {}

Scope::~Scope() {
  cancel();
}

bool Scope::still(const std::weak_ptr<Life>& life, std::uint64_t generation) const {
  auto l = life.lock();
  return l && l->generation == generation;
}

void Scope::prune() {
  if (timers_.size() >= kPruneAt)
    std::erase_if(timers_, [](const Timer& t) { return !t.active(); });
  if (transitions_.size() >= kPruneAt)
    std::erase_if(transitions_, [](const Transition& t) { return !t.active(); });
}

Timer Scope::keep(Timer t) {
  prune();
  timers_.push_back(t);
  return t;
}

Transition Scope::tween(Obj obj, Tween tw) {
  Transition t = transition_to(std::move(obj), std::move(tw));
  if (!t.active()) return t;  // landed at once: nothing left to end
  prune();
  transitions_.push_back(t);
  return t;
}

int Scope::on_key(KeyListener listener) {
  int handle = add_key_listener(guard(std::move(listener)));
  keys_.push_back(handle);
  return handle;
}

void Scope::remove_key(int handle) {
  auto it = std::find(keys_.begin(), keys_.end(), handle);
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
  auto timers = std::move(timers_);
  auto transitions = std::move(transitions_);
  auto keys = std::move(keys_);
  timers_.clear();
  transitions_.clear();
  keys_.clear();
  for (auto& t : timers) t.cancel();
  for (auto& t : transitions) t.cancel();
  for (int k : keys) remove_key_listener(k);
}

std::size_t Scope::live() const {
  auto timers = std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t.active(); });
  auto transitions =
      std::count_if(transitions_.begin(), transitions_.end(), [](auto& t) { return t.active(); });
  return static_cast<std::size_t>(timers + transitions) + keys_.size();
}

}  // namespace kavra::engine
