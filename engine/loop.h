// The one event thread. Everything that waits, waits here: timers, transition ends and
// network completions are events due at a clock time, run in due-time order. In tests the
// clock is virtual and advance() jumps from one due event to the next without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavra::engine {

using EventId = std::uint64_t;

class Loop {
 public:
  EventId schedule_at(std::int64_t due_ms, std::function<void()> fn);
  EventId post(std::function<void()> fn);  // as soon as the loop runs next
  void cancel(EventId id);
  bool pending(EventId id) const { return index_.count(id) != 0; }

  // Runs every event due at or before `now`, including those that running events add.
  void run_due(std::int64_t now);
  std::optional<std::int64_t> next_due() const;
  std::size_t size() const { return queue_.size(); }
  void clear();

  // Called after every event batch, so that animations follow the clock (transitions).
  void add_frame_hook(std::function<void(std::int64_t)> hook);
  void run_frame_hooks(std::int64_t now);

 private:
  using Key = std::pair<std::int64_t, EventId>;
  std::map<Key, std::function<void()>> queue_;
  std::unordered_map<EventId, std::int64_t> index_;
  std::vector<std::function<void(std::int64_t)>> hooks_;
  EventId next_id_ = 1;
};

Loop& loop();

}  // namespace kavra::engine
