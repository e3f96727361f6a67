#include "engine/timeline.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kavra::engine {

Timeline& Timeline::wait(std::int64_t ms) {
  at_ += std::max<std::int64_t>(ms, 0);
  return *this;
}

Timeline& Timeline::call(InlineFunction<void(), 48> fn) {
  steps_.push_back({at_, std::move(fn)});
  return *this;
}

// The object itself is kept when it is known, rather than a function returning it: most
// chains name their objects, and a function holding one costs an allocation of its own.
Timeline& Timeline::add_tween(Obj obj, std::function<Obj()> find, Tween tw, bool wait_for_it) {
  Scope* scope = scope_;
  std::int64_t length = std::max<std::int64_t>(tw.delay, 0) + std::max<std::int64_t>(tw.time, 0);
  steps_.push_back(
      {at_, [scope, obj = std::move(obj), find = std::move(find), tw = std::move(tw)]() mutable {
         // A step runs once: its tween and completion are handed over, not copied.
         scope->tween(find ? find() : obj, std::move(tw));
       }});
  if (wait_for_it) at_ += length;
  return *this;
}

Timeline& Timeline::tween(Obj obj, Tween tw) {
  return add_tween(std::move(obj), {}, std::move(tw), true);
}
Timeline& Timeline::tween(std::function<Obj()> obj, Tween tw) {
  return add_tween({}, std::move(obj), std::move(tw), true);
}
Timeline& Timeline::also(Obj obj, Tween tw) {
  return add_tween(std::move(obj), {}, std::move(tw), false);
}
Timeline& Timeline::also(std::function<Obj()> obj, Tween tw) {
  return add_tween({}, std::move(obj), std::move(tw), false);
}

// Plays the steps moment by moment. Each moment arms the next one when it has run, so that
// what a step started (a transition's end) comes before the next step of the same moment.
struct Timeline::Player : std::enable_shared_from_this<Timeline::Player> {
  std::vector<Timeline::Step> steps;
  Scope* scope = nullptr;
  std::weak_ptr<Scope::Life> life;
  std::uint64_t generation = 0;

  // Read from the life alone: the Scope itself may be gone.
  bool still() const {
    auto l = life.lock();
    return l && l->generation == generation;
  }

  void play(std::size_t first) {
    std::int64_t at = steps[first].at;
    std::size_t i = first;
    for (; i < steps.size() && steps[i].at == at; ++i) {
      // A step may end the Scope, and with it the object that holds the Scope.
      if (!still()) return;
      if (steps[i].fn) steps[i].fn();
    }
    if (i == steps.size() || !still()) return;
    auto self = shared_from_this();
    scope->after(steps[i].at - at, [self, i] { self->play(i); });
  }
};

void Timeline::start() {
  if (steps_.empty()) return;
  auto player = std::make_shared<Player>();
  player->steps = std::move(steps_);
  steps_.clear();
  player->scope = scope_;
  player->life = scope_->life_;
  player->generation = scope_->life_->generation;
  if (player->steps.front().at == 0)
    player->play(0);
  else
    scope_->after(player->steps.front().at, [player] { player->play(0); });
}

}  // namespace kavra::engine
