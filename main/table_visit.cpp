#include "main/table_visit.h"

#include "engine/clock.h"
#include "engine/log.h"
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
        table_->set_mozhno_uzhe_povtoryat(false);
        table_->igra();
      });
}

TableVisit::~TableVisit() {
  scope_.cancel();
  table_->udalit_vse_avatary_i_stol();
}

void leave_table_visit(std::unique_ptr<TableVisit>& visit) {
  engine::llog("Нажата кнопка выхода!");
  visit.reset();
}

}  // namespace kavra::main
