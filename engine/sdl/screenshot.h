// A picture of the current stage, without a display: the software renderer draws the
// 2220 x 1080 canvas into a surface that is saved as PNG; or, given a window's size, the
// whole window as it would show the stage, the canvas centred and the margins around it.
#pragma once

#include <string>

namespace kavra::engine::sdl {

// The PNG is made in memory and written as every file the game writes (engine/prefs.h):
// a full disk or a folder that cannot be written leaves no half picture and gives false,
// with the reason in *why when given. A window size of 0 x 0 is the canvas alone.
bool save_screenshot(const std::string& path, std::string* why = nullptr, int window_w = 0,
                     int window_h = 0);

}  // namespace kavra::engine::sdl
