// Side banks, their settling and the payout: worked examples of whole tables, the blind
// normalisation, and random tables checked for conservation of money.
#include "dll/banks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numeric>
#include <optional>
#include <random>

#include "dll/seating.h"
#include "engine/log.h"

namespace kavra::dll {
namespace {

Seats<bool> flags(std::initializer_list<int> set) {
  Seats<bool> f{};
  for (int seat : set) f[seat] = true;
  return f;
}

Money sum(const std::vector<Money>& v) {
  return std::accumulate(v.begin(), v.end(), Money{0});
}

// The money after a split, with the hand's commission and the house profit so far.
TableMoney charged(TableMoney m, Money komissia, Money house) {
  m.komissia_banka = komissia;
  m.pribyl_casino = house;
  return m;
}

bool logged(const std::string& line) {
  return engine::get_log().find(line + "\n") != std::string::npos;
}

// Seats 1..3 play, ids equal seat numbers; the bank holds three entry fees of 100 plus
// the stakes, which were paid from balances of 5000.
struct Hand {
  Seats<Money> stakes{};
  Seats<bool> folded{};
  Seats<bool> empty = flags({4, 5, 6});
  Seats<int> ids{0, 1, 2, 3, 0, 0, 0};
  Seats<Money> balances{};
  Money bank = 300;
  int raiser = 0;

  Hand(std::initializer_list<Money> s, int last_raiser) : raiser(last_raiser) {
    int seat = 1;
    for (Money stake : s) {
      stakes[seat] = stake;
      balances[seat] = 5000 - stake;
      bank += stake;
      ++seat;
    }
  }
  TableMoney money() const { return {balances, bank, {}, {}, 0, 0}; }
  BankSplit split(bool blind = false) const {
    return neskolko_bankov(money(), stakes, raiser, folded, ids, empty, blind, blind);
  }
};

TEST(Banks, AllInAgainstTwoEqualStakes) {
  engine::clear_log_for_test();
  Hand hand({100, 300, 300}, 2);
  BankSplit s = hand.split();
  EXPECT_EQ(s.money.t_bankov, (std::vector<Money>{300, 400}));
  EXPECT_EQ(s.money.bank, 300);  // the entry fees
  EXPECT_EQ(s.stavki, (Seats<Money>{}));
  EXPECT_EQ(s.money.s4ot_igrokov, hand.balances);
  EXPECT_FALSE(s.vozvrat);
  EXPECT_EQ(
      s.money.spisok_sredstv_v_bankah,
      (Contributions{{{1, 1}, 100}, {{1, 2}, 100}, {{1, 3}, 100}, {{2, 2}, 200}, {{2, 3}, 200}}));
  EXPECT_TRUE(logged("Ставки игроков:"));
  EXPECT_TRUE(logged("И1 = 100"));
  EXPECT_TRUE(logged("И4 = 0 (игрок отсутствует)"));
  EXPECT_TRUE(logged("Создали дополнительный банк #1, размером в 100"));
  EXPECT_TRUE(logged("В дополнительный банк #1 перечислили ставку от игрока 3"));
  EXPECT_TRUE(logged("Размер дополнительного банка #1 равен 300"));
  EXPECT_TRUE(logged("Создали дополнительный банк #2, размером в 200"));
  EXPECT_TRUE(logged("Размер дополнительного банка #2 равен 400"));

  // The all-in player takes bank 1 and the main bank less commission; the others get
  // their second level back.
  Payout p1 =
      settle_payout(2, {0, 2, 1, 0}, charged(s.money, 100, 0), hand.folded, hand.ids, hand.empty);
  EXPECT_EQ(p1.pobeditel, 1);
  EXPECT_EQ(p1.money.s4ot_igrokov[1], 4900 + 300 + 200);
  EXPECT_EQ(p1.money.s4ot_igrokov[2], 4700 + 200);
  EXPECT_EQ(p1.money.s4ot_igrokov[3], 4700 + 200);
  EXPECT_EQ(p1.money.pribyl_casino, 100);
  EXPECT_EQ(p1.vozvraty, (std::vector<Refund>{{2, 200}, {3, 200}}));
  EXPECT_EQ(p1.bank_with_gain, 600);
  EXPECT_EQ(p1.vyigry6, 500);
  EXPECT_EQ(p1.money.bank, 0);
  EXPECT_EQ(p1.money.t_bankov, (std::vector<Money>{0, 0}));
  EXPECT_FALSE(p1.is_kavra);
  EXPECT_EQ(p1.money.spisok_sredstv_v_bankah.at({2, 2}), 0);

  // A 300 player takes both side banks and the main bank less commission.
  Payout p2 =
      settle_payout(1, {0, 3, 0, 0}, charged(s.money, 100, 0), hand.folded, hand.ids, hand.empty);
  EXPECT_EQ(p2.money.s4ot_igrokov[3], 4700 + 700 + 200);
  EXPECT_EQ(p2.money.s4ot_igrokov[1], 4900);
  EXPECT_EQ(p2.money.s4ot_igrokov[2], 4700);
  EXPECT_TRUE(p2.vozvraty.empty());
  EXPECT_EQ(p2.vyigry6, 900);
  EXPECT_TRUE(logged("Из доп банков победитель (И3) суммарно заработал 700 монет"));
  EXPECT_TRUE(logged("Победил И3 в 1-м раунде."));
  EXPECT_TRUE(logged("И3 заработал 900 монет."));
  EXPECT_TRUE(logged("ПрибыльК: 100"));
}

TEST(Banks, UnmatchedRaiseGoesBack) {
  engine::clear_log_for_test();
  Hand hand({500, 200, 100}, 1);
  hand.folded = flags({3});
  BankSplit s = hand.split();
  EXPECT_EQ(s.money.t_bankov, (std::vector<Money>{400}));
  EXPECT_EQ(s.vozvrat, (Refund{1, 300}));
  EXPECT_EQ(s.money.s4ot_igrokov[1], 4500 + 300);
  EXPECT_EQ(s.money.bank, 300 + 100);  // entry fees and the folded player's 100
  EXPECT_EQ(s.stavki, (Seats<Money>{0, 0, 0, 100, 0, 0, 0}));
  EXPECT_TRUE(logged("И3 = 100 (сбросил карты)"));
  EXPECT_TRUE(logged("Банк = 700"));  // after side bank 1
  EXPECT_TRUE(logged("Игроку 1 вернули неуравненную сумму 300"));
}

TEST(Banks, EqualStakesMakeNoSideBank) {
  engine::clear_log_for_test();
  Hand hand({300, 300}, 2);
  hand.empty = flags({3, 4, 5, 6});
  BankSplit s = hand.split();
  EXPECT_TRUE(s.money.t_bankov.empty());
  EXPECT_FALSE(s.vozvrat);
  EXPECT_EQ(s.money.bank, 900);
  EXPECT_EQ(s.stavki[1], 300);
  EXPECT_EQ(engine::get_log().find("Ставки игроков:"), std::string::npos);
}

// The hand-back counts every seat at the raiser's working stake, folded ones included:
// after side bank 1 of 400 the raiser of 500 stands at 300.
TEST(Banks, AnyOtherSeatAtTheRaisersStakeKeepsItInTheBank) {
  struct Case {
    const char* name;
    std::initializer_list<Money> stakes;
    std::initializer_list<int> folded;
    std::optional<Refund> refund;
    Money bank;
  };
  for (const Case& c : {
           Case{"alone at 300", {500, 200, 100}, {3}, Refund{1, 300}, 300 + 100},
           Case{"a folded seat at 300", {500, 200, 300}, {3}, std::nullopt, 300 + 300 + 300},
           Case{"a folded seat at 500", {500, 200, 500}, {3}, Refund{1, 300}, 300 + 500},
           Case{"an active seat at 300", {300, 300, 200}, {3}, std::nullopt, 300 + 600 + 200},
       }) {
    SCOPED_TRACE(c.name);
    Hand hand(c.stakes, 1);
    hand.folded = flags(c.folded);
    BankSplit s = hand.split();
    EXPECT_EQ(s.vozvrat, c.refund);
    EXPECT_EQ(s.money.bank, c.bank);
    EXPECT_EQ(budzhet(s.money), budzhet(hand.money()));
  }
}

TEST(Banks, FoldedRaiserGetsNothingBack) {
  Hand hand({500, 200, 200}, 1);
  hand.folded = flags({1});
  BankSplit s = hand.split();
  EXPECT_FALSE(s.vozvrat);
  EXPECT_TRUE(s.money.t_bankov.empty());
  EXPECT_EQ(s.money.bank, 1200);
}

TEST(Banks, AllInBelowTwoEqualStakesWithAZero) {
  // 0, 300, 300 among the players still in: one side bank of the two equal stakes.
  Hand hand({0, 300, 300}, 2);
  BankSplit s = hand.split();
  EXPECT_EQ(s.money.t_bankov, (std::vector<Money>{600}));
  EXPECT_EQ(s.money.bank, 300);
}

TEST(Banks, BlindNormalisation) {
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(950, 700, 100), 135);
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(950, 700, 300), 407);
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(950, 700, 0), 0);
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(950, 0, 0), 0);
  // 0.1 x 3 / 0.3 style quotients that land a hair below a whole coin count as the coin.
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(49, 10, 10), 49);
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(1000, 3, 1), 333);
  EXPECT_EQ(polu4it_normalizovannuyu_fakti4eskuyu_stavku_igroka(300, 3, 1), 100);

  engine::clear_log_for_test();
  Seats<Money> counted{0, 100, 300, 300, 0, 0, 0};
  Seats<Money> balances{0, 4000, 4000, 4000, 0, 0, 0};
  Seats<int> ids{0, 1, 2, 3, 0, 0, 0};
  Seats<bool> empty = flags({4, 5, 6});
  BankSplit s =
      neskolko_bankov({balances, 950, {}, {}, 0, 0}, counted, 3, {}, ids, empty, true, true);
  EXPECT_TRUE(logged("Отн ставка И1 = 100"));
  EXPECT_TRUE(logged("Факт ставка И1 = 135"));
  EXPECT_TRUE(logged("Факт ставка И3 = 407"));
  EXPECT_EQ(s.money.t_bankov, (std::vector<Money>{405, 544}));
  EXPECT_EQ(s.money.bank, 1);  // the rounding remainder
  // Only with blind bets allowed and made.
  EXPECT_EQ(neskolko_bankov({balances, 950, {}, {}, 0, 0}, counted, 3, {}, ids, empty, true, false)
                .money.t_bankov,
            (std::vector<Money>{300, 400}));
  EXPECT_EQ(neskolko_bankov({balances, 950, {}, {}, 0, 0}, counted, 3, {}, ids, empty, false, true)
                .money.t_bankov,
            (std::vector<Money>{300, 400}));

  // The winner of the blind hand: the commission comes out of his side-bank gain.
  Payout p = settle_payout(1, {0, 2, 0, 0}, charged(s.money, 100, 0), {}, ids, empty);
  EXPECT_EQ(p.komissia, 100);
  EXPECT_EQ(p.money.s4ot_igrokov[2], 4000 + 949 + 1 - 100);
  EXPECT_EQ(p.money.pribyl_casino, 100);
}

TEST(Banks, NewSideBanksContinueTheNumbering) {
  Hand hand({100, 300, 300}, 2);
  BankSplit s =
      neskolko_bankov({hand.balances, hand.bank + 500, {500}, {{{1, 1}, 250}, {{1, 2}, 250}}, 0, 0},
                      hand.stakes, 2, hand.folded, hand.ids, hand.empty, false, false);
  EXPECT_EQ(s.money.t_bankov, (std::vector<Money>{500, 300, 400}));
  EXPECT_EQ(s.money.spisok_sredstv_v_bankah.at({1, 1}), 250);
  EXPECT_EQ(s.money.spisok_sredstv_v_bankah.at({2, 3}), 100);
  EXPECT_EQ(s.money.spisok_sredstv_v_bankah.at({3, 2}), 200);
}

TEST(Banks, FoldedContributorForfeits) {
  // Side bank 1 of an earlier Kavra hand: ids 1, 2, 3 paid 100 each; seat 3 has folded.
  const std::vector<Money> banks{300};
  const Contributions entries{{{1, 1}, 100}, {{1, 2}, 100}, {{1, 3}, 100}};
  Seats<int> ids{0, 1, 2, 3, 4, 0, 0};
  Seats<bool> empty = flags({5, 6});
  Seats<bool> folded = flags({3});
  Seats<Money> balances{0, 1000, 1000, 1000, 1000, 0, 0};
  {
    // The winner contributed there: he takes the whole bank, folded money included.
    Contributions c = entries;
    SideBankSettlement r = razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov(banks, c, folded, 1,
                                                                          balances, 0, ids, empty);
    EXPECT_EQ(r.s4ot_igrokov[1], 1300);
    EXPECT_EQ(r.winner_side_gain, 300);
    EXPECT_EQ(r.pribyl_casino, 0);
    EXPECT_EQ(r.t_bankov, (std::vector<Money>{0}));
  }
  engine::clear_log_for_test();
  Contributions c = entries;
  SideBankSettlement r =
      razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov(banks, c, folded, 4, balances, 50, ids, empty);
  EXPECT_EQ(r.s4ot_igrokov, (Seats<Money>{0, 1100, 1100, 1000, 1000, 0, 0}));
  EXPECT_EQ(r.pribyl_casino, 150);
  EXPECT_EQ(r.winner_side_gain, 0);
  EXPECT_EQ(c, (Contributions{{{1, 1}, 0}, {{1, 2}, 0}, {{1, 3}, 0}}));
  EXPECT_TRUE(logged("Игроку 1 вернули 100 монет"));
  EXPECT_TRUE(logged("Игроку 2 вернули 100 монет"));
}

TEST(Banks, ContributionStaysWithThePlayerNotTheSeat) {
  // Id 3 left; a newcomer with id 7 sits in seat 3 and plays: he gets nothing of it.
  Contributions c{{{1, 1}, 100}, {{1, 3}, 100}};
  Seats<int> ids{0, 1, 2, 7, 0, 0, 0};
  Seats<Money> balances{0, 500, 500, 500, 0, 0, 0};
  SideBankSettlement r = razdat_vyigry6_igrokov_iz_dopolnitelnyh_bankov({200}, c, {}, 2, balances,
                                                                        0, ids, flags({4, 5, 6}));
  EXPECT_EQ(r.s4ot_igrokov, (Seats<Money>{0, 600, 500, 500, 0, 0, 0}));
  EXPECT_EQ(r.pribyl_casino, 100);
}

TEST(Banks, CommissionRules) {
  Seats<int> ids{0, 1, 2, 0, 0, 0, 0};
  Seats<bool> empty = flags({3, 4, 5, 6});
  Seats<Money> balances{0, 700, 700, 0, 0, 0, 0};
  // Two players left: the table waives the commission and the winner takes the whole bank.
  Payout whole = settle_payout(1, {0, 2, 0, 0}, {balances, 600, {}, {}, 0, 0}, {}, ids, empty);
  EXPECT_EQ(whole.money.s4ot_igrokov[2], 1300);
  EXPECT_EQ(whole.money.pribyl_casino, 0);
  EXPECT_EQ(whole.vyigry6, 600);
  // A bank smaller than the commission, nothing from side banks: he pays no more than it.
  Payout thin = settle_payout(1, {0, 2, 0, 0}, {balances, 30, {}, {}, 100, 0}, {}, ids, empty);
  EXPECT_EQ(thin.komissia, 30);
  EXPECT_EQ(thin.money.s4ot_igrokov[2], 700);
  EXPECT_EQ(thin.money.pribyl_casino, 30);
  EXPECT_EQ(thin.vyigry6, 0);
}

TEST(Banks, NoWinnerAtTheRoundPaysNothing) {
  Seats<Money> balances{0, 700, 700, 0, 0, 0, 0};
  Payout p = settle_payout(2, {0, 2, 0, 0}, {balances, 600, {100}, {{{1, 1}, 100}}, 100, 40}, {},
                           {0, 1, 2, 0, 0, 0, 0}, flags({3, 4, 5, 6}));
  EXPECT_EQ(p.pobeditel, 0);
  EXPECT_EQ(p.money.s4ot_igrokov, balances);
  EXPECT_EQ(p.money.bank, 600);
  EXPECT_EQ(p.money.t_bankov, (std::vector<Money>{100}));
  EXPECT_EQ(p.money.pribyl_casino, 40);
}

// Random tables as the bidding leaves them: balances paid stakes into the bank (counted
// twice when blind), some earlier side banks from a Kavra, folds and empty seats. Through
// the split and the payout no coin appears or vanishes and nothing goes below 0.
TEST(Banks, RandomTablesConserveMoney) {
  std::mt19937 rng(2024);
  auto pick = [&](Money lo, Money hi) { return std::uniform_int_distribution<Money>(lo, hi)(rng); };
  for (int iteration = 0; iteration < 3000; ++iteration) {
    bool blind = pick(0, 1) == 1;
    Seats<bool> empty{};
    Seats<bool> folded{};
    Seats<int> ids{};
    Seats<Money> balances{};
    Seats<Money> stakes{};
    Money bank = 0;
    std::vector<Money> side;
    Contributions entries;
    for (int seat = 1; seat <= kSeats; ++seat) {
      empty[seat] = seat > 1 && pick(0, 4) == 0;
      if (empty[seat]) continue;
      ids[seat] = seat + static_cast<int>(pick(0, 1)) * 10;
      balances[seat] = pick(0, 8000);
      Money fee = std::min<Money>(balances[seat], 100);
      balances[seat] -= fee;
      bank += fee;
    }
    if (pick(0, 3) == 0) {  // a side bank carried over from the hand before a Kavra
      Money level = pick(1, 400);
      Money amount = 0;
      for (int seat = 1; seat <= kSeats; ++seat) {
        if (!empty[seat] && pick(0, 1) == 1) {
          entries[{1, ids[seat]}] = level;
          amount += level;
        }
      }
      entries[{1, 99}] = level;  // a player who has since left
      side.push_back(amount + level);
    }
    for (int seat = 1; seat <= kSeats; ++seat) {
      if (empty[seat]) continue;
      Money paid = pick(0, 1) ? pick(0, 40) * 100 : pick(0, 4000);
      paid = std::min(paid, balances[seat]);
      balances[seat] -= paid;
      bank += paid;
      stakes[seat] = blind && pick(0, 1) ? 2 * paid : paid;
      folded[seat] = pick(0, 3) == 0;
    }
    int raiser = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
      if (!empty[seat] && !folded[seat] && (raiser == 0 || stakes[seat] > stakes[raiser]))
        raiser = seat;
    }
    Money house = pick(0, 1000);
    const TableMoney before{balances, bank, side, entries, 0, house};
    const Money total = budzhet(before);

    BankSplit s = neskolko_bankov(before, stakes, raiser, folded, ids, empty, blind, blind);
    ASSERT_EQ(s.money.pribyl_casino, house) << iteration;
    ASSERT_EQ(budzhet(s.money), total) << iteration;
    ASSERT_GE(s.money.bank, 0) << iteration;
    for (int seat = 1; seat <= kSeats; ++seat) ASSERT_GE(s.money.s4ot_igrokov[seat], 0);
    for (std::size_t i = side.size(); i < s.money.t_bankov.size(); ++i) {
      Money entries_sum = 0;
      for (const auto& [key, amount] : s.money.spisok_sredstv_v_bankah) {
        if (key.first == static_cast<int>(i) + 1) entries_sum += amount;
      }
      ASSERT_EQ(entries_sum, s.money.t_bankov[i]) << iteration;
      ASSERT_GT(s.money.t_bankov[i], 0);
    }
    // What is left on the table among the players still in is one common level.
    Money level = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
      if (empty[seat] || folded[seat] || s.stavki[seat] == 0) continue;
      if (level == 0) level = s.stavki[seat];
      ASSERT_EQ(s.stavki[seat], level) << iteration;
    }

    std::vector<int> active = vernut_t_akt_igrokov(folded, empty);
    if (active.empty()) continue;
    int winner = active[static_cast<std::size_t>(pick(0, static_cast<Money>(active.size()) - 1))];
    Payout p = settle_payout(3, {0, 0, 0, winner}, charged(s.money, pick(0, 1) * 100, house),
                             folded, ids, empty);
    ASSERT_EQ(budzhet(p.money), total) << iteration;
    ASSERT_EQ(p.money.bank, 0);
    ASSERT_EQ(sum(p.money.t_bankov), 0);
    ASSERT_GE(p.money.pribyl_casino, house);
    for (int seat = 1; seat <= kSeats; ++seat)
      ASSERT_GE(p.money.s4ot_igrokov[seat], s.money.s4ot_igrokov[seat]);
    Money refunds = 0;
    for (const Refund& r : p.vozvraty) refunds += r.amount;
    ASSERT_EQ(p.money.s4ot_igrokov[winner] - s.money.s4ot_igrokov[winner], p.vyigry6) << iteration;
    ASSERT_EQ(p.vyigry6 + refunds + (p.money.pribyl_casino - house),
              s.money.bank + sum(s.money.t_bankov))
        << iteration;
  }
}

}  // namespace
}  // namespace kavra::dll
