/*
 * Ends the launcher's startup sequence over X11. The id is taken from the environment once, since
 * taking it also removes it, and is later handed to end_startup with the window. That marks the
 * window with the id, then broadcasts the remove message through the root window in pieces.
 */
#include "engine/sdl/startup_notice.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"

namespace kavra::engine::sdl {

std::string take_startup_id() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  // Copied before unsetenv, because getenv points into the environment itself.
  std::string out = id ? id : "";
  unsetenv("DESKTOP_STARTUP_ID");
  return out;
}

std::string startup_remove_message(const std::string& id) {
  // Values are quoted, with backslash and quote escaped, so an id of any text reads back.
  std::string quoted = "\"";
  for (char c : id) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string message = "remove: ID=" + quoted;
  // The zero counts in size(), so the sending loop carries it too and the receiver can tell where
  // the message ends.
  message.push_back('\0');
  return message;
}

void end_startup(SDL_Window* window, const std::string& id) {
  if (id.empty() || !window) return;
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before it will fill in the rest.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  ::Window w = info.info.x11.window;
  // Window managers match the window to the launcher's sequence by this property too.
  XChangeProperty(d, w, XInternAtom(d, "_NET_STARTUP_ID", False),
                  XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
  const std::string message = startup_remove_message(id);
  const Atom begin = XInternAtom(d, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(d, "_NET_STARTUP_INFO", False);
  constexpr std::size_t kPiece = sizeof(XClientMessageEvent::data.b);
  // An id of 16 plain characters makes 30 bytes with the prefix, quotes and zero: one event of 20
  // and one of 10, whose unused bytes stay zero from the initialisation.
  for (std::size_t at = 0; at < message.size(); at += kPiece) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = w;
    e.xclient.message_type = at == 0 ? begin : more;
    e.xclient.format = 8;
    std::memcpy(e.xclient.data.b, message.data() + at, std::min(kPiece, message.size() - at));
    XSendEvent(d, DefaultRootWindow(d), False, PropertyChangeMask, &e);
  }
  // Xlib buffers requests; without the flush the messages could wait here until something else
  // sends them.
  XFlush(d);
  llog("Панели сказано, что игра запущена: ", id);
}

}  // namespace kavra::engine::sdl
