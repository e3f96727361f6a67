// SDL's input events as the game's input, the same for the desktop window and the page:
// the left mouse button and fingers as touches in canvas units, the keys by the game's
// names, typed text; and text input switched on exactly while the game wants it.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "engine/display.h"

namespace kavra::engine::sdl {

// The game's names for the keys SDL reports ("back", "enter", "f11", letters, digits);
// empty for a key the game does not use.
std::string key_name(const SDL_Keysym& k);

struct PointerMapping {
  std::function<Point(float x, float y)> to_canvas;  // a window point on the canvas
  int window_w = 0, window_h = 0;                    // fingers come as fractions of these
  bool mouse_down = false;                           // kept between events
};

// Hands a mouse, finger, key or text event to the game; false for any other event.
bool deliver_input(const SDL_Event& ev, PointerMapping& pointer);

void follow_text_input();

}  // namespace kavra::engine::sdl
