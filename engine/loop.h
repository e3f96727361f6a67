// The one event thread. Everything that waits, waits here: timers, transition ends and
// network completions are events due at a clock time, run in due-time order. In tests the
// clock is virtual and advance() jumps from one due event to the next without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kavra::engine {

// Names a scheduled event by its due time and its place among events due then, which is
// also its key in the queue: cancelling needs no index beside the queue.
struct EventId {
  std::int64_t due = 0;
  std::uint64_t seq = 0;
  explicit operator bool() const { return seq != 0; }
  auto operator<=>(const EventId&) const = default;
};

class Loop {
 public:
  EventId schedule_at(std::int64_t due_ms, std::function<void()> fn);
  EventId post(std::function<void()> fn);  // as soon as the loop runs next
  // Only for an event that has not run yet: the timers and transitions, which forget an
  // event once it has run, are the callers.
  void cancel(EventId id);

  // Runs every event due at or before `now`, including those that running events add.
  void run_due(std::int64_t now);
  std::optional<std::int64_t> next_due();
  std::size_t size() const { return heap_.size() - cancelled_.size(); }
  std::uint64_t events_run() const { return events_run_; }
  void clear();

  // Called after every event batch, so that animations follow the clock (transitions).
  void add_frame_hook(std::function<void(std::int64_t)> hook);
  void run_frame_hooks(std::int64_t now);

 private:
  // A binary min-heap by (due, sequence); cancelled events stay in it until they come up
  // and are skipped, which spares a search on every cancel.
  struct Entry {
    EventId id;
    std::function<void()> fn;
  };
  static bool later(const Entry& a, const Entry& b) { return b.id < a.id; }
  void drop_cancelled_top();
  std::vector<Entry> heap_;
  std::unordered_set<std::uint64_t> cancelled_;
  std::vector<std::function<void(std::int64_t)>> hooks_;
  std::uint64_t next_seq_ = 1;
  std::uint64_t events_run_ = 0;
};

Loop& loop();

}  // namespace kavra::engine
