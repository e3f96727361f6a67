// The page around the scene: the canvas fills the page at any size and shows the canvas
// centred over all of it (the same letterbox-and-bleed drawing as the desktop window),
// mouse and fingers are touches, M mutes; F11 or Alt+Enter is the page's own (pre.js). The
// scene is drawn as the desktop's software window draws it, into pixels that keep the last
// frame, and only the rectangles that changed go to the page (canvas.js). The browser owns
// the loop: each turn runs from emscripten_set_main_loop, waits with a time-out while
// nothing moves and a frame at a time while something does.
#include "engine/sdl/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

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
#include "engine/web/page_clock.h"
#include "engine/web/storage.h"

extern "C" void kavra_web_keep();

namespace kavra::engine::sdl {

namespace {

// What one page holds for the whole run: the browser calls turn() until the page closes.
struct Page {
  SDL_Window* win = nullptr;
  SDL_Surface* pixels = nullptr;  // the frame, RGBA in memory order as the page takes it
  std::vector<Uint8> packed;      // the rectangles shown, each one's rows one after another
  SDL_Renderer* sr = nullptr;
  std::unique_ptr<Renderer> renderer;
  View view;
  int window_w = 0, window_h = 0;
  bool first = true;
  PointerMapping pointer;
  bool muted = false;
  bool fast = true;        // the loop runs on animation frames
  double sound_heard = 0;  // page ms when a sound last played
  bool sound_resting = false;
  std::optional<std::int64_t> next_sprite_frame;
  std::int64_t turn_started = 0;  // clock ms when this turn began
  Scope keys;
  std::filesystem::path settings;
};

Page* g_page = nullptr;

// The canvas's size in device pixels: the page's size times the device pixel ratio.
void output_size(int* w, int* h) {
  *w = 0;
  *h = 0;
  emscripten_get_canvas_element_size("#canvas", w, h);
  if (*w <= 0 || *h <= 0) SDL_GetWindowSize(g_page->win, w, h);
}

// The frame's pixels and the renderer drawing into them, made anew for each size of the
// page (a new size is a new surface, so its textures are made again).
bool open_renderer(Page& p) {
  p.renderer.reset();
  if (p.sr) SDL_DestroyRenderer(p.sr);
  p.sr = nullptr;
  if (p.pixels) SDL_FreeSurface(p.pixels);
  int w = 0, h = 0;
  output_size(&w, &h);
  p.pixels = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                            SDL_PIXELFORMAT_ABGR8888);
  if (!p.pixels) return false;
  p.sr = SDL_CreateSoftwareRenderer(p.pixels);
  if (!p.sr) return false;
  SDL_GetWindowSize(p.win, &p.window_w, &p.window_h);
  p.view = View::fit(p.pixels->w, p.pixels->h);
  p.renderer = std::make_unique<Renderer>(p.sr, p.view);
  mark_scene_dirty();
  return true;
}

// The output may have changed size (the page, the phone turned, fullscreen): the view
// follows it. A page that lost its pixels (canvas.js) gets the whole frame again. Only
// after a window event or when the page says so: a turn asks the page for nothing more.
bool follow_output(Page& p, bool window_event) {
  bool stale = EM_ASM_INT({ return Module.kavraCanvasStale ? Module.kavraCanvasStale() : 0; }) != 0;
  if (p.renderer && !stale && !window_event) return true;
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(p.win, &w, &h);
  output_size(&ow, &oh);
  if (!p.renderer || ow != p.pixels->w || oh != p.pixels->h) return open_renderer(p);
  p.window_w = w;
  p.window_h = h;
  if (stale) {
    p.renderer->set_view(p.view);
    mark_scene_dirty();
  }
  return true;
}

// Each rectangle's rows copied one after another, as an image of its own: the page's
// canvas copies a rectangle of the frame's image three times slower than an image of just
// the rectangle. Nothing when one of them is the whole frame, which is shown as it lies.
const Uint8* pack_rects(Page& p, const std::vector<SDL_Rect>& rects) {
  // Room for a frame's worth of small rectangles is kept; a larger one's is let go after.
  constexpr std::size_t kKeptBytes = 1u << 20;
  if (p.packed.capacity() > kKeptBytes) std::vector<Uint8>().swap(p.packed);
  std::size_t bytes = 0;
  for (const SDL_Rect& r : rects) {
    if (r.w >= p.pixels->w && r.h >= p.pixels->h) return nullptr;
    bytes += static_cast<std::size_t>(r.w) * r.h * 4;
  }
  p.packed.resize(bytes);
  Uint8* out = p.packed.data();
  for (const SDL_Rect& r : rects) {
    const std::size_t row = static_cast<std::size_t>(r.w) * 4;
    for (int y = r.y; y < r.y + r.h; ++y, out += row)
      std::memcpy(out, static_cast<const Uint8*>(p.pixels->pixels) + y * p.pixels->pitch + r.x * 4,
                  row);
  }
  return p.packed.data();
}

// Shows the rectangles drawn; false when the page has no canvas to show them on.
bool show(Page& p, const std::vector<SDL_Rect>& rects) {
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "the page reads x, y, w, h in a row");
  const Uint8* packed = pack_rects(p, rects);
  // clang-format off
  return EM_ASM_INT({ return Module.kavraShow ? Module.kavraShow($0, $1, $2, $3, $4, $5) : 0; },
                    p.pixels->pixels, p.pixels->w, p.pixels->h, rects.data(),
                    static_cast<int>(rects.size()), packed) != 0;
  // clang-format on
}

Point to_canvas(const Page& p, float x, float y) {
  float kx = p.window_w > 0 ? static_cast<float>(p.view.w) / static_cast<float>(p.window_w) : 1;
  float ky = p.window_h > 0 ? static_cast<float>(p.view.h) / static_cast<float>(p.window_h) : 1;
  return p.view.to_canvas(x * kx, y * ky);
}

// How long the page may rest before the next turn: until the next timer or sprite frame,
// at most a second. Whatever comes from outside meanwhile (a key, a touch, a new size, an
// answer, a picked file) wakes it at once (wake_page). Emscripten counts the rest from the
// start of the turn, in whole milliseconds rounded down, and the clock's milliseconds are
// whole too: so the rest runs from the turn's start, one millisecond longer, or the loop
// would wake just before what is due, find nothing to do and turn again (two turns for
// each of his clock's frames).
int rest_ms(const Page& p) {
  constexpr std::int64_t kLongest = 1000;
  std::int64_t timeout = kLongest;
  if (auto due = loop().next_due()) timeout = std::min(timeout, *due - p.turn_started + 1);
  if (p.next_sprite_frame) timeout = std::min(timeout, *p.next_sprite_frame - p.turn_started + 1);
  return static_cast<int>(std::clamp<std::int64_t>(timeout, 0, kLongest));
}

// The page's sound rests while nothing plays: a running audio context mixes silence, in
// the page and in the browser's audio process, all the time (headless Chromium here: 8 % of
// a core, as much as all the rest of his clock). It rests half a second after the last sound
// ends, which leaves the mixer's last buffer (23 ms) and the browser's output time to play
// out, and wakes in the turn that starts a sound, which then plays from its beginning.
void rest_sound(Page& p) {
  constexpr double kSilenceMs = 500;
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;
  double t = emscripten_get_now();
  bool playing = Mix_Playing(-1) > 0;
  if (playing) p.sound_heard = t;
  bool rest = !playing && t - p.sound_heard > kSilenceMs;
  if (rest == p.sound_resting) return;
  p.sound_resting = rest;
  // clang-format off
  EM_ASM({
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    (($0 ? audio.suspend() : audio.resume()) || Promise.resolve()).catch(function () {});
  }, rest ? 1 : 0);
  // clang-format on
}

void turn() {
  Page& p = *g_page;
  p.turn_started = now_ms();
  bool window_event = false;
  if (!p.first) {
    SDL_Event ev;
    p.pointer.window_w = p.window_w;
    p.pointer.window_h = p.window_h;
    while (SDL_PollEvent(&ev))
      if (!deliver_input(ev, p.pointer) && ev.type == SDL_WINDOWEVENT) {
        window_event = true;
        mark_scene_dirty();
      }
    follow_text_input();
    pump();
    rest_sound(p);
    // The game asked to leave (the main menu's arrow): a page cannot close its own tab.
    if (exit_requested()) {
      clear_exit_request();
      page_says("To leave the game, close this page; your progress is kept.", true);
    }
  }
  // Without pixels to draw into the game goes on; the picture comes back with them.
  bool drawable = follow_output(p, window_event);
  bool sprite_due = p.next_sprite_frame && now_ms() >= *p.next_sprite_frame;
  if (drawable && (p.first || scene_dirty() || sprite_due || transitions_alive() > 0)) {
    clear_scene_dirty();
    // The pixels keep the last frame: only what changed is drawn, and only that is shown.
    Frame f = p.renderer->draw(true);
    p.next_sprite_frame = f.next_sprite_frame;
    if (!f.rects.empty() && show(p, f.rects) && p.first) page_painted();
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
  page_rests(!p.fast);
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
  use_page_clock();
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
    page_says("This browser cannot draw the game: " + std::string(SDL_GetError()));
    return 1;
  }
  if (EM_ASM_INT({ return Module.kavraShow ? 1 : 0; }) == 0) {
    llog("Нет отрисовщика: холст страницы без 2D");
    page_says("This browser cannot draw the game (no 2D canvas).");
    return 1;
  }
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
