// The desktop's two switches on their keys: M the sound (not while a text box takes the
// typing), F11 or Alt+Enter the fullscreen. The sound is the audio's mute; the fullscreen
// is the window's, so a run without a window has none. Each change is told to the game's
// listener, which shows it, and to the window, which remembers it.
#pragma once

#include <functional>

#include "engine/input.h"

namespace kavra::engine {

enum class Switch { sound, fullscreen };

struct WindowSwitches {
  std::function<bool()> toggle_fullscreen;  // returns whether it is fullscreen now
  std::function<void()> changed;            // after either switch moved
};
// The window's part; empty (a headless run): no fullscreen.
void set_window_switches(WindowSwitches w);

// `on`: the sound is on, or the window is fullscreen.
using SwitchListener = std::function<void(Switch which, bool on)>;
void set_switch_listener(SwitchListener l);

// A key press that moves a switch moves it; true when it was such a key.
bool switch_key(const KeyEvent& e);

}  // namespace kavra::engine
