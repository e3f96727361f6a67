// A picture of the current stage, without a display: the software renderer draws the
// 2220 x 1080 canvas into a surface that is saved as PNG.
#pragma once

#include <string>

namespace kavra::engine::sdl {

bool save_screenshot(const std::string& path);

}  // namespace kavra::engine::sdl
