#include "engine/transition.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"
#include "engine/loop.h"
#include "engine/pool.h"
#include "engine/runtime.h"

namespace kavra::engine {

struct TransitionState {
  // User-provided, so that value-initialisation does not zero the tween's callback buffer.
  TransitionState() {}
  Obj obj;
  Tween tween;
  std::int64_t start = 0;  // after the delay
  bool begun = false;
  bool done = false;
  EventId end_event;
  float from[8] = {};
  OwnedList<TransitionState>::Link link;  // in its owner's set while it runs
  // Its own reference while it runs, dropped when it ends (unlist): nothing else keeps it.
  std::shared_ptr<TransitionState> self;
  // In the list of all running transitions, which the frames walk and a run's end cancels.
  struct Running {
    OwnedList<Running>::Link link;
    TransitionState* transition = nullptr;
  } running;
};

namespace {

using Field = std::optional<float> Tween::*;
constexpr Field kFields[8] = {&Tween::x,       &Tween::y,     &Tween::rotation, &Tween::x_scale,
                              &Tween::y_scale, &Tween::alpha, &Tween::width,    &Tween::height};

// The transitions running: ending one unlinks it, without a search or a move of another.
OwnedList<TransitionState::Running>& running() {
  static OwnedList<TransitionState::Running> r;
  return r;
}

void enlist(const std::shared_ptr<TransitionState>& s) {
  s->self = s;
  s->running.transition = s.get();
  running().join(s->running);
}

// Out of both lists, and its own reference dropped last, so that it may be freed here
// unless a caller holds it.
void unlist(TransitionState& s) {
  OwnedList<TransitionState>::leave(s);
  OwnedList<TransitionState::Running>::leave(s.running);
  std::shared_ptr<TransitionState> keep = std::move(s.self);
}

// The running transitions, oldest first (the order they step in), held for a walk during
// which a step may end or start others.
void running_oldest_first(std::vector<std::shared_ptr<TransitionState>>& out) {
  out.clear();
  for (auto* r = running().first(); r; r = r->link.next) out.push_back(r->transition->self);
  std::reverse(out.begin(), out.end());
}

float read(const Obj& o, int i) {
  switch (i) {
    case 0:
      return o.x();
    case 1:
      return o.y();
    case 2:
      return o.rotation();
    case 3:
      return o.x_scale();
    case 4:
      return o.y_scale();
    case 5:
      return o.alpha();
    case 6:
      return o.width();
    default:
      return o.height();
  }
}

void write(Obj& o, int i, float v) {
  switch (i) {
    case 0:
      o.set_x(v);
      break;
    case 1:
      o.set_y(v);
      break;
    case 2:
      o.set_rotation(v);
      break;
    case 3:
      o.set_scale(v, o.y_scale());
      break;
    case 4:
      o.set_scale(o.x_scale(), v);
      break;
    case 5:
      o.set_alpha(v);
      break;
    case 6:
      o.set_width(v);
      break;
    default:
      o.set_height(v);
      break;
  }
}

// Only what the tween moves is read: a card's flight moves two of the eight.
void begin(TransitionState& s) {
  s.begun = true;
  for (int i = 0; i < 8; ++i)
    if (s.tween.*kFields[i]) s.from[i] = read(s.obj, i);
}

void apply(TransitionState& s, float f) {
  for (int i = 0; i < 8; ++i) {
    const auto& target = s.tween.*kFields[i];
    if (!target) continue;
    float to = s.tween.delta ? s.from[i] + *target : *target;
    write(s.obj, i, s.from[i] + (to - s.from[i]) * f);
  }
}

// A transition that nobody watches and nothing waits for: the object stands where it goes,
// reached by the very steps of a transition at its end, so the values are the same.
void land(Obj obj, Tween tween) {
  TransitionState s;
  s.obj = obj;
  s.tween = std::move(tween);
  begin(s);
  apply(s, 1.0f);
}

void drop(TransitionState& s) {
  s.done = true;
  if (s.end_event) loop().cancel(s.end_event);
  s.end_event = {};
  unlist(s);
}

}  // namespace

Transition transition_to(Obj obj, Tween tween) {
  if (!runtime_options().animate && !tween.on_complete) {
    if (obj) land(obj, std::move(tween));
    return {};
  }
  auto s = make_pooled<TransitionState>();
  s->obj = obj;
  s->tween = std::move(tween);
  s->tween.time = std::max<std::int64_t>(s->tween.time, 0);
  s->tween.delay = std::max<std::int64_t>(s->tween.delay, 0);
  s->start = now_ms() + s->tween.delay;
  enlist(s);
  std::weak_ptr<TransitionState> weak = s;
  // Start values are read when the delay is over, so that a delayed flight starts from
  // wherever the object stands then.
  if (s->tween.delay == 0) {
    begin(*s);
  } else if (runtime_options().animate) {  // else read at the end, where it is first seen
    loop().schedule_at(s->start, [weak] {
      auto st = weak.lock();
      if (st && !st->done && !st->begun && st->obj) begin(*st);
    });
  }
  s->end_event = loop().schedule_at(s->start + s->tween.time, [weak] {
    auto st = weak.lock();
    if (!st || st->done) return;
    st->end_event = {};
    if (!st->obj) {
      drop(*st);
      return;
    }
    if (!st->begun) begin(*st);
    apply(*st, 1.0f);
    auto done_fn = std::move(st->tween.on_complete);
    drop(*st);
    if (done_fn) done_fn();
  });
  return Transition(s);
}

void Transition::cancel() {
  if (auto s = state_.lock()) drop(*s);
}

bool Transition::active() const {
  auto s = state_.lock();
  return s && !s->done;
}

void TransitionSet::add(const Transition& t) {
  auto s = t.state_.lock();
  if (s && !s->done && !s->link.list) list_.join(*s);
}

void TransitionSet::cancel() {
  while (TransitionState* s = list_.first()) {
    std::shared_ptr<TransitionState> keep = s->self;  // alive until drop() is done with it
    drop(*s);
  }
}

void transition_cancel_all() {
  while (auto* r = running().first()) {
    std::shared_ptr<TransitionState> keep = r->transition->self;
    drop(*keep);
  }
}

void transition_cancel_for(const Obj& obj) {
  std::vector<std::shared_ptr<TransitionState>> all;
  running_oldest_first(all);
  for (auto& s : all)
    if (!s->done && s->obj == obj) drop(*s);
}

std::size_t transitions_alive() {
  return running().size();
}

void transitions_update(std::int64_t now) {
  if (running().size() == 0) return;
  // A transition's step may end or start others; walk a copy, kept to spare allocations.
  static std::vector<std::shared_ptr<TransitionState>> all;
  running_oldest_first(all);
  for (auto& s : all) {
    if (s->done) continue;
    if (!s->obj) {
      drop(*s);
      continue;
    }
    if (now < s->start) continue;
    if (!s->begun) begin(*s);
    float f = s->tween.time > 0 ? static_cast<float>(now - s->start) / s->tween.time : 1.0f;
    apply(*s, std::clamp(f, 0.0f, 1.0f));
  }
  all.clear();
}

}  // namespace kavra::engine
