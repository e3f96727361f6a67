/*
 * Small bridges between the game and the page's script: most calls go out through EM_ASM, and two
 * exported functions bring the page's answers back. A file choice starts in the chooser that
 * offer_page_chooser sets and ends, some time later, in kavra_web_picked. The hooks on Module and
 * the page's elements are looked up before use, so a page without them simply does nothing.
 */
#include "engine/web/page.h"

#include <emscripten.h>

#include <filesystem>
#include <optional>

#include "engine/log.h"
#include "engine/photo_picker.h"

namespace kavra::engine::sdl {

PageSize page_size() {
  // A side reported as 0 becomes 1280 or 720, so callers can divide by either.
  return {EM_ASM_INT({ return window.innerWidth || 1280; }),
          EM_ASM_INT({ return window.innerHeight || 720; })};
}

// The log gets the line even when the page has no box for it. The timer compares texts before
// hiding, so a different line shown within the five seconds stays up.
void page_says(const std::string& line, bool passing) {
  llog("Страница: ", line);
  // clang-format off
  EM_ASM({
    var box = document.getElementById('kavra-says');
    if (!box) return;
    var text = UTF8ToString($0);
    box.textContent = text;
    box.style.display = 'block';
    if ($1) setTimeout(function () { if (box.textContent === text) box.style.display = 'none'; }, 5000);
  }, line.c_str(), passing ? 1 : 0);
  // clang-format on
}

void page_painted() {
  EM_ASM({
    window.kavraPainted = performance.now();
    var loading = document.getElementById('kavra-loading');
    if (loading) loading.style.display = 'none';
  });
}

void page_rests(bool resting) {
  EM_ASM({ Module.kavraResting = $0 ? true : false; }, resting ? 1 : 0);
}

void wake_page() {
  EM_ASM({
    if (Module.kavraWake) Module.kavraWake();
  });
}

void offer_page_chooser() {
  set_system_chooser(SystemChooser{
      [](const PickTexts&) {
        // Nonzero means the chooser opened and the answer is still to come; zero, or no hook, is
        // logged and refused with false.
        if (EM_ASM_INT({ return Module.kavraPick ? Module.kavraPick() : 0; }) != 0) return true;
        llog("Выбор файла: страница не открыла окно выбора");
        return false;
      },
      // The browser's chooser cannot be closed from the page; its late answer is dropped.
      [] {
        EM_ASM({
          if (Module.kavraPickClosed) Module.kavraPickClosed();
        });
      }});
}

}  // namespace kavra::engine::sdl

// The page's answers, called from pre.js by name.
extern "C" {

// A null or empty path is an answer too: deliver_pick then gets an empty optional, so the end of
// the choice is still told.
EMSCRIPTEN_KEEPALIVE void kavra_web_picked(const char* path) {
  std::optional<std::filesystem::path> picked;
  if (path && *path)
    picked = std::filesystem::path(path);
  else
    kavra::engine::llog("Выбор файла: картинки нет (выбор отменён или окно не открылось)");
  // Delivered before the wake, because the turn it starts is the one that should find the result.
  kavra::engine::deliver_pick(std::move(picked));
  kavra::engine::sdl::wake_page();
}

EMSCRIPTEN_KEEPALIVE void kavra_web_dropped(const char* path) {
  if (path && *path) kavra::engine::deliver_dropped_file(path);
  kavra::engine::sdl::wake_page();
}
}
