#include "engine/event_thread.h"

#include <atomic>
#include <thread>

namespace kavra::engine {

namespace {
std::atomic<std::thread::id> g_event_thread{};
}  // namespace

void claim_event_thread() {
  g_event_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool on_event_thread() {
  std::thread::id none{};
  const std::thread::id self = std::this_thread::get_id();
  // The first thread to ask, when none has claimed it yet, becomes the event thread.
  if (g_event_thread.compare_exchange_strong(none, self, std::memory_order_relaxed)) return true;
  return none == self;
}

}  // namespace kavra::engine
