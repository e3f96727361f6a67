// What the window tells the desktop that shows and starts it. Its class (X11) and app id
// (Wayland) are the launcher entry's name, so the launcher groups the window with the
// entry; its icon is the entry's. And the launcher that started the game learns that the
// window is up, so that it stops showing the game as starting (the entry promises this with
// StartupNotify=true): under X11 by the startup-notification "remove" message for the
// DESKTOP_STARTUP_ID it gave, which SDL 2 does not send; under Wayland SDL hands on the
// launcher's activation token itself.
#pragma once

#include <SDL.h>

#include <string>

namespace kavra::engine::sdl {

// Before SDL opens a window: SDL 2 reads the class and the app id from the environment (a
// value the player set there wins), and the application's name from a hint.
void name_the_window(const std::string& app_id, const std::string& title);

// The launcher's startup id, taken out of the environment so that no program the game
// starts (a file chooser) inherits it; empty when the game was not started by a launcher.
std::string take_startup_id();

// The message that ends the startup of `id`, with its terminating zero byte, as X11 carries
// it in 20-byte pieces.
std::string startup_remove_message(const std::string& id);

// Marks the window with the id and sends the message; does nothing without an id or off X11.
void end_startup(SDL_Window* window, const std::string& id);

// The 64-pixel icon of the hicolor tree that sits beside the assets (build/icons beside
// build/assets, share/icons beside share/kavra); without it the window keeps SDL's.
void set_window_icon(SDL_Window* window, const std::string& app_id);

}  // namespace kavra::engine::sdl
