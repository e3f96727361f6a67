#include "engine/sdl/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/display_node.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/photo_picker.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/compose_cache.h"
#include "engine/sdl/decoded_pictures.h"
#include "engine/sdl/desktop_settings.h"
#include "engine/sdl/events.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/launcher.h"
#include "engine/sdl/portal.h"
#include "engine/sdl/raster.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/window_sizes.h"
#include "engine/sdl/window_wait.h"
#include "engine/switches.h"
#include "engine/system.h"
#include "engine/transition.h"

namespace kavra::engine::sdl {

namespace {

// A sprite frame due within this of a timer is drawn as the timer runs, a moment early or
// late: one wake-up for both, and the timer on its time.
constexpr std::int64_t kFrameSlackMs = 2;
// The loop looks at what other threads left for it (the network's answers) at least this
// often, or a little later where that waits for a wake-up due anyway (the next frame of
// a sprite that shows about ten a second) instead of waking twice for it.
constexpr std::int64_t kLongestSleepMs = 100;
constexpr std::int64_t kStretchMs = 25;
constexpr std::int64_t kPumpAtLeastMs = 1000;

// KAVRA_FRAME_TRACE names a file that gets one line per presented frame: the monotonic
// clock in milliseconds and how many objects the stage holds. tools/window-figures.sh reads
// it to time the first painted frame and count frames. The lines are gathered in a large
// buffer and written when it fills and as the window closes, so a frame costs no system
// call; a SIGTERM closes the window too (SDL makes it a quit event), so the figures, which
// end the game that way, read every line.
class FrameTrace {
 public:
  FrameTrace() {
    if (const char* path = std::getenv("KAVRA_FRAME_TRACE"); path && *path)
      file_ = std::fopen(path, "w");
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 256 * 1024);
  }
  ~FrameTrace() {
    if (file_) std::fclose(file_);
  }
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;
  bool on() const { return file_ != nullptr; }
  // A line a frame: when (steady clock, ms), the objects on the stage, then the pictures that
  // moved, a tab before each.
  void presented(const std::vector<std::string>& moved) {
    if (!file_) return;
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    // Written as printf's "%.3f %zu" would, without its formatting of a double.
    char line[64];
    char* end = line + sizeof line;
    auto when = std::to_chars(line, end - 24, std::chrono::duration<double, std::milli>(t).count(),
                              std::chars_format::fixed, 3);
    if (when.ec != std::errc()) return;
    *when.ptr = ' ';
    char* at = std::to_chars(when.ptr + 1, end, stage_node().children.size()).ptr;
    std::fwrite(line, 1, static_cast<std::size_t>(at - line), file_);
    for (const std::string& key : moved) {
      std::fputc('\t', file_);
      std::fwrite(key.data(), 1, key.size(), file_);
    }
    std::fputc('\n', file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

// Which GL an accelerated renderer would run on, asked in a child process forked before
// SDL starts, so that a software GL's threads and memory never enter this one. It runs
// while the game sets itself up.
class GlProbe {
 public:
  void start() {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(p[0]);
      child(p[1]);
    }
    close(p[1]);
    fd_ = p[0];
    if (pid_ < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  // The GL renderer's name; empty when there is no GL or it did not answer in time.
  std::string result(int timeout_ms) {
    std::string name;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (fd_ >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      pollfd pfd{fd_, POLLIN, 0};
      if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) {
        kill(pid_, SIGKILL);
        name.clear();
        break;
      }
      char buf[256];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      name.append(buf, static_cast<std::size_t>(n));
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return name;
  }

 private:
  [[noreturn]] static void child(int fd) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
      using GetString = const unsigned char* (*)(unsigned);
      auto get = c ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
      const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
      if (name) {
        const char* text = reinterpret_cast<const char*>(name);
        ssize_t written = write(fd, text, std::strlen(text));
        (void)written;
      }
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int fd_ = -1;
};

bool names_software_gl(std::string name) {
  for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name.empty() || name.find("llvmpipe") != std::string::npos ||
         name.find("softpipe") != std::string::npos || name.find("swrast") != std::string::npos;
}

// Without a DRM device (or NVIDIA's own) no GL here can be a GPU's, so there is nothing to
// ask the probe.
bool gpu_device_present() {
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    (void)entry;
    return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
}

// KAVRA_RENDERER, then the desktop setting, may force either; "auto" asks the probe.
std::string renderer_wanted(const DesktopSettings& ds) {
  if (const char* env = std::getenv("KAVRA_RENDERER"); env && *env) return env;
  return ds.renderer;
}

// The drivers SDL falls back on when no display can be opened: they show nothing.
bool shows_nothing(const char* driver) {
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Whether the display the environment names takes a connection: a local X server's or
// Wayland compositor's socket. Cheap, unlike starting SDL's video; false when unsure.
bool display_answers() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && shows_nothing(driver))
    return false;
  auto connects = [](const std::string& path, bool abstract) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() + 1 >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    socklen_t len =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
    close(fd);
    return ok;
  };
  if (const char* wl = std::getenv("WAYLAND_DISPLAY"); wl && *wl) {
    std::string path = wl;
    if (path[0] != '/')
      if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        path = std::string(run) + "/" + path;
    if (connects(path, false)) return true;
  }
  const char* x = std::getenv("DISPLAY");
  if (!x || x[0] != ':') return false;  // none, or a remote one: SDL decides
  std::string number(x + 1);
  number = number.substr(0, number.find('.'));
  std::string path = "/tmp/.X11-unix/X" + number;
  return connects(path, true) || connects(path, false);
}

// The window's drawing target. On the software path it is the window's own pixels, which
// keep the last frame, so a frame draws only what changed and sends only those rectangles
// to the display.
struct Surface {
  SDL_Window* win = nullptr;
  bool software = false;
  SDL_Renderer* sr = nullptr;
  std::unique_ptr<Renderer> renderer;
  View view;
  int window_w = 0, window_h = 0;
  bool unshown = false;  // drawn by prepare() and not shown yet
  bool traced = false;   // frames list the pictures that moved, for the frame trace

  bool open() {
    int ow = 0, oh = 0;
    if (software) {
      SDL_Surface* target = SDL_GetWindowSurface(win);
      if (!target) return false;
      sr = SDL_CreateSoftwareRenderer(target);
      ow = target->w;
      oh = target->h;
    } else {
      sr = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (sr) SDL_GetRendererOutputSize(sr, &ow, &oh);
    }
    if (!sr) return false;
    SDL_GetWindowSize(win, &window_w, &window_h);
    view = View::fit(ow, oh);
    if (renderer)
      renderer->set_view(view);
    else
      renderer = std::make_unique<Renderer>(sr, view, false);
    renderer->trace_moves(traced);
    return true;
  }
  void close() {
    renderer.reset();
    if (sr) SDL_DestroyRenderer(sr);
    sr = nullptr;
  }
  // After the window changed size: the software target is a new surface, so its renderer
  // and textures are made again.
  bool resized() {
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    if (w == window_w && h == window_h) return true;
    if (software) {
      close();
      return open();
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sr, &ow, &oh);
    window_w = w;
    window_h = h;
    view = View::fit(ow, oh);
    renderer->set_view(view);
    return true;
  }
  // A window point (mouse, finger) on the canvas.
  Point to_canvas(float x, float y) const {
    float kx = window_w > 0 ? static_cast<float>(view.w) / static_cast<float>(window_w) : 1.0f;
    float ky = window_h > 0 ? static_cast<float>(view.h) / static_cast<float>(window_h) : 1.0f;
    return view.to_canvas(x * kx, y * ky);
  }
  // Draws the frame without showing it; the next present shows all of it, with what
  // changed since.
  void prepare() {
    renderer->draw(software);
    unshown = true;
  }
  // Draws what changed, with the sprite frames of the clock time `shows` (now unless
  // given), and shows it; false when nothing did.
  bool present(std::optional<std::int64_t> shows, std::optional<std::int64_t>* next_sprite_frame,
               std::vector<std::string>* moved) {
    Frame f = renderer->draw(software, shows);
    *next_sprite_frame = f.next_sprite_frame;
    *moved = std::move(f.moved);
    if (f.rects.empty() && !unshown) return false;
    if (!software)
      SDL_RenderPresent(sr);
    else if (unshown)
      SDL_UpdateWindowSurface(win);
    else
      SDL_UpdateWindowSurfaceRects(win, f.rects.data(), static_cast<int>(f.rects.size()));
    unshown = false;
    return true;
  }
};

}  // namespace

int run_window(const WindowOptions& options, const std::function<void()>& start) {
  // Pictures are large and short-lived; fixed, the threshold keeps each in its own mapping,
  // given back when freed instead of left in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  name_the_window(options.app_id, options.title);
  const std::string startup_id = take_startup_id();
  name_compose_cache();  // the input method's table, kept parsed between starts
  DesktopSettings ds = read_desktop_settings(options.desktop_settings);
  std::string wanted = renderer_wanted(ds);
  GlProbe probe;
  bool probing = wanted != "software" && wanted != "accelerated" && gpu_device_present();
  if (probing) probe.start();
  // fontconfig reads its configuration and caches for a while: it does so beside SDL's
  // start, which takes longer, so the first frame finds the font chain ready.
  std::thread font_lookup([] { font_chain(); });

  // The first scene is built, and its pictures decoded, while SDL and the probe start, but
  // only where a display answers: a game started without one must not begin a hand (and
  // take its stakes) that nobody sees.
  init_headless();
  set_muted(ds.muted);
  // What the game expects to draw soon is decoded ahead at the window's scale; until the
  // window is open, at the scale it is planned at, so that the first scene's pictures start
  // decoding as they are made.
  Surface out;
  out.view = View::fit(ds.w, ds.h);
  set_picture_prefetcher([&out](const ImageSource& src, float w, float h) {
    auto px = [&out](float v) {
      return std::max(1, static_cast<int>(std::lround(v * out.view.scale)));
    };
    prefetch_sources({{src, px(w), px(h)}});
  });
  struct Unhook {
    ~Unhook() {
      set_window_switches({});
      set_picture_prefetcher({});
    }
  } unhook;
  std::vector<SourceSize> backgrounds;  // the first frame waits for these pictures only
  auto build_first_scene = [&] {
    if (start) start();
    backgrounds = prefetch_stage(out.view);
  };
  bool early = display_answers();
  if (early) build_first_scene();

  const bool sdl_started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!sdl_started || shows_nothing(SDL_GetCurrentVideoDriver())) {
    std::string why = SDL_WasInit(SDL_INIT_VIDEO) ? "no display" : SDL_GetError();
    llog("Окно не открылось: ", why);
    std::cerr << "kavra: cannot open a window (" << why
              << "); headless runs are --screenshot and --simulate\n";
    if (probing) probe.result(0);
    font_lookup.join();
    release_sources();
    SDL_Quit();
    return 3;
  }
  if (!early) build_first_scene();
  decoded_event_type();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The software path draws into the window's own pixels, never through a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  FrameTrace trace;
  out.traced = trace.on();
  out.software = wanted == "software" ||
                 (wanted != "accelerated" && (!probing || names_software_gl(probe.result(1500))));

  SDL_Rect usable{0, 0, 8000, 8000};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) ds.clamp_to(usable.w, usable.h);
  // Fullscreen is a borderless window over the whole display, which a window manager and
  // a bare X server alike give the size asked for; the windowed size is kept apart.
  SDL_Rect screen{0, 0, ds.w, ds.h};
  SDL_GetDisplayBounds(0, &screen);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (out.software ? 0 : SDL_WINDOW_OPENGL) |
                 (ds.fullscreen ? SDL_WINDOW_BORDERLESS : 0);
  out.win = ds.fullscreen ? SDL_CreateWindow(options.title.c_str(), screen.x, screen.y, screen.w,
                                             screen.h, flags)
                          : SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, ds.w, ds.h, flags);
  if (!out.win || !out.open()) {
    llog(out.win ? "Нет отрисовщика: " : "Окно не открылось: ", SDL_GetError());
    if (out.win) SDL_DestroyWindow(out.win);
    font_lookup.join();
    release_sources();
    SDL_Quit();
    return 1;
  }
  set_window_icon(out.win, options.app_id);
  auto x_wait = std::make_unique<WindowWait>(out.win);  // gone before SDL is
  std::int64_t pumped_at = now_ms();
  end_startup(out.win, startup_id);

  auto remember_size = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(out.win, &w, &h);
    if (ds.seen(w, h, (SDL_GetWindowFlags(out.win) & SDL_WINDOW_MAXIMIZED) != 0))
      write_desktop_settings(options.desktop_settings, ds);
  };
  auto toggle_fullscreen = [&] {
    if (!ds.fullscreen) {
      ds.enter_fullscreen();
      int display = std::max(0, SDL_GetWindowDisplayIndex(out.win));
      SDL_GetDisplayBounds(display, &screen);
      SDL_SetWindowBordered(out.win, SDL_FALSE);
      SDL_SetWindowPosition(out.win, screen.x, screen.y);
      SDL_SetWindowSize(out.win, screen.w, screen.h);
    } else {
      auto [w, h] = ds.leave_fullscreen();
      SDL_SetWindowBordered(out.win, SDL_TRUE);
      SDL_SetWindowSize(out.win, w, h);
      SDL_SetWindowPosition(out.win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    mark_scene_dirty();
  };
  // The switches' keys are the engine's; the window carries out the fullscreen and keeps
  // both in its settings. The hooks refer to this function's locals, so they go with it.
  set_window_switches({[&] {
                         toggle_fullscreen();
                         return ds.fullscreen;
                       },
                       [&] {
                         ds.muted = muted();
                         write_desktop_settings(options.desktop_settings, ds);
                       }});

  std::vector<std::string> moved;  // by the frame presented last, when traced
  PointerMapping pointer;
  pointer.to_canvas = [&out](float x, float y) { return out.to_canvas(x, y); };
  // A playing sprite's next frame: the loop sleeps until then, not a frame at a time.
  std::optional<std::int64_t> next_sprite_frame;
  bool first = true;
  auto going_on = [&] { return !exit_requested() || (options.hold_open && options.hold_open()); };
  while (going_on()) {
    if (!first) {
      // Sleep until the next timer is due or the next sprite frame, or one frame while
      // something moves; a sprite frame due next to a timer is drawn as the timer runs.
      std::int64_t now = now_ms();
      std::optional<std::int64_t> due = loop().next_due();
      std::optional<std::int64_t> wake = due;
      if (next_sprite_frame && !(due && std::llabs(*next_sprite_frame - *due) <= kFrameSlackMs))
        wake = std::min(wake.value_or(*next_sprite_frame), *next_sprite_frame);
      std::int64_t sleep = wake ? std::max<std::int64_t>(*wake - now, 0) : kLongestSleepMs;
      if (sleep > kLongestSleepMs + kStretchMs) sleep = kLongestSleepMs;
      int timeout = static_cast<int>(sleep);
      if (transitions_alive() > 0 || scene_dirty()) timeout = std::min(timeout, 16);
      SDL_Event ev;
      bool got = false;
      if (x_wait->on() && !SDL_IsTextInputActive()) {
        // SDL's own pump also does its rounds (the screensaver kept off, a signal's quit
        // event): at least once a second.
        bool stirred = x_wait->sleep(timeout);
        if (stirred || now_ms() - pumped_at >= kPumpAtLeastMs) {
          SDL_PumpEvents();
          pumped_at = now_ms();
        }
        got = SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
      } else {
        // Typing goes through the input method's bus, which only SDL's wait looks at.
        got = SDL_WaitEventTimeout(&ev, timeout);
      }
      if (got) {
        do {
          switch (ev.type) {
            case SDL_QUIT:
              request_exit();
              break;
            case SDL_APP_DIDENTERFOREGROUND:
              system_event("applicationResume");
              break;
            case SDL_WINDOWEVENT:
              if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) remember_size();
              mark_scene_dirty();
              break;
            case SDL_DROPFILE:
              if (ev.drop.file) deliver_dropped_file(ev.drop.file);
              SDL_free(ev.drop.file);
              break;
            default:
              pointer.window_w = out.window_w;
              pointer.window_h = out.window_h;
              deliver_input(ev, pointer);
              break;
          }
          // What was pumped in is taken without pumping again: events that come meanwhile
          // wake the next wait at once.
        } while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
      }
      follow_text_input();
      pump();
      if (take_decoded()) mark_scene_dirty();
    }
    if (!out.resized()) {
      llog("Нет отрисовщика: ", SDL_GetError());
      break;
    }
    // A sprite frame due a moment from now is drawn now, showing that moment.
    std::optional<std::int64_t> shows;
    if (next_sprite_frame && now_ms() + kFrameSlackMs >= *next_sprite_frame)
      shows = std::max(now_ms(), *next_sprite_frame);
    if (first || scene_dirty() || shows || transitions_alive() > 0) {
      clear_scene_dirty();
      if (first) {
        font_lookup.join();
        // While the picture under the canvas still decodes, the rest of the first frame is
        // made (its texts and shapes rasterised, the window's pixels touched), unseen: once
        // the picture is in, the frame is drawn again over it and shown.
        if (!std::all_of(backgrounds.begin(), backgrounds.end(),
                         [](const SourceSize& b) { return source_ready(b.source, b.w, b.h); }))
          out.prepare();
        wait_for_sources(backgrounds);
      }
      if (out.present(shows, &next_sprite_frame, &moved)) trace.presented(moved);
    }
    if (first) {
      // The device is opened once the first frame is on screen; sounds loaded before are
      // handed over then. The desktop's file chooser is asked for then too: without a
      // session bus, looking for one forks a launcher, and the first screen picks no file.
      open_audio();
      offer_portal_chooser();
      first = false;
    }
  }
  x_wait.reset();
  remember_size();
  write_desktop_settings(options.desktop_settings, ds);
  close_audio();
  out.close();
  SDL_DestroyWindow(out.win);
  release_sources();
  close_fonts();
  withdraw_portal_chooser();
  SDL_Quit();
  return 0;
}

}  // namespace kavra::engine::sdl
