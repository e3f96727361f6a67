// The two card decks: standard faces (atlases k3-1, k3-2, 329 x 512) and Russian-style
// faces (atlases rm-1, rm-2, 347 x 522). Each face fills its whole frame, since the game
// rounds the corners and draws the outline itself.
#pragma once

#include <string>

#include "tools/assetgen/cards.h"
#include "tools/assetgen/text.h"

namespace kavra::assetgen {

Image standardFace(Fonts& fonts, const Card& card);
Image russianFace(Fonts& fonts, const Card& card);

// Write the two sheets of a deck with their descriptors into dir.
bool writeStandardDeck(Fonts& fonts, const std::string& dir);
bool writeRussianDeck(Fonts& fonts, const std::string& dir);

}  // namespace kavra::assetgen
