#include "engine/sdl/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/raster.h"
#include "engine/sdl/renderer.h"
#include "engine/system.h"
#include "engine/transition.h"

namespace kavra::engine::sdl {

namespace {

std::map<std::string, Mix_Chunk*> g_chunks;
bool g_audio_open = false;

std::string preferred_language() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::string lang;
  if (locales && locales[0].language) lang = locales[0].language;
  SDL_free(locales);
  return lang;
}

struct DesktopSettings {
  int w = 1480, h = 720;
  bool fullscreen = false;
  bool muted = false;
};

DesktopSettings read_settings(const std::filesystem::path& p) {
  DesktopSettings s;
  std::ifstream in(p);
  std::string key;
  while (in >> key) {
    if (key == "width")
      in >> s.w;
    else if (key == "height")
      in >> s.h;
    else if (key == "fullscreen")
      in >> s.fullscreen;
    else if (key == "muted")
      in >> s.muted;
  }
  s.w = std::clamp(s.w, 320, 8000);
  s.h = std::clamp(s.h, 200, 8000);
  return s;
}

void write_settings(const std::filesystem::path& p, const DesktopSettings& s) {
  if (p.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ostringstream out;
  out << "width " << s.w << "\nheight " << s.h << "\nfullscreen " << s.fullscreen << "\nmuted "
      << s.muted << "\n";
  if (auto why = write_file_atomic(p, out.str()); !why.empty())
    llog("Не смогли записать ", p.filename().string(), ": ", why);
}

std::string key_name(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_SPACE:
      return "space";
    case SDLK_F11:
      return "f11";
    default:
      break;
  }
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return std::string(1, static_cast<char>(k.sym));
  if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return std::string(1, static_cast<char>(k.sym));
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9)
    return std::string(1, static_cast<char>('1' + (k.sym - SDLK_KP_1)));
  return {};
}

float raster_scale_of(SDL_Renderer* r) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  return std::max(0.1f, std::min(ow / kCanvasW, oh / kCanvasH));
}

}  // namespace

void init_headless() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!TTF_WasInit()) TTF_Init();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  set_text_measure([](const std::string& text, float size) {
    // Measured at a fixed raster so that layout does not depend on the window's scale.
    int px = std::max(1, static_cast<int>(size));
    return measure_text_px(text, px);
  });
  set_system_language_source(preferred_language);
  set_link_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
}

void open_audio() {
  if (g_audio_open) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    llog("Звук недоступен: ", SDL_GetError());
    return;
  }
  g_audio_open = true;
  set_audio_backend(AudioBackend{[](const std::string& key, const std::string& path) {
                                   Mix_Chunk* c = Mix_LoadWAV(path.c_str());
                                   if (!c) return false;
                                   if (g_chunks.count(key) && g_chunks[key])
                                     Mix_FreeChunk(g_chunks[key]);
                                   g_chunks[key] = c;
                                   return true;
                                 },
                                 [](const std::string& key) {
                                   auto it = g_chunks.find(key);
                                   if (it != g_chunks.end() && it->second)
                                     Mix_PlayChannel(-1, it->second, 0);
                                 }});
}

void close_audio() {
  if (!g_audio_open) return;
  set_audio_backend({});
  Mix_HaltChannel(-1);
  for (auto& [k, c] : g_chunks)
    if (c) Mix_FreeChunk(c);
  g_chunks.clear();
  Mix_CloseAudio();
  g_audio_open = false;
}

int run_window(const WindowOptions& options, const std::function<void()>& start) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    llog("Окно не открылось: ", SDL_GetError());
    return 1;
  }
  init_headless();
  DesktopSettings ds = read_settings(options.desktop_settings);
  set_muted(ds.muted);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (ds.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* win = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, ds.w, ds.h, flags);
  if (!win) {
    llog("Окно не открылось: ", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* sr =
      SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sr) sr = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!sr) {
    llog("Нет отрисовщика: ", SDL_GetError());
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 1;
  }
  SDL_RenderSetLogicalSize(sr, static_cast<int>(kCanvasW), static_cast<int>(kCanvasH));
  open_audio();

  auto toggle_fullscreen = [&] {
    ds.fullscreen = !ds.fullscreen;
    SDL_SetWindowFullscreen(win, ds.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    write_settings(options.desktop_settings, ds);
  };
  int shell_keys = add_key_listener([&](const KeyEvent& e) {
    if (!e.down) return false;
    if (e.name == "f11" || (e.name == "enter" && e.alt)) {
      toggle_fullscreen();
      return true;
    }
    if (e.name == "m" && !text_input_wanted()) {
      ds.muted = !ds.muted;
      set_muted(ds.muted);
      write_settings(options.desktop_settings, ds);
      return true;
    }
    return false;
  });
  (void)shell_keys;

  Renderer renderer(sr, raster_scale_of(sr));
  if (start) start();
  bool mouse_down = false;
  bool moving = true;  // a sprite plays: look again at the next frame time
  std::uint64_t shown_animation = 0;
  while (!exit_requested()) {
    // Sleep until the next timer is due, or one frame while something moves.
    int timeout = 100;
    if (auto due = loop().next_due())
      timeout = static_cast<int>(std::clamp<std::int64_t>(*due - now_ms(), 0, 100));
    if (moving || transitions_alive() > 0 || scene_dirty()) timeout = std::min(timeout, 16);
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, timeout)) {
      do {
        switch (ev.type) {
          case SDL_QUIT:
            request_exit();
            break;
          case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              renderer.set_raster_scale(raster_scale_of(sr));
              if (!ds.fullscreen) {
                ds.w = ev.window.data1;
                ds.h = ev.window.data2;
                write_settings(options.desktop_settings, ds);
              }
            }
            mark_scene_dirty();
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            mouse_down = true;
            input_touch(TouchEvent::Phase::began, static_cast<float>(ev.button.x),
                        static_cast<float>(ev.button.y));
            break;
          case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouse_down) break;
            input_touch(TouchEvent::Phase::moved, static_cast<float>(ev.motion.x),
                        static_cast<float>(ev.motion.y));
            break;
          case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            mouse_down = false;
            input_touch(TouchEvent::Phase::ended, static_cast<float>(ev.button.x),
                        static_cast<float>(ev.button.y));
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(win, &ww, &wh);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(sr, static_cast<int>(ev.tfinger.x * ww),
                                      static_cast<int>(ev.tfinger.y * wh), &lx, &ly);
            auto phase = ev.type == SDL_FINGERDOWN ? TouchEvent::Phase::began
                         : ev.type == SDL_FINGERUP ? TouchEvent::Phase::ended
                                                   : TouchEvent::Phase::moved;
            input_touch(phase, lx, ly, static_cast<int>(ev.tfinger.fingerId % 1000) + 1);
            break;
          }
          case SDL_KEYDOWN:
          case SDL_KEYUP: {
            std::string name = key_name(ev.key.keysym);
            if (!name.empty())
              input_key(
                  KeyEvent{name, ev.type == SDL_KEYDOWN, (ev.key.keysym.mod & KMOD_ALT) != 0});
            break;
          }
          case SDL_TEXTINPUT:
            input_text(ev.text.text);
            break;
          default:
            break;
        }
      } while (SDL_PollEvent(&ev));
    }
    if (text_input_wanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
      if (text_input_wanted())
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
    pump();
    std::uint64_t animation = moving ? animation_signature() : shown_animation;
    if (scene_dirty() || animation != shown_animation || transitions_alive() > 0) {
      SDL_SetRenderDrawColor(sr, 0, 0, 0, 255);
      SDL_RenderClear(sr);
      clear_scene_dirty();
      moving = renderer.draw();
      shown_animation = animation_signature();
      SDL_RenderPresent(sr);
    }
  }
  write_settings(options.desktop_settings, ds);
  close_audio();
  SDL_DestroyRenderer(sr);
  SDL_DestroyWindow(win);
  release_sources();
  close_fonts();
  SDL_Quit();
  return 0;
}

}  // namespace kavra::engine::sdl
