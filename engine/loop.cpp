#include "engine/loop.h"

#include "engine/clock.h"

namespace kavra::engine {

EventId Loop::schedule_at(std::int64_t due_ms, std::function<void()> fn) {
  EventId id = next_id_++;
  queue_.emplace(Key{due_ms, id}, std::move(fn));
  index_.emplace(id, due_ms);
  return id;
}

EventId Loop::post(std::function<void()> fn) { return schedule_at(now_ms(), std::move(fn)); }

void Loop::cancel(EventId id) {
  auto it = index_.find(id);
  if (it == index_.end()) return;
  queue_.erase(Key{it->second, id});
  index_.erase(it);
}

void Loop::run_due(std::int64_t now) {
  while (!queue_.empty()) {
    auto it = queue_.begin();
    if (it->first.first > now) break;
    auto fn = std::move(it->second);
    index_.erase(it->first.second);
    queue_.erase(it);
    if (fn) fn();
  }
}

std::optional<std::int64_t> Loop::next_due() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.first;
}

void Loop::clear() {
  queue_.clear();
  index_.clear();
}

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
