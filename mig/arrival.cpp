// The first hand of a visit can open on a table where round three is being played: player
// one watches it and joins from the next hand on. The scene fakes the state of that hand.
#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/log.h"
#include "engine/timeline.h"
#include "mig/hand.h"
#include "pr/round.h"
#include "view/card_face.h"

namespace kavra::mig {

namespace {
// The guide's ring round his seat stands this far above its centre, on the screen.
constexpr float kGuideAboveSeat = 80;
}  // namespace

using engine::ImageSource;
using engine::llog;

void Hand::imitaciya_prisoedineniya() {
  table.t_sbrosil_karty[1] = true;
  table.pokazat_avatary_igrokov_i_ih_podlozhki();
  table.dim_seat(1);
  table.guide.moment(GuideCard::arrival, geo::seat_x(1), geo::seat_y(1) - kGuideAboveSeat);

  dll::CardCode trump = dll::draw_random_card(koloda);
  table.kozyr = trump;
  llog("Козырь: ", trump);
  table.vis.small_trump = table.new_small_trump(trump, /*blind_size=*/false);
  table.vis.small_trump.set_pos(geo::small_trump_x, geo::small_trump_y);
  table.vis.deck_image.to_front();
  table.show_trump_name(trump);

  auto a = dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
  table.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = a;
  if (a.size() < 2) return;  // chosen only with three or more players at the table
  int n = static_cast<int>(a.size());
  int i = dll::rand(1, n).value_or(1);
  int j = i;
  while (j == i) j = dll::rand(1, n).value_or(i % n + 1);
  table.t_pobeditelei = {0, a[i - 1], a[j - 1], 0};
  for (int r = 1; r <= 2; ++r) {
    int seat = table.t_pobeditelei[r];
    Obj star = engine::new_text("*", geo::seat_x(seat), geo::seat_y(seat) - 190, 80, engine::kRed);
    star.set_name("star " + std::to_string(seat));
    table.vis.text_zvyozdo4ka_nad_igrokom[r] = star;
  }

  // No balance is charged for this bank: the opponents' balances are fresh draws of the
  // arrival anyway. The books count it as money that came with the table.
  table.money.bank = static_cast<Money>(a.size()) * table.min_stavka * 2;
  table.arrival_banks += table.money.bank;
  table.show_bank_picture(/*arrival_scene=*/true);

  for (int seat : a) {
    if (seat < 2) continue;
    dll::CardCode c = dll::draw_random_card(koloda);
    int s = dll::rand(1, 3).value_or(1);
    karty_igroka[seat] = {"", "", ""};
    karty_igroka[seat][s - 1] = c;
    table.tabl_kart_igrokov[dll::card_key(seat, s)] = c;
    Obj back = table.new_card_back(geo::seat_x(seat) + geo::slot_dx[s],
                                   geo::seat_y(seat) + geo::slot_dy[s], geo::back_w, geo::back_h);
    back.set_rotation(geo::slot_rotation[s]);
    back.set_name("card " + dll::card_key(seat, s));
    table.vis.kdi[s][seat] = back;
  }
  dll::d_pokazat_karty(&table.tabl_kart_igrokov, table.t_sbrosil_karty);

  Table* owner = &table;
  engine::Timeline(table.scope)
      .wait(timing::arrival_add_player)
      .call([owner] { owner->dobavit_avatary_novyh_igrokov(); })
      .wait(timing::arrival_add_player)
      .call([owner] { owner->dobavit_avatary_novyh_igrokov(); })
      .start();

  table.show_table_number(dll::rand(1, 255).value_or(1));

  table.posledniy_kto_uveli4il_stavku = 0;
  start_round_only(3, true);
  watch_last_round_end(timing::after_round_three_polls_arrival);
}

}  // namespace kavra::mig
