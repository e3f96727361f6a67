// The game's names for the keys SDL reports ("back", "enter", "f11", letters, digits);
// empty for a key the game does not use.
#pragma once

#include <SDL.h>

#include <string>

namespace kavra::engine::sdl {

std::string key_name(const SDL_Keysym& k);

}  // namespace kavra::engine::sdl
