// The face of a card as the table shows it: a rounded rectangle filled with the card's
// frame from the atlas of the chosen deck style, outlined in black.
#pragma once

#include <string>
#include <string_view>

#include "engine/display.h"

namespace kavra::dll {

// Deck style 0: standard faces; 1: Russian-style faces.
std::string card_atlas(std::string_view card, int deck_style);

engine::Obj polu4it_zakruglyonnuyu_kartinku_karty(std::string_view card, float w, float h,
                                                  float radius, int deck_style,
                                                  engine::Obj parent = {});

}  // namespace kavra::dll
