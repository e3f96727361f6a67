/*
 * Runs scheduled callbacks in order of due time, and those due together in the order they were
 * scheduled. schedule_at puts a callback in a slot and a key in the heap, and the two belong
 * together only while their sequence numbers match; cancel and run_due end that match by freeing
 * the slot.
 */
#include "engine/loop.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/errors.h"
#include "engine/event_thread.h"

namespace kavra::engine {

namespace {

// Stale keys are swept out of the queue once they outnumber the live ones past this.
constexpr std::size_t kSweepAt = 64;

}  // namespace

EventId Loop::schedule_at(std::int64_t due_ms, Task fn) {
  KAVRA_ASSERT_EVENT_THREAD();
  std::uint32_t slot = 0;
  if (free_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  EventId id{due_ms, next_seq_++, slot};
  slots_[slot].seq = id.seq;
  slots_[slot].fn = std::move(fn);
  heap_.push_back(Key{id.due, id.seq, slot});
  // Later puts the earliest key at the front: (due 40, seq 12) runs before (50, 7), and that
  // before (50, 9).
  std::push_heap(heap_.begin(), heap_.end(), Later{});
  ++live_;
  return id;
}

EventId Loop::post(Task fn) {
  KAVRA_ASSERT_EVENT_THREAD();
  return schedule_at(now_ms(), std::move(fn));
}

void Loop::free_slot(std::uint32_t slot) {
  slots_[slot].seq = 0;
  free_.push_back(slot);
  --live_;
}

void Loop::cancel(EventId id) {
  KAVRA_ASSERT_EVENT_THREAD();
  // An id whose event has run or was cancelled no longer matches and is ignored.
  if (!id || id.slot >= slots_.size() || slots_[id.slot].seq != id.seq) return;
  Task gone = std::move(slots_[id.slot].fn);  // destroyed after the slot is consistent
  free_slot(id.slot);
  ++stale_;
  // With 10 live events the sweep comes at the 65th stale key, with 100 at the 101st; erasing
  // breaks the heap order, so it is rebuilt.
  if (stale_ > kSweepAt && stale_ > live_) {
    std::erase_if(heap_, [this](const Key& k) { return stale(k); });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
    stale_ = 0;
  }
}

void Loop::drop_stale_keys_on_top() {
  while (!heap_.empty() && stale(heap_.front())) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (stale_ > 0) --stale_;
  }
}

void Loop::run_due(std::int64_t now, bool now_is_past) {
  KAVRA_ASSERT_EVENT_THREAD();
  while (true) {
    drop_stale_top();
    if (heap_.empty() || heap_.front().due > now) {
      // Settling may add events due by now, so the heap is looked at again until settle_ returns
      // false.
      if (settle_ && settle_(now, now_is_past)) continue;
      break;
    }
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    std::uint32_t slot = heap_.back().slot;
    heap_.pop_back();
    // Taken out first: the callback may schedule, cancel or clear freely.
    Task fn = std::move(slots_[slot].fn);
    free_slot(slot);
    ++events_run_;
    try {
      fn();
    } catch (...) {
      report_unhandled_exception();
    }
  }
}

std::optional<std::int64_t> Loop::next_due() {
  drop_stale_top();
  if (heap_.empty()) return std::nullopt;
  return heap_.front().due;
}

// next_seq_ keeps counting, so an id from before cannot match an event added later; the hooks and
// the settle step stay.
void Loop::clear() {
  heap_.clear();
  slots_.clear();
  free_.clear();
  live_ = 0;
  stale_ = 0;
}

void Loop::add_frame_hook(std::function<void(std::int64_t)> hook) {
  KAVRA_ASSERT_EVENT_THREAD();
  hooks_.push_back(std::move(hook));
}

void Loop::run_frame_hooks(std::int64_t now) {
  KAVRA_ASSERT_EVENT_THREAD();
  for (auto& h : hooks_) {
    try {
      h(now);
    } catch (...) {
      report_unhandled_exception();
    }
  }
}

}  // namespace kavra::engine
