// The names the window gives keys: Escape is back and Backspace is not, so a stray
// Backspace at the table can never leave it, while a text box still erases with it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/sdl/events.h"

namespace kavra::engine::sdl {
namespace {

TEST(KeyNames, EscapeIsBackAndBackspaceIsAKeyOfItsOwn) {
  struct Case {
    int key;
    const char* name;
  };
  for (Case c :
       {Case{SDLK_ESCAPE, "back"}, Case{SDLK_AC_BACK, "back"}, Case{SDLK_BACKSPACE, "backspace"},
        Case{SDLK_RETURN, "enter"}, Case{SDLK_KP_ENTER, "enter"}, Case{SDLK_F1, "f1"},
        Case{SDLK_PAGEUP, "pageup"}, Case{SDLK_PAGEDOWN, "pagedown"}, Case{SDLK_HOME, "home"},
        Case{SDLK_END, "end"}, Case{SDLK_KP_2, "2"}, Case{SDLK_f, "f"}, Case{SDLK_F5, ""}}) {
    SDL_Keysym k{};
    k.sym = c.key;
    EXPECT_EQ(key_name(k), c.name) << c.key;
  }
}

}  // namespace
}  // namespace kavra::engine::sdl
