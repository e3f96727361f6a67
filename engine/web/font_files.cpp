// The font files of the page: packed with the game, a face with Latin, Cyrillic and the
// suit signs, then the subset of a Chinese face that holds the characters the texts use.
#include "engine/runtime.h"
#include "engine/sdl/fonts.h"

namespace kavra::engine::sdl {

std::vector<FontFile> find_font_files() {
  return {{"/fonts/DejaVuSans.ttf", 0}, {"/fonts/cjk.ttf", 0}};
}

}  // namespace kavra::engine::sdl
