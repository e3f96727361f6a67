// The last resort for exceptions: one that escapes a loop event (a timer, a transition's
// completion, a network completion) or an input listener ends here instead of ending the
// app. The game's handler hears its message, and the loop goes on with the next event.
#pragma once

#include <functional>
#include <string>

namespace kavra::engine {

using UnhandledErrorListener = std::function<void(const std::string& message)>;
// An empty listener puts back the default, which only logs.
void set_unhandled_error_listener(UnhandledErrorListener listener);

// For catch blocks: passes the exception being handled on to the listener; its message is
// what() of a std::exception and empty for anything else.
void report_unhandled_exception() noexcept;

}  // namespace kavra::engine
