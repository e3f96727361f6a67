// A table with chosen seats, balances and cards, and one hand on it ready to bid, on the
// virtual clock. The computers' recommendations can be set after torgi() has drawn them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "dll/table_geometry.h"
#include "engine/runtime.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "tests/support/headless.h"

namespace kavra::mig {

struct SeatSetup {
  int seat;
  Money balance;
};

class BiddingFixture : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    table_ = std::make_unique<Table>();
  }
  void TearDown() override {
    engine::cancel_all_timers_and_transitions();
    hand_.reset();
    table_.reset();
    HeadlessTest::TearDown();
  }

  // Seats the players (balances after their entry fee) and deals them fixed cards, none of
  // them three sevens; the phase is that of a running bidding.
  void sit(const std::vector<SeatSetup>& seats, int first_bidder, bool blind = false,
           Money min = 100) {
    engine::cancel_all_timers_and_transitions();
    hand_.reset();
    table_ = std::make_unique<Table>();
    Table& tb = *table_;
    tb.t_mesto_igroka_pustoe.fill(true);
    tb.money = {};
    tb.money.komissia_banka = min;
    tb.t_id_igroka = {};
    tb.min_stavka = min;
    tb.dnevnoi_oborot = 100 * min;
    tb.stavki_vslepuyu = blind;
    tb.kozyr = "5a";
    hand_ = std::make_unique<Hand>(tb);
    Hand& hd = *hand_;
    static const char* kCards[7][3] = {{},
                                       {"9a", "8a", "7a"},
                                       {"9b", "8b", "7b"},
                                       {"9c", "8c", "7c"},
                                       {"1a", "1b", "1c"},
                                       {"3a", "3b", "3c"},
                                       {"4a", "4b", "4c"}};
    for (const SeatSetup& s : seats) {
      tb.t_mesto_igroka_pustoe[s.seat] = false;
      tb.money.s4ot_igrokov[s.seat] = s.balance;
      tb.t_id_igroka[s.seat] = s.seat;
      for (int slot = 1; slot <= 3; ++slot) {
        dll::CardCode c = kCards[s.seat][slot - 1];
        hd.karty_igroka[s.seat].push_back(c);
        tb.tabl_kart_igrokov[dll::card_key(s.seat, slot)] = c;
        float x = s.seat == 1 && !blind
                      ? geo::own_x[slot]
                      : geo::seat_x(s.seat) + geo::blind_dx[s.seat] + 120 * (slot - 2);
        float y =
            s.seat == 1 && !blind ? geo::own_y(slot) : geo::seat_y(s.seat) + geo::blind_dy[s.seat];
        tb.vis.kdi[slot][s.seat] = engine::new_rounded_rect(x, y, 100, 156, 10);
      }
      tb.vis.foto[s.seat] = engine::new_circle(geo::seat_x(s.seat), geo::seat_y(s.seat), 150);
    }
    hd.igrok_kotoryy_hodit_pervym = first_bidder;
    tb.pereklu4atel = mig::Phase::bidding;
    t = table_.get();
    h = hand_.get();
  }

  // Fixed recommendations, no bluffs and nobody planning to look, so that the computers'
  // moves are known in advance.
  void recommend(std::initializer_list<std::pair<int, Money>> r) {
    for (auto [seat, amount] : r) h->bidding.r_stavka[seat] = amount;
    h->bidding.t_blefuet = {};
    h->bidding.budet_li_igrok_smotret_svoi_katry = {};
  }

  Money bet(int seat) const { return t->t_uveli4iv6ih_stavk_igr[seat].value_or(0); }

  Table* t = nullptr;
  Hand* h = nullptr;

 private:
  std::unique_ptr<Table> table_;
  std::unique_ptr<Hand> hand_;
};

}  // namespace kavra::mig
