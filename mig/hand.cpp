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

Hand::Hand(Table& table) : t(table) {}

Hand::~Hand() = default;

namespace {

void log_seats(const Table& t) {
  for (int seat = 1; seat <= 6; ++seat) {
    std::string mark = t.t_mesto_igroka_pustoe[seat] ? " (место пустое)"
                       : t.t_sbrosil_karty[seat]     ? " (не играет)"
                                                     : "";
    llog("И", seat, ": счёт = ", t.money.s4ot_igrokov[seat], ", id = ", t.t_id_igroka[seat], mark);
  }
}

void remove_insolvent(Table& t, bool with_fold_flags) {
  auto gone = dll::udalit_neplatyozhesposobnyh_igrokov(
      t.money.s4ot_igrokov, t.min_stavka, t.t_mesto_igroka_pustoe,
      with_fold_flags ? std::optional<dll::Seats<bool>>(t.t_sbrosil_karty) : std::nullopt,
      t.is_kavra, t.t_pobeditelei);
  for (int seat : gone) {
    t.vacate_seat(seat);
    if (!with_fold_flags) t.remove_seat_images(seat);
  }
  if (with_fold_flags) t.udalit_avatary_u6ed6ih_igrokov();
}

}  // namespace

void Hand::start() {
  ++t.hands;
  llog("-----Начало ИГРЫ-----");
  if (t.is_kavra) llog("*** KAVRA ***");
  llog("Минимальная ставка = ", t.min_stavka);
  dll::otpravit_sobytie_analitiki("game_started", "ok");

  long long ksi = dll::add_up_to(engine::pref_get_int("KSI").value_or(0), 1, dll::kMaxHandCount);
  engine::pref_set("KSI", std::to_string(ksi));
  llog("KSI = ", ksi);

  log_seats(t);
  int counted = 0;
  for (int seat = 1; seat <= 6; ++seat)
    if (!t.t_mesto_igroka_pustoe[seat] && !t.t_sbrosil_karty[seat]) ++counted;
  llog("Бюджет = ", t.budzhet());
  Money arrived_before = t.arrived;

  if (t.is_kavra) t.pokazat_nadpis_vverhu(dll::tr(dll::kKavra, t.ui_lang));
  if (t.is_kavra &&
      t.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra.value_or(std::vector<int>{}).empty()) {
    std::vector<int> winners;
    for (int r = 1; r <= 3; ++r)
      if (t.t_pobeditelei[r] > 0) winners.push_back(t.t_pobeditelei[r]);
    t.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = winners;
  }

  remove_insolvent(t, false);

  // The reset of the hand.
  t.remove_hand_images();
  karty_igroka = {};
  t.tabl_kart_igrokov.clear();
  t.t_sbrosil_karty.fill(false);
  t.money.komissia_banka = t.min_stavka;
  koloda = dll::peremeshat_karty();
  igrok_kotoryy_hodit_pervym = dll::naiti_igroka_kotoryy_v_torgah_hodit_pervym(
      t.t_pobeditelei, t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
  t.t_uveli4iv6ih_stavk_igr = {};
  t.max_tek_stavka = 0;
  t.pereklu4atel = Phase::start;
  t.igr = 1;
  t.posledniy_kto_uveli4il_stavku = 0;
  igrok_posmotrel_svoi_karty = {};
  torgi_okon4eny = false;
  t.round().set_igra_okon4ena(false);

  ++t.otigrannyh_igr;
  llog("Игра № ", t.otigrannyh_igr);

  for (int seat = 1; seat <= 6; ++seat) t.remove_seat_images(seat);
  t.vis.stol.remove();
  t.vis.stol = {};
  t.vis.deck_image.remove();
  t.vis.deck_image = {};
  engine::remove_all_except({t.vis.strelka, t.vis.nadpis_vverhu, t.vis.kartinka_banka});
  dll::zagruzit_reklamu_admob(t.scope, t.otigrannyh_igr);

  // Newcomers are sought all through the hand and on past its end: the table owns this
  // timer.
  Table* table = &t;
  t.scope.every(timing::add_player_period, timing::add_player_times,
                [table](const engine::TimerTick& tick) {
                  table->dobavit_avatary_novyh_igrokov();
                  bool full = true;
                  for (int seat = 1; seat <= 6; ++seat)
                    full &= !table->t_mesto_igroka_pustoe[seat] && !table->t_sbrosil_karty[seat];
                  if (full) {
                    engine::Timer self = tick.timer;
                    self.cancel();
                  }
                });

  if (counted == 1) {
    llog("Остался единственный игрок!");
    t.dobavit_avatary_novyh_igrokov();
    t.dobavit_avatary_novyh_igrokov();
  }
  if (t.arrived != arrived_before) llog("Бюджет = ", t.budzhet());

  t.pokazat_stol_kolodu_kart_i_s4et_1go_igroka();
  t.pokazat_avatary_igrokov_i_ih_podlozhki();
  remove_insolvent(t, true);
  t.pokazat_avatar_1_igroka();
  auto active = dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
  for (int seat : active) {
    t.vis.moneta[seat] = engine::new_image(engine::ImageSource::frame("picture", "moneta"),
                                           geo::seat_x(seat), geo::seat_y(seat), 100, 42);
    t.vis.moneta[seat].set_visible(false);
  }
  if (t.otigrannyh_igr == 0 && active.size() < 3) {
    t.show_table_number(dll::rand(256, 300).value_or(256));
  }

  if (t.otigrannyh_igr == 0 && active.size() > 2 && engine::version_code() &&
      engine::environment() != "simulator") {
    imitaciya_prisoedineniya();
    return;
  }
  scope.after(timing::fee_step_delay, [this] {
    remove_insolvent(t, false);
    auto now_active = dll::vernut_t_akt_igrokov(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
    if (now_active.size() > 1) {
      sbor_deneg_dlya_prisoedineniya();
      return;
    }
    llog("Не было достаточного количества игроков в начале игры - перезапускаем игру");
    t.t_pobeditelei[1] = 0;
    t.o4istit_stol();
    t.vis.kartinka_banka.remove();
    t.vis.kartinka_banka = {};
  });
}

}  // namespace kavra::mig
