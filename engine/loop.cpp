#include "engine/loop.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/errors.h"

namespace kavra::engine {

EventId Loop::schedule_at(std::int64_t due_ms, std::function<void()> fn) {
  EventId id{due_ms, next_seq_++};
  heap_.push_back(Entry{id, std::move(fn)});
  std::push_heap(heap_.begin(), heap_.end(), later);
  return id;
}

EventId Loop::post(std::function<void()> fn) {
  return schedule_at(now_ms(), std::move(fn));
}

void Loop::cancel(EventId id) {
  if (id) cancelled_.insert(id.seq);
}

void Loop::drop_cancelled_top() {
  while (!heap_.empty() && !cancelled_.empty() && cancelled_.erase(heap_.front().id.seq)) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    heap_.pop_back();
  }
}

void Loop::run_due(std::int64_t now) {
  while (true) {
    drop_cancelled_top();
    if (heap_.empty() || heap_.front().id.due > now) break;
    std::pop_heap(heap_.begin(), heap_.end(), later);
    auto fn = std::move(heap_.back().fn);
    heap_.pop_back();
    ++events_run_;
    if (!fn) continue;
    try {
      fn();
    } catch (...) {
      report_unhandled_exception();
    }
  }
}

std::optional<std::int64_t> Loop::next_due() {
  drop_cancelled_top();
  if (heap_.empty()) return std::nullopt;
  return heap_.front().id.due;
}

void Loop::clear() {
  heap_.clear();
  cancelled_.clear();
}

void Loop::add_frame_hook(std::function<void(std::int64_t)> hook) {
  hooks_.push_back(std::move(hook));
}

void Loop::run_frame_hooks(std::int64_t now) {
  for (auto& h : hooks_) {
    try {
      h(now);
    } catch (...) {
      report_unhandled_exception();
    }
  }
}

Loop& loop() {
  static Loop instance;
  return instance;
}

}  // namespace kavra::engine
