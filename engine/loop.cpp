#include "engine/loop.h"

#include "engine/clock.h"

namespace kavra::engine {

EventId Loop::schedule_at(std::int64_t due_ms, std::function<void()> fn) {
  EventId id{due_ms, next_seq_++};
  // Events come mostly in due order, so the end of the queue is the likely place.
  queue_.emplace_hint(queue_.end(), id, std::move(fn));
  return id;
}

EventId Loop::post(std::function<void()> fn) { return schedule_at(now_ms(), std::move(fn)); }

void Loop::cancel(EventId id) {
  if (id) queue_.erase(id);
}

void Loop::run_due(std::int64_t now) {
  while (!queue_.empty()) {
    auto it = queue_.begin();
    if (it->first.due > now) break;
    auto fn = std::move(it->second);
    queue_.erase(it);
    ++events_run_;
    if (fn) fn();
  }
}

std::optional<std::int64_t> Loop::next_due() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.due;
}

void Loop::clear() { queue_.clear(); }

void Loop::add_frame_hook(std::function<void(std::int64_t)> hook) {
  hooks_.push_back(std::move(hook));
}

void Loop::run_frame_hooks(std::int64_t now) {
  for (auto& h : hooks_) h(now);
}

Loop& loop() {
  static Loop instance;
  return instance;
}

}  // namespace kavra::engine
