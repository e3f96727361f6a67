// A picture of the current stage, without a display: the software renderer draws the
// 2220 x 1080 canvas into a surface that is saved as PNG; or, given a window's size, the
// whole window as it would show the stage, the canvas centred and the margins around it.
#pragma once

#include <string>

namespace kavra::engine::sdl {

bool save_screenshot(const std::string& path, int window_w = 0, int window_h = 0);

}  // namespace kavra::engine::sdl
