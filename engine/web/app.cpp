// The page around the scene: the canvas fills the page at any size and shows the canvas
// centred over all of it (the same letterbox-and-bleed drawing as the desktop window),
// mouse and fingers are touches, M mutes; F11 or Alt+Enter is the page's own (pre.js). The
// browser owns the loop: each turn runs from emscripten_set_main_loop, waits with a
// time-out while nothing moves and a frame at a time while something does.
#include "engine/sdl/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/photo_picker.h"
#include "engine/runtime.h"
#include "engine/scope.h"
#include "engine/sdl/desktop_settings.h"
#include "engine/sdl/events.h"
#include "engine/sdl/renderer.h"
#include "engine/system.h"
#include "engine/transition.h"
#include "engine/web/page.h"
#include "engine/web/storage.h"

extern "C" void kavra_web_keep();

namespace kavra::engine::sdl {

namespace {

// What one page holds for the whole run: the browser calls turn() until the page closes.
struct Page {
  SDL_Window* win = nullptr;
  SDL_Renderer* sr = nullptr;
  std::unique_ptr<Renderer> renderer;
  View view;
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  bool first = true;
  PointerMapping pointer;
  bool muted = false;
  bool fast = true;  // the loop runs on animation frames
  bool context_lost = false, context_back = false;
  std::optional<std::int64_t> next_sprite_frame;
  Scope keys;
  std::filesystem::path settings;
};

Page* g_page = nullptr;

// The output may have changed size (the page, the phone turned, fullscreen): the view
// follows it.
void follow_output(Page& p) {
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(p.win, &w, &h);
  SDL_GetRendererOutputSize(p.sr, &ow, &oh);
  if (w == p.window_w && h == p.window_h && ow == p.output_w && oh == p.output_h) return;
  p.window_w = w;
  p.window_h = h;
  p.output_w = ow;
  p.output_h = oh;
  p.view = View::fit(ow, oh);
  p.renderer->set_view(p.view);
  mark_scene_dirty();
}

Point to_canvas(const Page& p, float x, float y) {
  float kx = p.window_w > 0 ? static_cast<float>(p.view.w) / static_cast<float>(p.window_w) : 1;
  float ky = p.window_h > 0 ? static_cast<float>(p.view.h) / static_cast<float>(p.window_h) : 1;
  return p.view.to_canvas(x * kx, y * ky);
}

// How long the page may rest before the next turn: until the next timer or sprite frame,
// at most 50 ms so that input waits no longer than that.
int rest_ms(const Page& p) {
  int timeout = 50;
  if (auto due = loop().next_due())
    timeout = static_cast<int>(std::clamp<std::int64_t>(*due - now_ms(), 0, 50));
  if (p.next_sprite_frame)
    timeout = std::min(timeout, static_cast<int>(std::clamp<std::int64_t>(
                                    *p.next_sprite_frame - now_ms(), 0, 50)));
  return timeout;
}

// The drawing target and everything drawn into it, made anew after the browser took the
// WebGL context away and gave it back: the game itself never noticed.
bool open_renderer(Page& p) {
  p.renderer.reset();
  if (p.sr) SDL_DestroyRenderer(p.sr);
  p.sr = SDL_CreateRenderer(p.win, -1, SDL_RENDERER_ACCELERATED);
  if (!p.sr) return false;
  SDL_GetRendererOutputSize(p.sr, &p.output_w, &p.output_h);
  p.view = View::fit(p.output_w, p.output_h);
  p.renderer = std::make_unique<Renderer>(p.sr, p.view);
  mark_scene_dirty();
  return true;
}

EM_BOOL on_context_lost(int, const void*, void*) {
  llog("Страница: WebGL потерян, ждём его возвращения");
  g_page->context_lost = true;
  return EM_TRUE;  // asks the browser to give it back
}

EM_BOOL on_context_restored(int, const void*, void*) {
  g_page->context_back = true;
  return EM_TRUE;
}

void turn() {
  Page& p = *g_page;
  if (p.context_back) {
    p.context_back = false;
    p.context_lost = !open_renderer(p);
    llog(p.context_lost ? "Страница: WebGL не вернулся: " : "Страница: WebGL вернулся",
         p.context_lost ? SDL_GetError() : "");
  }
  if (!p.first) {
    SDL_Event ev;
    p.pointer.window_w = p.window_w;
    p.pointer.window_h = p.window_h;
    while (SDL_PollEvent(&ev))
      if (!deliver_input(ev, p.pointer) && ev.type == SDL_WINDOWEVENT) mark_scene_dirty();
    follow_text_input();
    pump();
    // The game asked to leave (the main menu's arrow): a page cannot close its own tab.
    if (exit_requested()) {
      clear_exit_request();
      page_says("To leave the game, close this page; your progress is kept.", true);
    }
  }
  if (p.context_lost) {
    // The game goes on; the picture comes back with the context.
    storage_sync_if_written();
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, rest_ms(p));
    p.fast = false;
    return;
  }
  follow_output(p);
  bool sprite_due = p.next_sprite_frame && now_ms() >= *p.next_sprite_frame;
  if (p.first || scene_dirty() || sprite_due || transitions_alive() > 0) {
    clear_scene_dirty();
    // The canvas keeps its pixels (pre.js asks for that): only what changed is drawn.
    Frame f = p.renderer->draw(true);
    p.next_sprite_frame = f.next_sprite_frame;
    if (!f.rects.empty()) {
      SDL_RenderPresent(p.sr);
      if (p.first) page_painted();
    }
  }
  if (p.first) {
    // Browsers start sound only after a touch or a key: the device opens now and plays from
    // the first one on.
    kavra_web_keep();
    open_audio();
    p.first = false;
  }
  storage_sync_if_written();
  // A frame at a time while something moves; otherwise a rest until something is due.
  bool moving = transitions_alive() > 0 || scene_dirty();
  if (moving != p.fast) {
    p.fast = moving;
    if (moving) emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  }
  if (!p.fast) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, rest_ms(p));
}

}  // namespace

int run_window(const WindowOptions& options, const std::function<void()>& start) {
  static Page page;
  g_page = &page;
  page.pointer.to_canvas = [](float x, float y) { return to_canvas(*g_page, x, y); };
  init_headless();
  // Mute is remembered in desktop.txt, as the desktop keeps it; the window's size is the page's.
  page.muted = read_desktop_settings(options.desktop_settings).muted;
  set_muted(page.muted);
  page.settings = options.desktop_settings;
  offer_page_chooser();
  if (start) start();
  storage_check();

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    llog("Окно не открылось: ", SDL_GetError());
    page_says("This browser cannot show the game: " + std::string(SDL_GetError()));
    return 1;
  }
  PageSize size = page_size();
  page.win = SDL_CreateWindow(options.title.c_str(), 0, 0, size.w, size.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!page.win || !open_renderer(page)) {
    llog("Нет отрисовщика: ", SDL_GetError());
    page_says("This browser cannot draw the game (no WebGL): " + std::string(SDL_GetError()));
    return 1;
  }
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, on_context_lost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, on_context_restored);
  page.keys.on_key([](const KeyEvent& e) {
    if (!e.down) return false;
    // The page itself toggles fullscreen in the key's handler (pre.js).
    if (e.name == "f11" || (e.name == "enter" && e.alt)) return true;
    if (e.name == "m" && !text_input_wanted()) {
      g_page->muted = !g_page->muted;
      set_muted(g_page->muted);
      DesktopSettings ds = read_desktop_settings(g_page->settings);
      ds.muted = g_page->muted;
      write_desktop_settings(g_page->settings, ds);
      return true;
    }
    return false;
  });
  // The browser keeps calling turn(); this never returns.
  emscripten_set_main_loop(turn, 0, 1);
  return 0;
}

}  // namespace kavra::engine::sdl
