// The one event thread. Everything that waits, waits here: timers, transition ends and
// network completions are events due at a clock time, run in due-time order. In tests the
// clock is virtual and advance() jumps from one due event to the next without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/inline_function.h"

namespace kavra::engine {

// Names a scheduled event: its due time, its place among events due then, and the pool
// slot that holds its callback. Cancelling needs no search.
struct EventId {
  std::int64_t due = 0;
  std::uint64_t seq = 0;
  std::uint32_t slot = 0;
  explicit operator bool() const { return seq != 0; }
  auto operator<=>(const EventId&) const = default;
};

// An event's callback; the lambdas of timers and transitions fit inside it, so scheduling
// one allocates nothing.
using Task = InlineFunction<void(), 48>;

class Loop {
 public:
  EventId schedule_at(std::int64_t due_ms, Task fn);
  EventId post(Task fn);  // as soon as the loop runs next
  // Only for an event that has not run yet: the timers and transitions, which forget an
  // event once it has run, are the callers.
  void cancel(EventId id);

  // Runs every event due at or before `now`, including those that running events add.
  // When none is left, the settle step runs (the polls' look at what the events changed);
  // what it schedules for `now` runs in the same call. `now_is_past`: the loop has been at
  // `now` before and the state has changed since from outside (a tap, a test), so what was
  // due at `now`, a poll's tick included, has had its turn.
  void run_due(std::int64_t now, bool now_is_past = false);
  // Returns whether it did anything that may have scheduled events.
  using Settle = bool (*)(std::int64_t now, bool now_is_past);
  void set_settle(Settle settle) { settle_ = settle; }
  std::optional<std::int64_t> next_due();
  std::size_t size() const { return live_; }
  std::uint64_t events_run() const { return events_run_; }
  void clear();

  // Called after every event batch, so that animations follow the clock (transitions).
  void add_frame_hook(std::function<void(std::int64_t)> hook);
  void run_frame_hooks(std::int64_t now);

 private:
  // Callbacks live in pooled slots; the queue is a binary min-heap of small keys by (due,
  // sequence). A cancelled event frees its slot at once and leaves a stale key, skipped
  // when it comes up (its slot holds another sequence by then) or swept when many pile up.
  struct Key {
    std::int64_t due;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  struct Slot {
    std::uint64_t seq = 0;  // 0: free
    Task fn;
  };
  // A type, not a function pointer, so that the heap's comparisons are inlined.
  struct Later {
    bool operator()(const Key& a, const Key& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  bool stale(const Key& k) const { return slots_[k.slot].seq != k.seq; }
  void free_slot(std::uint32_t slot);
  // Asked before every event: inline, and at once done when no key is stale, as is usual.
  void drop_stale_top() {
    if (stale_ != 0) drop_stale_keys_on_top();
  }
  void drop_stale_keys_on_top();
  std::vector<Key> heap_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
  std::size_t stale_ = 0;  // the stale keys in the heap, exactly
  std::vector<std::function<void(std::int64_t)>> hooks_;
  Settle settle_ = nullptr;
  std::uint64_t next_seq_ = 1;
  std::uint64_t events_run_ = 0;
};

// Inline: the timers, transitions and hooks ask for it at every event.
inline Loop& loop() {
  static Loop instance;
  return instance;
}

}  // namespace kavra::engine
