// The opponents' portraits "p1.png" … "pN.png": a friendly face per number, each look drawn
// from that number's own seed, at the size of a seat's picture disc. The table shows them
// while no downloaded picture of the same number exists.
#pragma once

#include <string>

#include "tools/assetgen/raster.h"

namespace kavra::assetgen {

inline constexpr int kPortraitSize = 350;  // the seat's picture disc has a radius of 175

Image portrait(int number);
bool writePortraits(const std::string& dir);

}  // namespace kavra::assetgen
