/*
 * Lays the full deck out twice, one titled block per face style, the second 520 units below the
 * first.
 */
#include "main/tools/gallery.h"

#include "dll/cards.h"
#include "engine/display.h"
#include "view/card_face.h"

namespace kavra::main {

void show_card_gallery() {
  using namespace kavra::engine;
  new_image(ImageSource::file("stol.jpg"), kCanvasW / 2, kCanvasH / 2, kCanvasW, kCanvasH);
  const auto deck = dll::full_deck();
  const char* titles[2] = {"Standard faces", "Russian-style faces"};
  for (int style = 0; style < 2; ++style) {
    float top = 40 + style * 520.0f;
    new_text(titles[style], kCanvasW / 2, top, 40, kYellow);
    for (std::size_t i = 0; i < deck.size(); ++i) {
      int row = static_cast<int>(i) / 14, col = static_cast<int>(i) % 14;
      // Row 1 is shifted by half a column step. Index 15 is row 1, column 1: x = 155 + 146 + 73 =
      // 374, and in the upper block y = 40 + 150 + 225 = 415.
      float x = 155 + col * 146.0f + (row == 1 ? 73.0f : 0.0f);
      float y = top + 150 + row * 225.0f;
      Obj card = dll::polu4it_zakruglyonnuyu_kartinku_karty(deck[i], 140, 200, 10, style);
      card.set_pos(x, y);
    }
  }
}

}  // namespace kavra::main
