// What every SDL front end sets up the same way, the desktop window and the page: the text
// measure and the system language, the audio device, and the names of the keys.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/library_function.h"
#include "engine/log.h"
#include "engine/sdl/app.h"
#include "engine/sdl/events.h"
#include "engine/sdl/raster.h"
#include "engine/system.h"

namespace kavra::engine::sdl {

namespace {

std::map<std::string, Mix_Chunk*> g_chunks;
bool g_audio_open = false;

// The calls of SDL_mixer the game makes. On the desktop the library is loaded when the sound
// device opens, after the first frame: it brings about a dozen libraries of its own (MIDI,
// trackers, JACK, GLib), whose loading and start-up would otherwise come before the first
// frame. The page links it.
struct Mixer {
  int (*open)(int, Uint16, int, int) = nullptr;
  Mix_Chunk* (*load)(SDL_RWops*, int) = nullptr;
  void (*free_chunk)(Mix_Chunk*) = nullptr;
  int (*play)(int, Mix_Chunk*, int, int) = nullptr;
  int (*halt)(int) = nullptr;
  void (*close)() = nullptr;
};
Mixer g_mix;

#ifdef __EMSCRIPTEN__
bool load_mixer() {
  g_mix = {Mix_OpenAudio,        Mix_LoadWAV_RW,  Mix_FreeChunk,
           Mix_PlayChannelTimed, Mix_HaltChannel, Mix_CloseAudio};
  return true;
}
void unload_mixer() {}
#else
void* g_mixer_library = nullptr;

bool load_mixer() {
  if (g_mix.open) return true;
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    SDL_SetError("SDL_mixer: %s", dlerror());
    return false;
  }
  Mixer m;
  auto get = [lib](auto& fn, const char* name) { return library_function(lib, name, &fn); };
  if (!get(m.open, "Mix_OpenAudio") || !get(m.load, "Mix_LoadWAV_RW") ||
      !get(m.free_chunk, "Mix_FreeChunk") || !get(m.play, "Mix_PlayChannelTimed") ||
      !get(m.halt, "Mix_HaltChannel") || !get(m.close, "Mix_CloseAudio")) {
    SDL_SetError("SDL_mixer: %s", "a call is missing");
    dlclose(lib);
    return false;
  }
  g_mix = m;
  g_mixer_library = lib;
  return true;
}

// Without a sound device nothing of the mixer is used: it and the libraries it brought
// (about 2 MiB of them resident) are let go again. Only after a failed open, so no thread
// or chunk of the library is left. OpenMP's runtime (FluidSynth's) allocates as it loads
// and frees nothing as it unloads, so it stays, as GLib's object library does by itself.
void unload_mixer() {
  if (!g_mixer_library) return;
  g_mix = {};
  if (void* gomp = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(gomp);
  dlclose(g_mixer_library);
  g_mixer_library = nullptr;
}
#endif

std::string preferred_language() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::string lang;
  if (locales && locales[0].language) lang = locales[0].language;
  SDL_free(locales);
  return lang;
}

#ifndef __EMSCRIPTEN__  // the page has no ALSA, and no dlopen
// ALSA reports a missing sound card on stderr by itself, eight lines of it; the game says it
// once in its log instead. SDL loads the same library later, so the quiet handler holds.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(ignore_alsa_error);
}

#endif

}  // namespace

std::string key_name(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_BACKSPACE:
      return "backspace";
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
    case SDLK_F1:
      return "f1";
    case SDLK_PAGEUP:
      return "pageup";
    case SDLK_PAGEDOWN:
      return "pagedown";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    default:
      break;
  }
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return std::string(1, static_cast<char>(k.sym));
  if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return std::string(1, static_cast<char>(k.sym));
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9)
    return std::string(1, static_cast<char>('1' + (k.sym - SDLK_KP_1)));
  return {};
}

bool deliver_input(const SDL_Event& ev, PointerMapping& pointer) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      pointer.mouse_down = ev.type == SDL_MOUSEBUTTONDOWN;
      Point p = pointer.to_canvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      input_touch(pointer.mouse_down ? TouchEvent::Phase::began : TouchEvent::Phase::ended, p.x,
                  p.y);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !pointer.mouse_down) return true;
      Point p = pointer.to_canvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      input_touch(TouchEvent::Phase::moved, p.x, p.y);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) return true;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      Point p = pointer.to_canvas(static_cast<float>(mx), static_cast<float>(my));
      int lines = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      input_wheel({p.x, p.y, static_cast<float>(lines)});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Point p = pointer.to_canvas(ev.tfinger.x * static_cast<float>(pointer.window_w),
                                  ev.tfinger.y * static_cast<float>(pointer.window_h));
      auto phase = ev.type == SDL_FINGERDOWN ? TouchEvent::Phase::began
                   : ev.type == SDL_FINGERUP ? TouchEvent::Phase::ended
                                             : TouchEvent::Phase::moved;
      input_touch(phase, p.x, p.y, static_cast<int>(ev.tfinger.fingerId % 1000) + 1);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string name = key_name(ev.key.keysym);
      if (!name.empty())
        input_key(KeyEvent{name, ev.type == SDL_KEYDOWN, (ev.key.keysym.mod & KMOD_ALT) != 0});
      return true;
    }
    case SDL_TEXTINPUT:
      input_text(ev.text.text);
      return true;
    default:
      return false;
  }
}

void follow_text_input() {
  if (text_input_wanted() == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (text_input_wanted())
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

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
#ifndef __EMSCRIPTEN__
  quiet_alsa();
#endif
  if (!load_mixer() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      g_mix.open(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    llog("Звук недоступен: ", SDL_GetError());
    // Shut, or SDL's device watch keeps polling for sound cards all game long.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unload_mixer();
    return;
  }
  g_audio_open = true;
  set_audio_backend(AudioBackend{[](const std::string& key, const std::string& path) {
                                   Mix_Chunk* c = g_mix.load(SDL_RWFromFile(path.c_str(), "rb"), 1);
                                   if (!c) return false;
                                   if (g_chunks.count(key) && g_chunks[key])
                                     g_mix.free_chunk(g_chunks[key]);
                                   g_chunks[key] = c;
                                   return true;
                                 },
                                 [](const std::string& key) {
                                   auto it = g_chunks.find(key);
                                   if (it != g_chunks.end() && it->second)
                                     g_mix.play(-1, it->second, 0, -1);
                                 }});
}

void close_audio() {
  if (!g_audio_open) return;
  set_audio_backend({});
  g_mix.halt(-1);
  for (auto& [k, c] : g_chunks)
    if (c) g_mix.free_chunk(c);
  g_chunks.clear();
  g_mix.close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audio_open = false;
}

}  // namespace kavra::engine::sdl
