// The window's sleep between frames on an X display, without SDL's wait: SDL pumps its
// events twice before each sleep (a dozen reads of the connection), which a window that
// wakes ten times a second for a clock's frames pays every frame. Here a sleep is one look
// at what the connection already holds and one poll of it; SDL's events are pumped only
// when something came. Elsewhere (Wayland, other drivers) there is none, and the window
// waits through SDL.
#pragma once

#include <SDL.h>

#include <thread>

namespace kavra::engine::sdl {

class WindowWait {
 public:
  // Finds the window's X connection; without one, on() stays false.
  explicit WindowWait(SDL_Window* win);
  ~WindowWait();
  WindowWait(const WindowWait&) = delete;
  WindowWait& operator=(const WindowWait&) = delete;

  bool on() const { return display_ != nullptr; }
  // Sleeps up to `timeout_ms`, less when the display sends something, another thread
  // pushes an SDL event (a decode that landed) or a signal comes (SDL makes a SIGTERM a
  // quit event as it pumps). Returns whether there may be events for SDL to pump; none
  // when the sleep simply ran out.
  bool sleep(int timeout_ms);

 private:
  static int SDLCALL pushed(void* self, SDL_Event* event);

  void* display_ = nullptr;  // Xlib's Display
  int display_fd_ = -1;
  int wake_fd_ = -1;  // an eventfd other threads' SDL events are told on
  std::thread::id loop_thread_;
};

}  // namespace kavra::engine::sdl
