// The UI atlas "picture.png" (card back, deck, coin, bank, buttons, slider, avatar, seat
// rings, language flags, back arrows), the table and menu backgrounds, and the turn clock.
#pragma once

#include <string>

#include "tools/assetgen/raster.h"

namespace kavra::assetgen {

// A face-down card of any size: a white margin round a red panel with a diamond lattice.
Image cardBack(int w, int h, double radius);

bool writeUiAtlas(const std::string& dir);
bool writeBackgrounds(const std::string& dir);
bool writeClock(const std::string& dir);

}  // namespace kavra::assetgen
