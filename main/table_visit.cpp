/*
 * Runs one stay at a table and packs the same steps as callbacks for the simulator. The
 * constructor prepares the table and a poll; when the poll finds the table ready it asks
 * before_hand and, on yes, starts a hand with igra.
 */
#include "main/table_visit.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "main/screens.h"
#include "main/shell_formulas.h"
#include "mig/table.h"
#include "mig/timings.h"

namespace kavra::main {

TableVisit::TableVisit(engine::Obj back_arrow, std::function<bool()> before_hand)
    : table_(std::make_unique<mig::Table>()), play_start_(engine::unix_seconds()) {
  table_->vis.strelka = back_arrow;
  table_->reinicial();
  scope_.poll(
      mig::timing::play_poll, 0, [this] { return table_->get_mozhno_uzhe_povtoryat(); },
      [this, before_hand = std::move(before_hand)] {
        if (before_hand && !before_hand()) return;
        // Lowered before the hand starts, so the following polls do nothing until the flag is up
        // again.
        table_->set_mozhno_uzhe_povtoryat(false);
        table_->igra();
      });
}

TableVisit::~TableVisit() {
  // The poll's callbacks use table_, so they stop before the table is cleared.
  scope_.cancel();
  table_->udalit_vse_avatary_i_stol();
}

void leave_table_visit(std::unique_ptr<TableVisit>& visit) {
  engine::llog("Нажата кнопка выхода!");
  visit.reset();
}

Menu simulation_menu() {
  // std::function needs copyable captures, which a bare unique_ptr is not; the shared holder also
  // lets leave end the visit that play made.
  auto visit = std::make_shared<std::unique_ptr<TableVisit>>();
  Menu m;
  m.play = [visit](std::function<bool()> before_hand) -> mig::Table& {
    *visit = std::make_unique<TableVisit>(engine::Obj{}, std::move(before_hand));
    return (*visit)->table();
  };
  m.leave = [visit] { leave_table_visit(*visit); };
  m.close = [visit] { visit->reset(); };
  m.seconds_to_whole_bonus = [] {
    auto dib = engine::pref_get_int("DIB");
    std::int64_t now = engine::unix_seconds();
    // Below the cap the wait is at least 1, because the simulator takes 0 as a whole bonus and
    // collects at once.
    if (uznat_razmer_bonusov(dib, now) >= kBonusCap) return std::int64_t{0};
    // One coin per kSecondsPerBonusCoin seconds since DIB.
    return std::max<std::int64_t>(*dib + kBonusCap * kSecondsPerBonusCoin - now, 1);
  };
  m.collect_bonus = [] {
    std::int64_t bonus = uznat_razmer_bonusov(engine::pref_get_int("DIB"), engine::unix_seconds());
    collect_bonus(bonus);
    return bonus;
  };
  return m;
}

}  // namespace kavra::main
