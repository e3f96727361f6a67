// A picture of the current stage, without a display: the software renderer draws the
// 2220 x 1080 canvas into a surface that is saved as PNG.
#pragma once

#include <string>

namespace kavra::engine::sdl {

// The PNG is made in memory and written as every file the game writes (engine/prefs.h):
// a full disk or a folder that cannot be written leaves no half picture and gives false,
// with the reason in *why when given.
bool save_screenshot(const std::string& path, std::string* why = nullptr);

}  // namespace kavra::engine::sdl
