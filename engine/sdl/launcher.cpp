/*
 * Gives the window its identity on the desktop and reports over X11 that a launch has finished.
 * The startup id travels from the environment through take_startup_id to end_startup, which needs
 * a window that exists; the naming has to come before that window, the icon after it. No function
 * here returns a failure, so the caller goes on without whatever could not be set.
 */
#include "engine/sdl/launcher.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/atlas.h"
#include "engine/image_file.h"
#include "engine/log.h"

namespace kavra::engine::sdl {

void name_the_window(const std::string& app_id, const std::string& title) {
  if (!app_id.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 0);
  }
  SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
}

std::string take_startup_id() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  // Copied before unsetenv, since the pointer refers to the environment's own storage.
  std::string out = id ? id : "";
  unsetenv("DESKTOP_STARTUP_ID");
  return out;
}

// An id of a"b gives remove: ID="a\"b" and then the zero byte.
std::string startup_remove_message(const std::string& id) {
  // Values are quoted, with backslash and quote escaped, so an id of any text reads back.
  std::string quoted = "\"";
  for (char c : id) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string message = "remove: ID=" + quoted;
  // Part of the string's size, so the sending loop below carries it like any other byte.
  message.push_back('\0');
  return message;
}

void end_startup(SDL_Window* window, const std::string& id) {
  if (id.empty() || !window) return;
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it is filled in before the call.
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
  // A message of 45 bytes goes as pieces at 0, 20 and 40; the last copies 5 bytes and the rest
  // stay zero from e{}.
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
  XFlush(d);
  llog("Панели сказано, что игра запущена: ", id);
}

void set_window_icon(SDL_Window* window, const std::string& app_id) {
  if (!window || app_id.empty()) return;
  const auto file = resource_dir().parent_path() / "icons/hicolor/64x64/apps" / (app_id + ".png");
  std::string why;
  const auto bytes = read_image_file(file, kMaxImageFileBytes, &why);
  SDL_Surface* icon =
      bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
            : nullptr;
  if (!icon) {
    llog("Нет значка окна ", file.string(), ": ", bytes ? IMG_GetError() : why);
    return;
  }
  // SDL makes its own copy of the icon, so the surface can be freed at once.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace kavra::engine::sdl
