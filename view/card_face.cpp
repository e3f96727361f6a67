/*
 * Turns a two-character card name into a rounded picture filled from the atlas frame of that name,
 * giving an empty object for a malformed name.
 */
#include "view/card_face.h"

#include "engine/log.h"

namespace kavra::dll {

std::string card_atlas(std::string_view card, int deck_style) {
  // The first character picks the atlas: "6s" has rank 6, so style 1 gives "rm-2" and other styles
  // "k3-1".
  int rank = card.empty() ? 0 : card[0] - '0';
  if (deck_style == 1) return rank <= 5 ? "rm-1" : "rm-2";
  return rank <= 6 ? "k3-1" : "k3-2";
}

engine::Obj polu4it_zakruglyonnuyu_kartinku_karty(std::string_view card, float w, float h,
                                                  float radius, int deck_style,
                                                  engine::Obj parent) {
  if (card.size() != 2 || card[0] < '1' || card[0] > '9') {
    engine::llog("Нет картинки для карты: ", std::string(card));
    return {};
  }
  engine::Obj face = engine::new_rounded_rect(0, 0, w, h, radius, parent);
  face.set_fill(engine::ImageSource::frame(card_atlas(card, deck_style), std::string(card)));
  face.set_stroke(engine::kBlack, 2);
  face.set_name("card " + std::string(card));
  return face;
}

}  // namespace kavra::dll
