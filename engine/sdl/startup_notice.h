// Tells the launcher that started the game that its window is up, so that it stops showing
// the game as starting (the launcher entry promises this with StartupNotify=true). Under
// X11 that is the startup-notification "remove" message for the DESKTOP_STARTUP_ID the
// launcher gave; under Wayland SDL hands on the launcher's activation token itself.
#pragma once

#include <SDL.h>

#include <string>

namespace kavra::engine::sdl {

// The launcher's startup id, taken out of the environment so that no program the game
// starts (a file chooser) inherits it; empty when the game was not started by a launcher.
std::string take_startup_id();

// The message that ends the startup of `id`, with its terminating zero byte, as X11 carries
// it in 20-byte pieces.
std::string startup_remove_message(const std::string& id);

// Marks the window with the id and sends the message; does nothing without an id or off X11.
void end_startup(SDL_Window* window, const std::string& id);

}  // namespace kavra::engine::sdl
