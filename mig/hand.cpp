// The start of a hand, in its order: logs and counters, seating checks, the reset of the
// hand, the table drawn afresh, newcomers sought, and then the fees, the deal and the bidding
// (or the arrival scene on the first hand of a visit).
#include "mig/hand.h"

#include <algorithm>

#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/stored_numbers.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "dll/turn_order.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "online/ads.h"
#include "pr/round.h"

namespace kavra::mig {

using engine::llog;

// Prepares the table for a new hand and hands over to the fees. start() settles who stays, clears
// the state and pictures of the previous hand, draws the table again and then either plays the
// arrival scene or waits a moment before the fee step. Seats that cannot pay are removed at three
// points, since the seating can change in between. What must outlast the hand, such as the search
// for newcomers, runs on the table's scope.
Hand::Hand(Table& owner) : table(owner) {}

Hand::~Hand() = default;

namespace {

void log_seats(const Table& table) {
  for (int seat = 1; seat <= 6; ++seat) {
    std::string mark = table.t_mesto_igroka_pustoe[seat] ? " (место пустое)"
                       : table.t_sbrosil_karty[seat]     ? " (не играет)"
                                                         : "";
    llog("И", seat, ": счёт = ", table.money.s4ot_igrokov[seat], ", id = ", table.t_id_igroka[seat],
         mark);
  }
}

// Without fold flags the pictures of each vacated seat are removed one by one; with them the table
// clears the avatars of all who left in one call, which suits the check made just after the
// avatars are drawn.
void remove_insolvent(Table& table, bool with_fold_flags) {
  auto gone = dll::udalit_neplatyozhesposobnyh_igrokov(
      table.money.s4ot_igrokov, table.min_stavka, table.t_mesto_igroka_pustoe,
      with_fold_flags ? std::optional<dll::Seats<bool>>(table.t_sbrosil_karty) : std::nullopt,
      table.is_kavra, table.t_pobeditelei);
  for (int seat : gone) {
    table.vacate_seat(seat);
    if (!with_fold_flags) table.remove_seat_images(seat);
  }
  if (with_fold_flags) table.udalit_avatary_u6ed6ih_igrokov();
}

}  // namespace

void Hand::start() {
  ++table.hands;
  table.balance_at_hand_start = table.money.s4ot_igrokov[1];
  llog("-----Начало ИГРЫ-----");
  if (table.is_kavra) llog("*** KAVRA ***");
  llog("Минимальная ставка = ", table.min_stavka);
  dll::otpravit_sobytie_analitiki("game_started", "ok");

  long long ksi = dll::add_up_to(engine::pref_get_int("KSI").value_or(0), 1, dll::kMaxHandCount);
  engine::pref_set("KSI", std::to_string(ksi));
  llog("KSI = ", ksi);

  log_seats(table);
  // Taken before the fold flags are cleared, so a seat that still carries a fold from before is
  // not counted.
  int counted = 0;
  for (int seat = 1; seat <= 6; ++seat)
    if (!table.t_mesto_igroka_pustoe[seat] && !table.t_sbrosil_karty[seat]) ++counted;
  llog("Бюджет = ", table.budzhet());
  Money arrived_before = table.arrived;

  if (table.is_kavra) {
    table.pokazat_nadpis_vverhu(dll::tr(dll::kKavra, table.ui_lang));
    table.guide.moment(GuideCard::kavra, geo::bank_x, geo::bank_y);
  }
  if (table.is_kavra &&
      table.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra.value_or(std::vector<int>{}).empty()) {
    // An unset list and an empty one are treated alike, and the round winners stand in: winners 2,
    // 5, 0 give {2, 5}. The Kavra fee step passes this list to the check that chooses between full
    // and half fee.
    std::vector<int> winners;
    for (int r = 1; r <= 3; ++r)
      if (table.t_pobeditelei[r] > 0) winners.push_back(table.t_pobeditelei[r]);
    table.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = winners;
  }

  remove_insolvent(table, false);

  // The reset of the hand.
  table.remove_hand_images();
  karty_igroka = {};
  table.tabl_kart_igrokov.clear();
  // Cleared before the first bidder is looked for, so that old folds do not count in that choice.
  // t_pobeditelei is left as it is, because the choice and the Kavra fees both read it.
  table.t_sbrosil_karty.fill(false);
  table.money.komissia_banka = table.min_stavka;
  koloda = dll::peremeshat_karty();
  igrok_kotoryy_hodit_pervym = dll::naiti_igroka_kotoryy_v_torgah_hodit_pervym(
      table.t_pobeditelei, table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
  table.t_uveli4iv6ih_stavk_igr = {};
  table.max_tek_stavka = 0;
  table.pereklu4atel = Phase::start;
  table.igr = 1;
  table.posledniy_kto_uveli4il_stavku = 0;
  igrok_posmotrel_svoi_karty = {};
  torgi_okon4eny = false;
  table.round().set_igra_okon4ena(false);

  // The tests for 0 below pick the first hand of a visit, so the counter has to stand at -1 before
  // it.
  ++table.otigrannyh_igr;
  llog("Игра № ", table.otigrannyh_igr);

  for (int seat = 1; seat <= 6; ++seat) table.remove_seat_images(seat);
  table.vis.stol.remove();
  table.vis.stol = {};
  table.vis.deck_image.remove();
  table.vis.deck_image = {};
  engine::remove_all_except(table.kept_between_hands());
  dll::zagruzit_reklamu_admob(table.scope, table.otigrannyh_igr);

  // Newcomers are sought all through the hand and on past its end: the table owns this
  // timer.
  Table* owner = &table;
  // The callback holds the table and not this hand, which may be gone when a later tick comes.
  table.scope.every(
      timing::add_player_period, timing::add_player_times, [owner](const engine::TimerTick& tick) {
        owner->dobavit_avatary_novyh_igrokov();
        bool full = true;
        // A seat whose player has folded does not count as filled, so the search goes on while one
        // is folded.
        for (int seat = 1; seat <= 6; ++seat)
          full &= !owner->t_mesto_igroka_pustoe[seat] && !owner->t_sbrosil_karty[seat];
        if (full) {
          // The tick is const, so its timer is copied to a local before it is cancelled.
          engine::Timer self = tick.timer;
          self.cancel();
        }
      });

  if (counted == 1) {
    llog("Остался единственный игрок!");
    table.dobavit_avatary_novyh_igrokov();
    table.dobavit_avatary_novyh_igrokov();
  }
  if (table.arrived != arrived_before) llog("Бюджет = ", table.budzhet());

  table.pokazat_stol_kolodu_kart_i_s4et_1go_igroka();
  table.pokazat_avatary_igrokov_i_ih_podlozhki();
  remove_insolvent(table, true);
  table.pokazat_avatar_1_igroka();
  // Listed after the removal above, so vacated seats get no coin picture.
  auto active = dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
  for (int seat : active) {
    table.vis.moneta[seat] = engine::new_image(engine::ImageSource::frame("picture", "moneta"),
                                               geo::seat_x(seat), geo::seat_y(seat), 100, 42);
    table.vis.moneta[seat].set_visible(false);
  }
  if (table.otigrannyh_igr == 0 && active.size() < 3) {
    table.show_table_number(dll::rand(256, 300).value_or(256));
  }

  if (table.otigrannyh_igr == 0 && active.size() > 2 && engine::version_code() &&
      engine::environment() != "simulator") {
    imitaciya_prisoedineniya();
    return;
  }
  // Seats can change during the delay, so solvency and the number of players are checked again;
  // the fees need at least two active seats.
  scope.after(timing::fee_step_delay, [this] {
    remove_insolvent(table, false);
    auto now_active = dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe);
    if (now_active.size() > 1) {
      sbor_deneg_dlya_prisoedineniya();
      return;
    }
    llog("Не было достаточного количества игроков в начале игры - перезапускаем игру");
    // The index is a round, not a seat: this clears the winner of the first round.
    table.t_pobeditelei[1] = 0;
    table.o4istit_stol();
    table.vis.kartinka_banka.remove();
    table.vis.kartinka_banka = {};
  });
}

}  // namespace kavra::mig
