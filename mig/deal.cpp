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

// Draws the whole deal and the trump at once, before anything moves on screen; the deal scene
// later only shows these results. The trump doubles as the mark that the deal is done, so a second
// call changes nothing.
void Hand::logika_razda4i_kart() {
  if (table.kozyr) return;  // reached by more than one path
  llog("Банк = ", table.money.bank);
  for (int seat = 1; seat <= 6; ++seat) {
    if (!table.is_active(seat)) continue;
    karty_igroka[seat].clear();
    karty_igroka[seat].reserve(3);
    for (int slot = 1; slot <= 3; ++slot) {
      dll::CardCode c = dll::draw_random_card(koloda);
      // Each card is kept twice: by position from 0 in the seat's hand, and under a key of seat
      // and slot from 1 in the table's map.
      karty_igroka[seat].push_back(c);
      table.tabl_kart_igrokov[dll::card_key(seat, slot)] = c;
    }
  }
  dll::d_pokazat_karty(&table.tabl_kart_igrokov, table.t_sbrosil_karty);
  table.kozyr = dll::draw_random_card(koloda);
  llog("Козырь: ", *table.kozyr);
  if (dll::card_rank(*table.kozyr) == dll::kAceRank) llog("Шоха на трассе!");

  // Without blind bets the scene moves these ready objects when a card lands, so they must exist
  // before it starts; with blind bets it creates the backs itself.
  if (!table.stavki_vslepuyu) {
    for (int seat = 1; seat <= 6; ++seat) {
      if (!table.is_active(seat)) continue;
      for (int slot = 1; slot <= 3; ++slot) {
        Obj card;
        if (seat == 1) {
          card = dll::polu4it_zakruglyonnuyu_kartinku_karty(
              karty_igroka[1][slot - 1], geo::own_card_w, geo::own_card_h, geo::own_card_radius,
              table.type_kart_rus);
        } else {
          card = table.new_card_back(0, 0, geo::back_w, geo::back_h);
        }
        // Parked below the canvas, out of sight until its landing.
        card.set_pos(seat == 1 ? geo::own_x[slot] : geo::seat_x(seat), engine::kCanvasH + 400);
        card.set_name("card " + dll::card_key(seat, slot));
        table.vis.kdi[slot][seat] = card;
      }
    }
  }
  scope.after(timing::deal_animation_delay, [this] { deal_scene.otrisovat_razda4u_kart(); });

  // Player one may have just folded at the joining prompt, so the first bidder is settled only
  // now.
  if (!dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe).empty())
    igrok_kotoryy_hodit_pervym = dll::pass_first_bid_on(
        igrok_kotoryy_hodit_pervym, table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
}

}  // namespace kavra::mig
