// What every hand begins with: the entry fee of an ordinary hand, or in a Kavra the joining
// fees of the previous hand's losers, with the computers' choices and player one's prompt.
#include <optional>

#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/table_texts.h"
#include "dll/turn_order.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "mig/hand.h"
#include "pr/round.h"

namespace kavra::mig {

using engine::llog;

// Charges the seats for entering a hand and leads on to the deal. In an ordinary hand each active
// seat pays the minimum bet, or its whole balance if that is smaller. In a Kavra the previous
// losers are walked once: computers decide at once but pay on delayed timers, while player one's
// fee is kept in controls and his prompt opens after the walk. Both paths start the bidding poll.
void Hand::sbor_deneg_dlya_prisoedineniya() {
  if (!table.is_kavra) {
    for (int seat : dll::vernut_t_akt_igrokov(table.t_sbrosil_karty, table.t_mesto_igroka_pustoe)) {
      Money fee = std::min(table.min_stavka, table.money.s4ot_igrokov[seat]);
      table.pay_to_bank(seat, fee);
      table.show_label(seat, "+" + std::to_string(fee), timing::label_shown);
      table.brosit_monetu_v_bank(seat);
    }
    scope.after(timing::deal_after_fees, [this] { logika_razda4i_kart(); });
    start_bidding_poll();
    return;
  }

  llog("В начале игры банк = ", table.money.bank);
  // Every fee comes from this one total, side banks included, so the order of the losers does not
  // change the price. With 100 in the bank and side banks of 20 and 30, the full fee is 150 and
  // the half fee 75.
  Money total = table.money.bank;
  for (Money side : table.money.t_bankov) total += side;
  auto losers = dll::polu4it_tabl_proigrav6ih(table.t_pobeditelei);
  auto not_folded = table.t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra;
  bool someone_left_out = false;
  bool asking_player_one = false;
  dll::Seats<bool> left_out{};
  int k = 0;
  for (int seat : losers) {
    // Counted before the skips below, so k is the place among the losers: with losers 2, 4, 5 and
    // seat 4 empty, seat 5 still waits three join steps.
    ++k;
    if (table.t_mesto_igroka_pustoe[seat]) continue;
    bool folded_before = dll::sbrasyval_li_igrok_karty_v_predydu6ei_igre(seat, losers, not_folded);
    Money fee = folded_before ? total : total / 2;
    if (folded_before)
      llog("И", seat, " должен заплатить полную сумму для вступления в Kavra.");
    else
      llog("И", seat, " должен заплатить половину суммы банка для вступления в Kavra.");
    if (table.t_sbrosil_karty[seat]) continue;

    if (seat == 1) {
      if (fee <= table.money.s4ot_igrokov[1]) {
        asking_player_one = true;
        controls.kavra_fee_ = fee;
      } else {
        llog("_Ошибка 84");
        table.show_insufficient_funds();
        table.t_sbrosil_karty[1] = true;
        table.dim_seat(1);
        left_out[1] = someone_left_out = true;
      }
      continue;
    }

    bool passes = folded_before ? dll::rand(1, 5) == 3 : dll::rand(1, 15) == 3;
    if (passes) {
      table.show_label(seat, dll::tr(dll::kIPass, table.ui_lang), timing::pass_label_shown);
      llog("И", seat, " пасует, т.е. не хочет присоединяться к игре.");
    } else if (table.money.s4ot_igrokov[seat] - fee > table.min_reserve()) {
      voiti_v_igru_kavra(seat, fee, k);
      continue;
    } else {
      // A computer must keep more than the reserve: for a fee of 75 and a reserve of 10, 85 coins
      // are too few and 86 enough.
      llog("И", seat,
           " не допустили до игры, т.к. у него недостаточно средств для присоединения к игре: "
           "необходимо ",
           fee, " монет.");
    }
    table.t_sbrosil_karty[seat] = true;
    table.dim_seat(seat);
    left_out[seat] = someone_left_out = true;
  }

  if (someone_left_out) {
    llog("Обновлённый список игроков:");
    for (int seat = 1; seat <= 6; ++seat)
      if (!table.t_mesto_igroka_pustoe[seat])
        llog("И", seat, " = ", table.money.s4ot_igrokov[seat],
             left_out[seat] ? " (не допущен)" : "");
  }

  if (asking_player_one)
    controls.show_kavra_prompt(controls.kavra_fee_);
  else
    logika_razda4i_kart();
  start_bidding_poll();
}

void Hand::voiti_v_igru_kavra(int seat, Money fee, int k) {
  // Shared by the two timers below: the first fills it with the drawn label, the second removes
  // that label.
  auto label = std::make_shared<Obj>();
  scope.after(static_cast<std::int64_t>(k) * timing::kavra_join_step, [this, seat, fee, label] {
    // Checked again when the timer fires, as the seat or its balance may have changed since the
    // choice.
    if (table.t_mesto_igroka_pustoe[seat] || table.money.s4ot_igrokov[seat] < fee) return;
    table.pay_to_bank(seat, fee);
    llog("С И", seat, " взяли комиссию ", fee);
    table.pokazat_text_stavki_igroka(seat, false, fee);
    *label = table.vis.text_stavki_igroka[seat];
    table.brosit_monetu_v_bank(seat);
  });
  scope.after(timing::kavra_join_label_shown, [label] { label->remove(); });
}

}  // namespace kavra::mig
