// The desktop shell around the scene: a resizable window that shows the canvas centred over
// all of it and remembers its windowed size, fullscreen on F11 or Alt+Enter, M to mute
// (remembered), mouse and fingers as touches, and a loop that sleeps until something is due
// or changed. KAVRA_FRAME_TRACE=file records each presented frame (see tools/).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kavra::engine::sdl {

struct WindowOptions {
  std::string title = "Kavra";
  // The desktop's name for the game (its launcher entry's): the window's class on X11 and
  // its app id on Wayland, by which the launcher groups the window with the entry.
  std::string app_id;
  // Window size and mute live here, apart from the game's own preferences.
  std::filesystem::path desktop_settings;
  // Asked once the game or the player wants to leave: true keeps the window (and the loop)
  // going, asked again at every turn, so that something can still be told.
  std::function<bool()> hold_open;
};

// Brings up what the headless runs need of SDL: fonts for measuring and rasterising texts
// and the system language. Safe to call more than once.
void init_headless();

// Opens the audio device; without one the game is silent and says so once in the log.
void open_audio();
void close_audio();

// Runs until the game asks to leave or the window is closed. `start` builds the first scene
// just before the window opens, so the first frame shows it. Without a real display it says
// so on stderr and returns non-zero at once.
int run_window(const WindowOptions& options, const std::function<void()>& start);

}  // namespace kavra::engine::sdl
