/*
 * Game time is the wrapped clock's time less all the time spent hidden; kavra_web_visible passes
 * each change to the single PageClock that use_page_clock puts in force.
 */
#include "engine/web/page_clock.h"

#include <emscripten.h>

#include <memory>

#include "engine/log.h"

namespace kavra::engine::sdl {

namespace {
std::unique_ptr<PageClock> g_clock;
}  // namespace

// Hidden at 5000 with 1000 already lost, it reads 4000 throughout; shown at 9000, the total
// becomes 5000 and it still reads 4000, so time never jumps.
std::int64_t PageClock::now_ms() const {
  return (hidden_since_ ? *hidden_since_ : real_.now_ms()) - hidden_total_;
}

void PageClock::set_hidden(bool hidden) {
  if (hidden && !hidden_since_) {
    hidden_since_ = real_.now_ms();
  } else if (!hidden && hidden_since_) {
    std::int64_t away = real_.now_ms() - *hidden_since_;
    hidden_total_ += away;
    hidden_since_.reset();
    llog("Страница снова видна после ", away / 1000, " с: игра продолжается с того же места");
  }
}

void use_page_clock() {
  if (g_clock) return;
  g_clock = std::make_unique<PageClock>(clock());
  set_clock(g_clock.get());
  // A page that starts out hidden has no change to report, so the present state is read once here.
  g_clock->set_hidden(EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0);
}

// The page was hidden or shown (pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void kavra_web_visible(int visible) {
  if (g_clock) g_clock->set_hidden(visible == 0);
}

}  // namespace kavra::engine::sdl
