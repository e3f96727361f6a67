#include "engine/errors.h"

#include <exception>

#include "engine/log.h"

namespace kavra::engine {

namespace {
UnhandledErrorListener& listener() {
  static UnhandledErrorListener l;
  return l;
}
}  // namespace

void set_unhandled_error_listener(UnhandledErrorListener l) {
  listener() = std::move(l);
}

void report_unhandled_exception() noexcept {
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  try {
    if (listener())
      listener()(message);
    else
      llog("Необработанное исключение: ", message);
  } catch (...) {
    // A handler that fails itself has nobody left to tell.
  }
}

}  // namespace kavra::engine
