// The deal: three cards to every active seat from this hand's deck and one more turned up
// as the trump; the deal scene (deal_scene.cpp) shows it.
#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "dll/turn_order.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/timeline.h"
#include "engine/transition.h"
#include "mig/hand.h"
#include "view/card_face.h"

namespace kavra::mig {

using engine::ImageSource;
using engine::llog;

void Hand::logika_razda4i_kart() {
  if (t.kozyr) return;  // reached by more than one path
  llog("Банк = ", t.money.bank);
  for (int seat = 1; seat <= 6; ++seat) {
    if (!t.is_active(seat)) continue;
    karty_igroka[seat].clear();
    karty_igroka[seat].reserve(3);
    for (int slot = 1; slot <= 3; ++slot) {
      dll::CardCode c = dll::draw_random_card(koloda);
      karty_igroka[seat].push_back(c);
      t.tabl_kart_igrokov[dll::card_key(seat, slot)] = c;
    }
  }
  dll::d_pokazat_karty(&t.tabl_kart_igrokov, t.t_sbrosil_karty);
  t.kozyr = dll::draw_random_card(koloda);
  llog("Козырь: ", *t.kozyr);
  if (dll::card_rank(*t.kozyr) == dll::kAceRank) llog("Шоха на трассе!");

  if (!t.stavki_vslepuyu) {
    for (int seat = 1; seat <= 6; ++seat) {
      if (!t.is_active(seat)) continue;
      for (int slot = 1; slot <= 3; ++slot) {
        Obj card;
        if (seat == 1) {
          card = dll::polu4it_zakruglyonnuyu_kartinku_karty(karty_igroka[1][slot - 1],
                                                            geo::own_card_w, geo::own_card_h,
                                                            geo::own_card_radius, t.type_kart_rus);
        } else {
          card = t.new_card_back(0, 0, geo::back_w, geo::back_h);
        }
        card.set_pos(seat == 1 ? geo::own_x[slot] : geo::seat_x(seat), engine::kCanvasH + 400);
        card.set_name("card " + dll::card_key(seat, slot));
        t.vis.kdi[slot][seat] = card;
      }
    }
  }
  scope.after(timing::deal_animation_delay, [this] { deal_scene.otrisovat_razda4u_kart(); });

  if (!dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe).empty())
    igrok_kotoryy_hodit_pervym = dll::pass_first_bid_on(igrok_kotoryy_hodit_pervym,
                                                        t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
}

}  // namespace kavra::mig
