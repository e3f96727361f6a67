// Touch and key input in canvas units. Backends (SDL mouse and fingers, scripted input in
// tests) feed raw phases here; this module does hit testing in paint order, touch focus
// and taps, and hands keys to the listeners that asked for them.
#pragma once

#include <functional>
#include <string>

#include "engine/display.h"

namespace kavra::engine {

void input_touch(TouchEvent::Phase phase, float x, float y, int id = 0);

// While an object holds the focus, every touch phase of that pointer goes to it alone.
void set_focus(Obj obj, int id = 0);
void release_focus(int id = 0);
Obj focus(int id = 0);

// Key names: "back" (Escape, the Android back key), "backspace", "enter", "up", "down",
// "left", "right", "space", "f11", and lower-case letters and digits as themselves.
struct KeyEvent {
  std::string name;
  bool down = true;
  bool alt = false;
};
// Backspace goes back as Escape does, except in a text box with the keyboard: it erases.
inline bool is_back_key(const std::string& name) {
  return name == "back" || name == "backspace";
}
using KeyListener = std::function<bool(const KeyEvent&)>;
// Listeners added later are asked first; a listener that returns true ends the event.
int add_key_listener(KeyListener l);
void remove_key_listener(int handle);
void input_key(const KeyEvent& e);

// Text typed through the platform's text input (IME), delivered to the focused text box.
using TextInputListener = std::function<void(const std::string& utf8)>;
void set_text_input_listener(TextInputListener l);
void input_text(const std::string& utf8);
bool text_input_wanted();

void reset_input();

// Test helpers: a touch that begins and ends on an object's centre.
bool tap_object(const Obj& obj);
bool touch_object(const Obj& obj, TouchEvent::Phase phase);

}  // namespace kavra::engine
