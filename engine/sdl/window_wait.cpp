#include "engine/sdl/window_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kavra::engine::sdl {

WindowWait::WindowWait(SDL_Window* win) : loop_thread_(std::this_thread::get_id()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!win || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return;
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) return;
  display_ = info.info.x11.display;
  display_fd_ = ConnectionNumber(static_cast<Display*>(display_));
  SDL_AddEventWatch(&WindowWait::pushed, this);
}

WindowWait::~WindowWait() {
  if (display_) SDL_DelEventWatch(&WindowWait::pushed, this);
  if (wake_fd_ >= 0) close(wake_fd_);
}

// Every event SDL queues passes here, in the thread that queues it: those of other threads
// wake the sleep.
int SDLCALL WindowWait::pushed(void* self, SDL_Event*) {
  auto* wait = static_cast<WindowWait*>(self);
  if (std::this_thread::get_id() != wait->loop_thread_) {
    std::uint64_t one = 1;
    ssize_t n = write(wait->wake_fd_, &one, sizeof one);
    (void)n;  // a full counter already wakes it
  }
  return 1;
}

bool WindowWait::sleep(int timeout_ms) {
  if (!display_) return true;
  // What the connection holds already (read along with a reply, or queued) would never
  // make the poll return; XPending also sends what is still buffered for the display.
  if (XPending(static_cast<Display*>(display_)) > 0) return true;
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  pollfd fds[2] = {{display_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int n = poll(fds, 2, timeout_ms);
  if (n < 0) return errno == EINTR;
  if (fds[1].revents & POLLIN) {
    std::uint64_t count = 0;
    ssize_t got = read(wake_fd_, &count, sizeof count);
    (void)got;
  }
  return n > 0;
}

}  // namespace kavra::engine::sdl
