#include "main/table_visit.h"

#include "engine/clock.h"
#include "mig/table.h"
#include "mig/timings.h"

namespace kavra::main {

TableVisit::TableVisit(engine::Obj back_arrow, std::function<void()> before_hand)
    : table_(std::make_unique<mig::Table>()), play_start_(engine::unix_seconds()) {
  table_->vis.strelka = back_arrow;
  table_->reinicial();
  scope_.poll(
      mig::timing::play_poll, 0, [this] { return table_->get_mozhno_uzhe_povtoryat(); },
      [this, before_hand = std::move(before_hand)] {
        table_->set_mozhno_uzhe_povtoryat(false);
        if (before_hand) before_hand();
        table_->igra();
      });
}

TableVisit::~TableVisit() {
  scope_.cancel();
  table_->udalit_vse_avatary_i_stol();
}

}  // namespace kavra::main
