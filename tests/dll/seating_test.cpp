// Seat operations: tables of cases, with the draws scripted so that each arrival and each
// seat pattern is played exactly.
#include "dll/seating.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "dll/rand.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "tests/support/fixed_draws.h"

namespace kavra::dll {
namespace {

Seats<bool> empty_except(std::initializer_list<int> occupied) {
  Seats<bool> empty;
  empty.fill(true);
  for (int seat : occupied) empty[seat] = false;
  return empty;
}

Seats<bool> flags(std::initializer_list<int> set) {
  Seats<bool> f{};
  for (int seat : set) f[seat] = true;
  return f;
}

// Fixes the clock so that unscripted draws are the same on every run.
class SeatingTest : public kavra::testing::FixedDrawsTest {};

TEST(Seating, ActivePlayersAndThoseWithMoney) {
  Seats<bool> empty = empty_except({1, 2, 4, 5, 6});
  Seats<bool> folded = flags({2, 3, 6});
  EXPECT_EQ(vernut_t_akt_igrokov(folded, empty), (std::vector<int>{1, 4, 5}));
  Seats<Money> balances{0, 500, 900, 0, 0, 1, 700};
  EXPECT_EQ(kol_igrokov_so_s4Yotom_bolee_nulia(empty, folded, balances), 2);  // seats 1 and 5
  EXPECT_TRUE(vernut_t_akt_igrokov(flags({1, 2, 3, 4, 5, 6}), empty).empty());
}

TEST(Seating, BudgetCountsEveryCoin) {
  Seats<Money> balances{999, 5000, 0, 1200, 0, 300, 40};  // slot 0 is not a seat
  TableMoney money{.s4ot_igrokov = balances,
                   .bank = 600,
                   .t_bankov = {250, 50},
                   .spisok_sredstv_v_bankah = {{{1, 2}, 250}},  // already inside the side bank
                   .komissia_banka = 100,                       // still to be charged
                   .pribyl_casino = 100};
  EXPECT_EQ(budzhet(money), 5000 + 1200 + 300 + 40 + 600 + 300 + 100);
  EXPECT_EQ(budzhet(TableMoney{}), 0);
}

TEST(Seating, AutomaticMinimumBet) {
  const std::pair<std::optional<Money>, std::optional<Money>> cases[] = {
      {std::nullopt, std::nullopt},
      {5000, 100},
      {5001, 500},
      {10000, 500},
      {10001, 1000},
      {50001, 5000},
      {100000, 5000},
      {100001, 10000},
      {500001, 50000},
      {1000000, 50000},
      {1000001, 100000},
      {0, 100},
      {-50, 100},
      {Money{1} << 40, 100000}};
  for (auto [balance, expected] : cases) {
    EXPECT_EQ(vernut_maximalno_vozmozhnoe_zna4_minimalnoi_stavki(balance), expected)
        << (balance ? *balance : -1);
  }
}

TEST_F(SeatingTest, SeatPatternsBySize) {
  struct Case {
    int size;
    std::vector<int> draws;
    std::initializer_list<int> occupied;
  };
  const Case cases[] = {
      {6, {3, 5}, {1, 2, 4, 6}},
      {6, {4, 4}, {1, 2, 3, 5, 6}},
      {6, {7, 18}, {1, 2, 3, 4, 5, 6}},
      {6, {10, 2}, {1, 3, 4, 5, 6}},
      {6, {6, 7}, {1, 2, 3, 4, 5}},
      {5, {4}, {1, 2, 3, 5, 6}},
      {5, {2}, {1, 3, 5, 6}},
      {5, {6}, {1, 2, 3, 5}},
      {5, {7}, {1, 2, 3, 5, 6}},
      {4, {3}, {1, 4, 5}},
      {4, {4}, {1, 3, 5}},
      {4, {5}, {1, 3, 4}},
      {4, {2}, {1, 3, 4, 5}},
      {4, {6}, {1, 3, 4, 5}},
      {3, {3}, {1, 5}},
      {3, {5}, {1, 3}},
      {3, {4}, {1, 3, 5}},
      {3, {2}, {1, 3, 5}},
      {2, {}, {1, 4}},
      {7, {}, {1, 4}},
      {0, {}, {1, 4}},
  };
  for (const Case& c : cases) {
    long long counter = rand_counter();
    RandScript script(c.draws);
    EXPECT_EQ(seats_for_table_size(c.size), empty_except(c.occupied)) << c.size;
    EXPECT_TRUE(script.exhausted()) << c.size;
    EXPECT_EQ(rand_counter(), counter);
  }
}

TEST_F(SeatingTest, SixSeatsStartWithFourToSix) {
  for (int i = 0; i < 200; ++i) {
    Seats<bool> empty = seats_for_table_size(6);
    int occupied = 0;
    for (int seat = 1; seat <= kSeats; ++seat) occupied += !empty[seat];
    ASSERT_FALSE(empty[1]);
    ASSERT_GE(occupied, 4);
  }
}

TEST(Seating, IdsAreNeverReused) {
  EXPECT_EQ(first_player_ids(empty_except({1, 3, 4, 6})), (Seats<int>{0, 1, 0, 2, 3, 0, 4}));
  EXPECT_EQ(first_player_ids(empty_except({1, 4})), (Seats<int>{0, 1, 0, 0, 2, 0, 0}));
  // Seat 5 keeps the id of a player who left; the next newcomer goes above it.
  EXPECT_EQ(new_player_id(Seats<int>{0, 1, 2, 0, 3, 9, 0}), 10);
}

TEST_F(SeatingTest, ArrivalsByTableSize) {
  struct Case {
    int size;
    std::initializer_list<int> occupied;
    std::vector<int> draws;    // the arrival draws, then one balance factor per newcomer
    std::vector<int> filled;   // seats in order of arrival
    std::vector<int> factors;  // their balances in minimum bets
  };
  const Case cases[] = {
      // 6: below four seated they come whatever rand(1, 5) says.
      {6, {1, 2, 4}, {2, 3, 4, 20}, {3}, {20}},  // n = 3, rand_0_1 even: cut to 1
      {6, {1, 2, 4}, {2, 3, 255, 10, 11, 12}, {3, 5, 6}, {10, 11, 12}},
      {6, {1, 2, 4}, {2, 1, 7}, {3}, {7}},  // n = 1: no rand_0_1
      {6, {1, 2, 4}, {5, 0}, {}, {}},       // n = 0
      {6, {1, 3, 4, 5}, {2}, {}, {}},       // four seated: no luck, nobody
      {6, {1, 3, 4, 5}, {1, 2, 9, 4, 5}, {2, 6}, {4, 5}},
      {6, {1}, {3, 5, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6}, {4, 5, 6, 7, 8}},  // S < 3: 1..5
      {6, {1, 2, 3, 4, 5, 6}, {}, {}, {}},  // full: not even rand(1, 5)
      // 5: one at a time into 2, 3, 5, 6.
      {5, {1, 3}, {3, 3, 40, 41, 42}, {2, 5, 6}, {40, 41, 42}},
      {5, {1, 2, 3}, {4}, {}, {}},
      {5, {1, 2, 3}, {1, 2, 150, 4}, {5, 6}, {150, 4}},
      {5, {1, 2, 3, 5, 6}, {}, {}, {}},
      // 4: one at a time into 4, 3, 5.
      {4, {1}, {5, 2, 30, 31}, {4, 3}, {30, 31}},
      {4, {1, 4}, {2, 1, 9}, {3}, {9}},
      {4, {1, 3, 4}, {1, 1, 8}, {5}, {8}},
      {4, {1, 3, 4}, {3}, {}, {}},
      // 3: seat 3 first, else seat 5; n may be 0.
      {3, {1}, {4, 2, 6, 7}, {3, 5}, {6, 7}},
      {3, {1, 3}, {5, 1, 100}, {5}, {100}},
      {3, {1, 5}, {5, 0}, {}, {}},
      {3, {1, 3, 5}, {}, {}, {}},
      // 2: seat 4 with no arrival draw, only the balance.
      {2, {1}, {12}, {4}, {12}},
      {2, {1, 4}, {}, {}, {}},
      {9, {1}, {12}, {4}, {12}},
  };
  const Money min = 100;
  for (const Case& c : cases) {
    Seats<bool> empty = empty_except(c.occupied);
    Seats<Money> balances{};
    Seats<int> ids{};
    int id = 0;
    for (int seat : c.occupied) {
      balances[seat] = 1000;
      ids[seat] = ++id;
    }
    Seats<bool> folded = flags({1});
    RandScript script(c.draws);
    long long counter = rand_counter();
    Arrival a = dobavit_igroka(balances, min, ids, c.size, empty, folded);
    SCOPED_TRACE(::testing::Message()
                 << "size " << c.size << ", " << c.occupied.size() << " seated");
    EXPECT_TRUE(script.exhausted());
    EXPECT_EQ(rand_counter(), counter);
    EXPECT_EQ(a.filled, c.filled);
    Seats<bool> expected_empty = empty;
    Seats<bool> expected_folded = folded;
    Seats<Money> expected_balances = balances;
    Seats<int> expected_ids = ids;
    for (std::size_t i = 0; i < c.filled.size(); ++i) {
      int seat = c.filled[i];
      expected_empty[seat] = false;
      expected_folded[seat] = true;
      expected_balances[seat] = c.factors[i] * min;
      expected_ids[seat] = ++id;
    }
    EXPECT_EQ(a.t_mesto_igroka_pustoe, expected_empty);
    EXPECT_EQ(a.t_sbrosil_karty, expected_folded);
    EXPECT_EQ(a.s4ot_igrokov, expected_balances);
    EXPECT_EQ(a.t_id_igroka, expected_ids);
  }
}

TEST_F(SeatingTest, ArrivalIsLoggedWithSeatIdAndBalance) {
  RandScript script({12});
  Seats<int> ids{0, 1, 0, 0, 7, 0, 0};  // seat 4 left earlier with id 7
  dobavit_igroka(Seats<Money>{0, 5000}, 100, ids, 2, empty_except({1}), Seats<bool>{});
  EXPECT_EQ(engine::get_log(), "Новый игрок сел за стол: место 4, id 8, счёт 1200\n");
}

TEST_F(SeatingTest, InsolventOpponentsLeave) {
  const Money min = 100;
  Seats<Money> balances{0, 0, 300, 299, 0, 5000, 10};
  Seats<bool> empty = empty_except({1, 2, 3, 4, 5});  // seat 6 is empty: its coins don't count
  Winners none{};
  EXPECT_EQ(udalit_neplatyozhesposobnyh_igrokov(balances, min, empty, std::nullopt, false, none),
            (std::vector<int>{3, 4}));
  // With fold flags only those who sit out the hand are examined.
  EXPECT_EQ(udalit_neplatyozhesposobnyh_igrokov(balances, min, empty, flags({3, 5}), false, none),
            (std::vector<int>{3}));
  EXPECT_TRUE(udalit_neplatyozhesposobnyh_igrokov(balances, min, empty, flags({2, 5}), false, none)
                  .empty());
}

TEST_F(SeatingTest, KavraRoundWinnersStayWhateverTheirBalance) {
  Seats<Money> balances{0, 0, 0, 0, 0, 0, 0};
  Seats<bool> empty = empty_except({1, 2, 3, 4, 5, 6});
  Winners winners{0, 3, 5, 1};
  EXPECT_EQ(udalit_neplatyozhesposobnyh_igrokov(balances, 100, empty, std::nullopt, true, winners),
            (std::vector<int>{2, 4, 6}));
  EXPECT_NE(engine::get_log().find("И3 выиграл раунд"), std::string::npos);
  EXPECT_NE(engine::get_log().find("И5 выиграл раунд"), std::string::npos);
  // Outside a Kavra hand winning a round protects nobody.
  EXPECT_EQ(udalit_neplatyozhesposobnyh_igrokov(balances, 100, empty, std::nullopt, false, winners),
            (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST(Seating, AdmissionOfPlayerOne) {
  struct Case {
    Money balance;
    bool kavra;
    Money bank;
    Winners winners;
    std::vector<int> not_folded;
    bool admitted;
  };
  const Money min = 100;
  const Case cases[] = {
      {300, false, 5000, {}, {}, true},
      {299, false, 0, {}, {}, false},
      {299, false, 0, {0, 1, 0, 0}, {1}, false},  // a winner counts only in a Kavra
      // Kavra, he played the hand out without winning a round: bank / 2 + 3 x min.
      {1300, true, 2000, {0, 2, 3, 4}, {1, 2, 3, 4}, true},
      {1299, true, 2000, {0, 2, 3, 4}, {1, 2, 3, 4}, false},
      {1300, true, 2001, {0, 2, 3, 4}, {1, 2, 3, 4}, false},  // half a coin counts
      // Kavra, he had folded: the whole bank + 3 x min.
      {2300, true, 2000, {0, 2, 3, 4}, {2, 3, 4}, true},
      {2299, true, 2000, {0, 2, 3, 4}, {2, 3, 4}, false},
      // A round winner always plays the Kavra.
      {0, true, 90000, {0, 2, 1, 4}, {1, 2, 4}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player_one_admitted(c.balance, min, c.kavra, c.bank, c.winners, c.not_folded),
              c.admitted)
        << c.balance << (c.kavra ? " kavra" : "") << " bank " << c.bank;
  }
}

}  // namespace
}  // namespace kavra::dll
