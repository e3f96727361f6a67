// The table's state: module load, the start of a table visit, the seat and money queries.
#include "mig/table.h"

#include <algorithm>

#include "dll/lang.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "mig/hand.h"
#include "pr/round.h"

namespace kavra::mig {

using engine::llog;
using engine::pref_get;
using engine::pref_get_int;
using engine::pref_set;

namespace {

Money read_money_pref(const char* key, Money fallback) {
  auto v = pref_get_int(key);
  if (!v) {
    if (pref_get(key)) llog("Не число в настройке ", key, ": ", *pref_get(key));
    pref_set(key, std::to_string(fallback));
    return fallback;
  }
  return *v;
}

}  // namespace

Table::Table() {
  t_mesto_igroka_pustoe.fill(true);
  money.s4ot_igrokov[1] = read_money_pref("S4_I1", 5000);
  max_koli4_igrokov = static_cast<int>(read_money_pref("MAX_KOL_IGR", 6));
  round_ = std::make_unique<pr::Round>();
}

Table::~Table() {
  // The round and the hand end first: what they started may reach into the table. The
  // round holds pointers into the hand, so it ends before the hand.
  round_.reset();
  hand_.reset();
}

void Table::reinicial() {
  ui_lang = dll::get_ui_lang(pref_get("UI_LANG"), engine::system_language());
  auto ru = pref_get_int("RU_KART");
  if (!ru || (*ru != 0 && *ru != 1)) {
    type_kart_rus = ui_lang == 1 ? 1 : 0;
    pref_set("RU_KART", std::to_string(type_kart_rus));
  } else {
    type_kart_rus = static_cast<int>(*ru);
  }

  t_id_igroka.fill(0);
  t_mesto_igroka_pustoe = dll::seats_for_table_size(max_koli4_igrokov);

  Money stored_balance = read_money_pref("S4_I1", 5000);
  auto min_pref = pref_get_int("MIN_ST");
  if (!min_pref || *min_pref <= 0) {
    min_stavka =
        dll::vernut_maximalno_vozmozhnoe_zna4_minimalnoi_stavki(stored_balance).value_or(100);
    pref_set("MIN_ST", "0");
  } else {
    min_stavka = *min_pref;
  }

  // A visit starts with empty banks and no house profit.
  dll::TableMoney fresh;
  for (int seat = 2; seat <= 6; ++seat)
    fresh.s4ot_igrokov[seat] = dll::rand(6, 100).value_or(6) * min_stavka;
  fresh.s4ot_igrokov[1] = stored_balance;
  for (int seat = 1; seat <= 6; ++seat)
    if (t_mesto_igroka_pustoe[seat]) fresh.s4ot_igrokov[seat] = 0;
  fresh.komissia_banka = min_stavka;
  money = fresh;
  t_id_igroka = dll::first_player_ids(t_mesto_igroka_pustoe);

  t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra = std::vector<int>{};
  dnevnoi_oborot = 100 * min_stavka;
  is_kavra = false;
  mozhno_uzhe_povtoryat = true;
  t_pobeditelei = {};

  auto blind = pref_get("ST_VS");
  if (!blind) pref_set("ST_VS", "0");
  stavki_vslepuyu = blind && *blind != "0";
}

void Table::set_s4ot_1_igroka(Money amount) {
  if (amount < 100000) return;
  money.s4ot_igrokov[1] = amount;
}

// The previous hand ends here, with its round and everything they had started: what must
// outlive a hand (newcomers sought, a broke player leaving, captions of the table) is the
// table's.
void Table::igra() {
  round_.reset();  // first: it holds pointers into the hand
  hand_.reset();
  reload_round();
  hand_ = std::make_unique<Hand>(*this);
  hand_->start();
}

pr::Round& Table::round() {
  return *round_;
}

pr::Round& Table::reload_round() {
  round_.reset();
  round_ = std::make_unique<pr::Round>();
  return *round_;
}

void Table::vacate_seat(int seat) {
  if (seat < 2 || seat > 6 || t_mesto_igroka_pustoe[seat]) return;
  departed += money.s4ot_igrokov[seat];
  ++departures;
  money.s4ot_igrokov[seat] = 0;
  t_mesto_igroka_pustoe[seat] = true;
}

Money Table::budzhet() const {
  return dll::budzhet(money);
}

}  // namespace kavra::mig
