// The event thread: the one thread that runs the loop. The loop, the network's completions
// and the pools belong to it alone; debug builds check every use with an assertion, other
// builds check nothing.
#pragma once

#include <cassert>

namespace kavra::engine {

// The calling thread becomes the event thread; the runtime's start does this. Until then
// the first thread to ask is taken for it.
void claim_event_thread();
bool on_event_thread();

}  // namespace kavra::engine

#define KAVRA_ASSERT_EVENT_THREAD() assert(::kavra::engine::on_event_thread())
