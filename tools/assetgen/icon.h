// The application icon: the game's three cards fanned on a felt badge, drawn once as a
// list of vector layers and written both as PNGs of the desktop's sizes and as an SVG.
#pragma once

#include <string>
#include <vector>

namespace kavra::assetgen {

// The sizes a hicolor theme is looked up at, in pixels.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Writes <dir>/hicolor/<n>x<n>/apps/<name>.png for every size and
// <dir>/hicolor/scalable/apps/<name>.svg.
bool writeIcons(const std::string& dir, const std::string& name);

}  // namespace kavra::assetgen
