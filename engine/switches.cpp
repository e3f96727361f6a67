/*
 * Matches a key press to a switch, moves it, then tells the window and after it the listener.
 */
#include "engine/switches.h"

#include "engine/audio.h"

namespace kavra::engine {

namespace {
WindowSwitches g_window;
SwitchListener g_listener;
}  // namespace

void set_window_switches(WindowSwitches w) {
  g_window = std::move(w);
}

void set_switch_listener(SwitchListener l) {
  g_listener = std::move(l);
}

bool switch_key(const KeyEvent& e) {
  if (!e.down) return false;
  Switch which;
  bool on = false;
  if (e.name == "f11" || (e.name == "enter" && e.alt)) {
    // With no window the press is reported as not handled.
    if (!g_window.toggle_fullscreen) return false;
    which = Switch::fullscreen;
    on = g_window.toggle_fullscreen();
  } else if (e.name == "m" && !e.alt && !text_input_wanted()) {
    which = Switch::sound;
    set_muted(!muted());
    // Read back after the change: going from unmuted to muted gives false.
    on = !muted();
  } else {
    return false;
  }
  if (g_window.changed) g_window.changed();
  // Copied: the listener may set another.
  if (auto l = g_listener) l(which, on);
  return true;
}

}  // namespace kavra::engine
