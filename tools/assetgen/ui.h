// The UI atlas "picture.png" (card back, deck, coin, bank, buttons, slider, avatar, seat
// rings, language flags, back arrows), the table and menu backgrounds, and the turn clock.
#pragma once

#include <string>

#include "tools/assetgen/raster.h"

namespace kavra::assetgen {

// A face-down card of any size: a white margin round a red panel with a diamond lattice.
Image cardBack(int w, int h, double radius);

// A seat's picture disc of the given diameter is framed by the seat ring and, round it, a
// band the turn light lights. Pictures of our own keep that band one dark colour, so a seat
// that is not lit shows a quiet edge instead of whatever the picture has there.
inline constexpr double kSeatRingOuter = 164.0 / 350;  // of the frame's width
void darkenPictureEdge(Image& img);

bool writeUiAtlas(const std::string& dir);
bool writeBackgrounds(const std::string& dir);
bool writeClock(const std::string& dir);

}  // namespace kavra::assetgen
