// The arrival scene's bank: two minimum bets per opponent still playing, charged to no
// balance and booked as a source of its own, under a bank picture of full size even with
// blind bets.
#include <gtest/gtest.h>

#include "dll/seating.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

TEST_F(TableTest, TheArrivalBankIsFreeBookedAndDrawnAtFullSize) {
  for (bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind bets" : "open bets");
    TearDown();
    start(blind, 6, 1'700'000'000, /*simulator=*/false);
    dll::Seats<dll::Money> balances = table->money.s4ot_igrokov;
    dll::Money budget = table->budzhet();
    play_hand();
    engine::advance(200);
    auto active = dll::vernut_t_akt_igrokov(table->t_sbrosil_karty, table->t_mesto_igroka_pustoe);
    ASSERT_GE(active.size(), 2u) << "this seed opens with the arrival scene";
    dll::Money bank = 2 * table->min_stavka * static_cast<dll::Money>(active.size());
    EXPECT_EQ(table->money.bank, bank);
    EXPECT_EQ(table->arrival_banks, bank);
    for (int seat : active) EXPECT_EQ(table->money.s4ot_igrokov[seat], balances[seat]) << seat;
    EXPECT_EQ(table->budzhet() - table->arrived, budget + table->arrival_banks);
    ASSERT_TRUE(table->vis.kartinka_banka);
    EXPECT_FLOAT_EQ(table->vis.kartinka_banka.width(), 180);
    EXPECT_FLOAT_EQ(table->vis.kartinka_banka.height(), 180);
  }
}

}  // namespace
}  // namespace kavra::testing
