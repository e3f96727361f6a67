// The opponents' bidding decisions with every draw scripted: strategies by hand, the
// card-viewing plan, peek and bluff, the turn-time adjustments and the move resolution.
#include "dll/strategy.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "dll/rand.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "tests/support/fixed_draws.h"

namespace kavra::dll {
namespace {

constexpr Money kMin = 100;

Seats<bool> flags(std::initializer_list<int> set) {
  Seats<bool> f{};
  for (int seat : set) f[seat] = true;
  return f;
}

// The next value a fresh rand(min, max) would give: a script value not yet taken.
int next_draw(int min, int max) {
  return rand(min, max).value_or(-1);
}

// Seats 1..6 occupied unless made empty; cards by seat; trump the six of spades.
BiddingTable table(std::initializer_list<std::pair<int, std::vector<CardCode>>> hands) {
  BiddingTable t;
  t.t_mesto_igroka_pustoe.fill(true);
  t.t_mesto_igroka_pustoe[0] = true;
  for (const auto& [seat, cards] : hands) {
    t.t_mesto_igroka_pustoe[seat] = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      t.tabl_kart_igrokov[card_key(seat, static_cast<int>(i) + 1)] = cards[i];
    }
    t.s4ot_igrokov[seat] = 10000;
  }
  t.kozyr = "1c";
  t.min_stavka = kMin;
  t.dnevnoi_oborot = 100 * kMin;
  return t;
}

// Card values against the trump suit c (trump six "1c" on the table): plain cards 1..9 by
// rank, trumps rank + 9.
const std::vector<CardCode> kWeak = {"1a", "2b", "3a"};    // 6
const std::vector<CardCode> kMiddle = {"9a", "8a", "8b"};  // 25
const std::vector<CardCode> kStrong = {"9c", "6c", "9a"};  // 42

class StrategyTest : public kavra::testing::FixedDrawsTest {};

TEST_F(StrategyTest, SimpleStrategyRows) {
  struct Case {
    std::vector<CardCode> cards;
    CardCode kozyr;
    std::vector<int> draws;
    Money expected;
  };
  const Case cases[] = {
      {{"1a", "4a", "9c"}, "5c", {}, -1},           // plain six, plain nine, trump ace
      {{"8c", "9c", "1a"}, "5c", {37}, 37 * kMin},  // trump king and ace: 20..50
      {{"8c", "9c", "1a"}, "5c", {20}, 20 * kMin},
      {{"7c", "9c", "5a"}, "5c", {50}, 50 * kMin},  // queen + ace of trumps = 34
      {{"1c", "7c", "5a"}, "9c", {25}, 25 * kMin},  // six on stage with the queen = 34
      {{"1c", "2c", "3c"}, "5c", {10}, 10 * kMin},  // three trumps six, seven, eight: 10..30
      {{"1c", "2c", "3c"}, "5c", {30}, 30 * kMin},
      {{"5c", "6c", "9a"}, "1c", {5}, 5 * kMin},  // trump ten and jack with plain ace: 5..20
      {{"5c", "6c", "9a"}, "1c", {20}, 20 * kMin},
      {{"9a", "9b", "5c"}, "1c", {}, kMin},
      {{"5a", "5b", "1a"}, "1c", {}, kMin},  // one value below 5 only
  };
  for (const Case& c : cases) {
    RandScript script(c.draws);
    EXPECT_EQ(prostaya_strategia(kMin, c.cards, c.kozyr), c.expected) << c.cards[0] << c.cards[1];
    EXPECT_TRUE(script.exhausted());
  }
}

TEST_F(StrategyTest, WeightedStrategyBySum) {
  struct Case {
    std::vector<CardCode> cards;
    int sum;
    std::vector<int> draws;
    Money expected;
  };
  const Case cases[] = {
      {{"9a", "7a", "8a"}, 24, {}, -1},
      {{"9a", "8a", "8b"}, 25, {}, kMin},  // score 2.4000000000000004, not below 2.4
      {{"7c", "9a", "9b"}, 34, {}, kMin},
      {{"8c", "9a", "9b"}, 35, {1}, 1 * kMin},
      {{"9c", "5c", "9a"}, 41, {6}, 6 * kMin},  // score 4.0 is not above 4
      {{"9c", "6c", "9a"}, 42, {19}, 19 * kMin},
      {{"9c", "6c", "9a"}, 42, {49}, 49 * kMin},
  };
  for (const Case& c : cases) {
    RandScript script(c.draws);
    EXPECT_EQ(srednevzve6inaya_strategiya(c.cards, "1c", kMin), c.expected) << c.sum;
    EXPECT_TRUE(script.exhausted()) << c.sum;
  }
}

TEST_F(StrategyTest, RecommendationPicksAStrategyPerSeat) {
  BiddingTable t = table({{1, kWeak}, {2, kMiddle}, {3, kMiddle}});
  t.t_sbrosil_karty[3] = true;
  {
    RandScript script({1});  // simple strategy: 9, 8, 8 -> min
    EXPECT_EQ(polu4it_r_stavku_igroka(2, t), kMin);
    EXPECT_TRUE(script.exhausted());
  }
  {
    RandScript script({0});  // weighted: sum 6 -> fold
    EXPECT_EQ(polu4it_r_stavku_igroka(1, t), -1);
    EXPECT_TRUE(script.exhausted());
  }
  RandScript script({7});
  EXPECT_EQ(polu4it_r_stavku_igroka(3, t), 0);  // folded
  EXPECT_EQ(polu4it_r_stavku_igroka(4, t), 0);  // empty
  EXPECT_EQ(next_draw(0, 15), 7);               // no draw was made for them
  EXPECT_NE(engine::get_log().find("И2 простая стратегия: рекомендуемая ставка 100"),
            std::string::npos);
}

TEST_F(StrategyTest, CardViewingPlan) {
  struct Case {
    int first;
    Seats<bool> folded;
    Seats<bool> empty;
    std::vector<int> draws;
    Seats<bool> plan;
  };
  const Case cases[] = {
      {3, flags({}), flags({}), {1}, flags({2, 3, 4, 5, 6})},
      {3, flags({}), flags({4}), {1}, flags({2, 3, 5, 6})},
      {3, flags({}), flags({}), {2}, flags({})},
      {3, flags({}), flags({}), {5, 3}, flags({2, 6})},     // 3, 4, 5 play blind
      {5, flags({}), flags({}), {7, 3}, flags({2, 3, 4})},  // 5, 6 and seat 1 among the three
      {5, flags({6}), flags({}), {4, 3}, flags({3, 4})},    // 5, 1, 2
      {2, flags({}), flags({3, 4, 5, 6}), {6}, flags({})},  // two active: k = 1 without a draw
  };
  for (const Case& c : cases) {
    RandScript script(c.draws);
    EXPECT_EQ(look_plan(c.first, c.folded, c.empty), c.plan) << c.first;
    EXPECT_TRUE(script.exhausted());
  }
}

TEST_F(StrategyTest, LaterDecisionToLook) {
  RandScript script({9, 0, 4});
  EXPECT_TRUE(decide_to_look(true, false, 500));    // already planned: no draw
  EXPECT_FALSE(decide_to_look(false, true, 500));   // has looked: no draw
  EXPECT_FALSE(decide_to_look(false, false, 0));    // nothing bet yet: no draw
  EXPECT_TRUE(decide_to_look(false, false, 500));   // 9 is odd
  EXPECT_FALSE(decide_to_look(false, false, 500));  // 0 is even
  EXPECT_EQ(next_draw(0, 255), 4);
}

TEST_F(StrategyTest, BlindMinimum) {
  BiddingTable t = table({{1, kWeak}, {2, kWeak}, {3, kWeak}, {4, kWeak}, {5, kWeak}, {6, kWeak}});
  t.igrok_posmotrel_svoi_karty = flags({3});
  t.budet_li_igrok_smotret_svoi_katry = flags({4});
  Seats<Money> r{0, 900, 900, 900, 900, 900, 900};
  RandScript script({1, 0, 3});  // seats 2, 5, 6 draw
  EXPECT_EQ(minimum_vslepuyu(r, t), (Seats<Money>{0, 900, kMin, 900, 900, 900, kMin}));
  EXPECT_TRUE(script.exhausted());
}

TEST_F(StrategyTest, PeekDecidesOnTheFirstTwo) {
  struct Case {
    std::vector<CardCode> own;
    std::vector<int> draws;
    SeatStake expected;
  };
  const Case cases[] = {
      {kWeak, {5, 2}, {3, -1}},               // far behind the best other hand
      {kStrong, {5, 2, 30}, {3, 30 * kMin}},  // far ahead of every other hand
      {kMiddle, {0, 2}, {0, 0}},              // too close to tell: nobody changes
      {kWeak, {0, 0, 0}, {0, 0}},             // nobody draws 2
  };
  for (const Case& c : cases) {
    BiddingTable t = table({{1, kMiddle}, {2, kMiddle}, {3, c.own}, {4, {"7a", "8b", "6a"}}});
    RandScript script(c.draws);
    EXPECT_EQ(pkdi(t), c.expected);
    EXPECT_TRUE(script.exhausted());
  }
}

TEST_F(StrategyTest, PeekWithBlindBetsOnlyForThosePlannedToLook) {
  BiddingTable t = table({{1, kStrong}, {2, kWeak}, {3, kWeak}, {4, kWeak}});
  t.stavki_vslepuyu = true;
  t.budet_li_igrok_smotret_svoi_katry = flags({3});
  RandScript script({2});
  EXPECT_EQ(pkdi(t), (SeatStake{3, -1}));
  EXPECT_TRUE(script.exhausted());
}

TEST_F(StrategyTest, BluffNeedsACandidateAbove44Min) {
  Seats<bool> empty = flags({});
  Seats<bool> folded = flags({3});
  {
    RandScript script({2, 1, 22});
    Seats<Money> balances{0, 1000000, 44 * kMin, 99 * kMin, 44 * kMin, 10, 0};
    EXPECT_EQ(blef(folded, kMin, balances, empty), (SeatStake{}));
    EXPECT_EQ(next_draw(0, 15), 2);  // not drawn: no candidate (seat 1 never bluffs)
  }
  Seats<Money> balances{0, 0, 45 * kMin, 99 * kMin, 44 * kMin, 50 * kMin, 0};
  {
    RandScript script({2, 2, 25});  // candidates 2 and 5; the second
    EXPECT_EQ(blef(folded, kMin, balances, empty), (SeatStake{5, 25 * kMin}));
    EXPECT_TRUE(script.exhausted());
  }
  RandScript script({3, 9});
  EXPECT_EQ(blef(folded, kMin, balances, empty), (SeatStake{}));
  EXPECT_EQ(next_draw(0, 15), 9);
}

TEST_F(StrategyTest, OpeningDecisionsInDrawOrder) {
  BiddingTable t = table({{1, kWeak}, {2, {"9a", "9b", "5c"}}, {3, kMiddle}});
  t.s4ot_igrokov[2] = 50 * kMin;
  t.s4ot_igrokov[3] = 40 * kMin;
  RandScript script({2,        // plan: nobody looks
                     1,        // seat 1 simple: fold, no further draw
                     1,        // seat 2 simple: min
                     0,        // seat 3 weighted: sum 25, min
                     0, 0,     // peek: seats 2 and 3 draw
                     2, 22});  // bluff: seat 2 is the only candidate, no pick drawn
  OpeningDecisions d = opening_recommendations(2, t);
  EXPECT_TRUE(script.exhausted());
  EXPECT_EQ(d.budet_li_igrok_smotret_svoi_katry, flags({}));
  EXPECT_EQ(d.rec.r_stavka, (Seats<Money>{0, -1, 22 * kMin, kMin, 0, 0, 0}));
  EXPECT_EQ(d.rec.t_blefuet, flags({2}));
  EXPECT_EQ(d.rec.t_esti_otmenaem_blef_stavka[2], kMin);
}

TEST_F(StrategyTest, RenewalWhenHeLooks) {
  BiddingTable t = table({{1, kMiddle}, {2, kStrong}, {3, kWeak}});
  t.s4ot_igrokov[2] = t.s4ot_igrokov[3] = 10 * kMin;  // nobody can bluff
  Recommendations rec;
  rec.r_stavka = {0, 0, 300, 300, 0, 0, 0};
  {
    // Nothing bet and a recommendation: it stands; the peek picks seat 3, not applied.
    RandScript script({0, 2, 9});  // peek: seat 2 draws 0, seat 3 draws 2 and decides
    Recommendations out = updated_recommendations(2, 0, rec, t);
    EXPECT_EQ(out.r_stavka, rec.r_stavka);
    EXPECT_EQ(next_draw(0, 15), 9);
  }
  t.s4ot_igrokov[2] = 60 * kMin;
  RandScript script({1, 20,    // new recommendation: simple, two trumps above 13 -> 20 min
                     2, 40,    // peek: seat 2 far ahead -> 40 min
                     2, 30});  // bluff: seat 2 the only candidate
  Recommendations out = updated_recommendations(2, 200, rec, t);
  EXPECT_TRUE(script.exhausted());
  EXPECT_EQ(out.r_stavka[2], 30 * kMin);
  EXPECT_EQ(out.t_esti_otmenaem_blef_stavka[2], 40 * kMin);
  EXPECT_TRUE(out.t_blefuet[2]);
  EXPECT_EQ(out.r_stavka[3], 300);
}

TEST_F(StrategyTest, BluffCancelInRoundOne) {
  Recommendations rec;
  rec.r_stavka[4] = 25 * kMin;
  rec.t_blefuet[4] = true;
  rec.t_esti_otmenaem_blef_stavka[4] = -1;
  OpponentTurn turn{4, 1, 3 * kMin, 2, {0, kMin, 3 * kMin, 0, 0, 0, 0}};
  Recommendations out = cancel_bluffs(rec, turn, kMin);
  EXPECT_EQ(out.r_stavka[4], -1);
  EXPECT_FALSE(out.t_blefuet[4]);
  EXPECT_NE(engine::get_log().find("И4 передумал блефовать"), std::string::npos);

  turn.t_uveli4iv6ih_stavk_igr = {0, kMin, kMin, 0, 30 * kMin, 0, 0};  // only his own is high
  EXPECT_EQ(cancel_bluffs(rec, turn, kMin).r_stavka[4], 25 * kMin);
  turn.t_uveli4iv6ih_stavk_igr = {0, kMin, 3 * kMin, 0, 0, 0, 0};
  turn.raund_stavok = 2;
  EXPECT_EQ(cancel_bluffs(rec, turn, kMin).r_stavka[4], 25 * kMin);
}

TEST_F(StrategyTest, AntiBluffCheck) {
  // Seat 3 against player one; sums: kMiddle 25, kStrong 42, {7a 8b 6a} 21.
  struct Case {
    std::vector<CardCode> own;
    Money r;
    Money m;
    Money balance;
    std::vector<int> draws;
    Money expected;
  };
  const std::vector<CardCode> slightly_better = {"9a", "9b", "8a"};  // 26
  const Case cases[] = {
      {kMiddle, 300, 500, 10000, {1}, 300},       {kMiddle, 300, 500, 10000, {2}, 500},
      {kMiddle, 300, 500, 500, {2}, 300},          // cannot cover M: stays
      {kWeak, 300, 500, 10000, {3}, -1},           // worse than player one
      {kStrong, 900, 500, 10000, {4}, 900},        // will raise to his own figure
      {kStrong, 300, 500, 10000, {5, 22}, 2700},   // far ahead: raise by 22 min
      {kStrong, 300, 3000, 10000, {5, 20}, 3000},  // 5000 = 50 min: a call
      {kStrong, 300, 3000, 10000, {5, 19}, 4900}, {slightly_better, 300, 500, 10000, {3}, 500},
      {kMiddle, 300, 500, 10000, {4}, 500},  // equal hands
  };
  for (const Case& c : cases) {
    BiddingTable t = table({{1, kMiddle}, {3, c.own}});
    t.s4ot_igrokov[3] = c.balance;
    OpponentTurn turn{3, 2, c.m, 1, {}};
    RandScript script(c.draws);
    EXPECT_EQ(antiblef(c.r, turn, t), c.expected) << c.r << " " << c.m;
    EXPECT_TRUE(script.exhausted());
  }
}

TEST_F(StrategyTest, AntiBluffOnlyAgainstASightedRaiseByPlayerOne) {
  BiddingTable base = table({{1, kMiddle}, {3, kWeak}});
  OpponentTurn ok{3, 2, 500, 1, {}};
  auto unchanged = [&](BiddingTable t, OpponentTurn turn, Money r) {
    RandScript script({3});
    EXPECT_EQ(antiblef(r, turn, t), r);
    EXPECT_EQ(next_draw(1, 5), 3);
  };
  OpponentTurn other_raiser = ok;
  other_raiser.posledniy_kto_uveli4il_stavku = 2;
  unchanged(base, other_raiser, 300);
  OpponentTurn low = ok;
  low.max_tek_stavka = kMin;
  unchanged(base, low, 300);
  OpponentTurn late = ok;
  late.raund_stavok = 3;
  unchanged(base, late, 300);
  BiddingTable folded = base;
  folded.t_sbrosil_karty[1] = true;
  unchanged(folded, ok, 300);
  BiddingTable blind = base;
  blind.stavki_vslepuyu = true;
  unchanged(blind, ok, 300);
  unchanged(base, ok, -1);
  blind.igrok_posmotrel_svoi_karty[1] = true;
  RandScript script({3});
  EXPECT_EQ(antiblef(300, ok, blind), -1);
}

TEST_F(StrategyTest, BlindRecommendation) {
  struct Case {
    Money m;
    Money b;
    Money r;
    int raiser;
    bool p1_looked;
    std::vector<int> draws;
    Money expected;
  };
  const Case cases[] = {
      {0, 0, 300, 2, false, {}, kMin},      // nothing bet: opens with min
      {100, 0, 300, 2, false, {}, 100},     // h + B below min: 2h
      {200, 0, 300, 2, false, {}, 100},     // h + B = min: h
      {1000, 0, 300, 2, true, {10}, -1},    // the 1-in-15 fold
      {1000, 0, 300, 2, false, {10}, 500},  // ... only when player one has looked
      {1000, 0, 300, 2, true, {9}, 500},
      {1000, 0, -1, 2, true, {9}, -1},          // fold recommendation
      {1000, 0, 2000, 1, false, {9, 1}, 2000},  // player one raised: keeps his figure
      {1000, 0, 2000, 1, false, {9, 0}, 500},
      {1000, 0, 2000, 2, false, {9, 1}, 500},
      {800, 0, 300, 2, true, {}, 400},     // h = 4 min: no 1-in-15 draw
      {1000, 200, 300, 2, true, {}, 400},  // bet already: no 1-in-15 draw
      {1001, 0, 300, 2, false, {9}, 501},  // an odd gap is rounded up
  };
  for (const Case& c : cases) {
    BiddingTable t = table({{1, kMiddle}, {3, kMiddle}});
    t.stavki_vslepuyu = true;
    t.igrok_posmotrel_svoi_karty[1] = c.p1_looked;
    OpponentTurn turn{3, 2, c.m, c.raiser, {}};
    turn.t_uveli4iv6ih_stavk_igr[3] = c.b;
    RandScript script(c.draws);
    EXPECT_EQ(blind_recommendation(c.r, turn, t), c.expected) << c.m << " " << c.r;
    EXPECT_TRUE(script.exhausted()) << c.m << " " << c.r;
  }
}

TEST_F(StrategyTest, CallToleranceAgainstARecommendationOf3Min) {
  // k = 3..9 against the ratio M / r: 9 x min always called, 30 x min always folded,
  // 12 x min folded only on k = 3.
  for (int k = 3; k <= 9; ++k) {
    {
      RandScript script({k});
      MoveResult m = torgi_igroka(3 * kMin, 9 * kMin, 4, 2, 100 * kMin, 1000, kMin);
      EXPECT_FALSE(m.folded);
      EXPECT_EQ(m.own_bet, 9 * kMin);
      EXPECT_EQ(m.balance, 92 * kMin);
      EXPECT_EQ(m.bank, 1000 + 8 * kMin);
      EXPECT_EQ(m.posledniy_kto_uveli4il_stavku, 2);
    }
    {
      RandScript script({k});
      EXPECT_TRUE(torgi_igroka(3 * kMin, 30 * kMin, 4, 2, 100 * kMin, 1000, 0).folded);
    }
    RandScript script({k});
    EXPECT_EQ(torgi_igroka(3 * kMin, 12 * kMin, 4, 2, 100 * kMin, 1000, 0).folded, k == 3) << k;
  }
}

TEST_F(StrategyTest, MoveResolution) {
  struct Case {
    const char* what;
    Money r, m;
    Money bal, b;
    MoveResult expected;  // folded, M, L, balance, bank, own bet (bank starts at 1000)
  };
  const Case cases[] = {
      {"raise", 500, 300, 1000, 100, {false, 500, 4, 600, 1400, 500}},
      {"raise, target above balance: all of it", 500, 300, 400, 200, {false, 500, 4, 0, 1400, 600}},
      {"all-in raise to 25 min",
       40 * kMin,
       10 * kMin,
       25 * kMin,
       0,
       {false, 25 * kMin, 4, 0, 1000 + 25 * kMin, 25 * kMin}},
      {"fold", -1, 300, 1000, 0, {true, 300, 2, 1000, 1000, 0}},
      {"call at r = M", 300, 300, 1000, 100, {false, 300, 2, 800, 1200, 300}},
      {"r above M = T: call with everything", 900, 300, 200, 100, {false, 300, 2, 0, 1200, 300}},
      {"cannot call, wants more: all-in", 2000, 1000, 500, 0, {false, 1000, 2, 0, 1500, 500}},
      {"cannot call, fold recommended", -1, 1000, 500, 0, {true, 1000, 2, 500, 1000, 0}},
      {"cannot call, M = 5 r: all-in", 200, 1000, 500, 0, {false, 1000, 2, 0, 1500, 500}},
      {"cannot call, M = 6 r: all-in", 100, 600, 300, 100, {false, 600, 2, 0, 1300, 400}},
      {"cannot call, M = 10 r: fold", 100, 1000, 500, 0, {true, 1000, 2, 500, 1000, 0}},
      {"cannot call, r = M: all-in", 1000, 1000, 500, 0, {false, 1000, 2, 0, 1500, 500}},
      {"no recommendation and short: fold", 0, 1000, 500, 0, {true, 1000, 2, 500, 1000, 0}},
      {"broke: nothing", 500, 300, 0, 300, {false, 300, 2, 0, 1000, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(torgi_igroka(c.r, c.m, 4, 2, c.bal, 1000, c.b), c.expected) << c.what;
  }
  RandScript script({5});
  EXPECT_TRUE(torgi_igroka(0, 300, 4, 2, 1000, 1000, 0).folded);  // r = 0 never divides
}

TEST_F(StrategyTest, MoveLogLines) {
  torgi_igroka(500, 300, 4, 2, 1000, 0, 0);
  torgi_igroka(40 * kMin, 10 * kMin, 5, 4, 25 * kMin, 0, 0);
  torgi_igroka(300, 300, 6, 5, 1000, 0, 0);
  torgi_igroka(-1, 300, 3, 5, 1000, 0, 0);
  torgi_igroka(2000, 1000, 2, 5, 500, 0, 0);
  std::string log = engine::get_log();
  EXPECT_NE(log.find("И4 увеличил ставку до 500\n"), std::string::npos);
  EXPECT_NE(log.find("И5 увеличил ставку до 2500 ALL_IN"), std::string::npos);
  EXPECT_NE(log.find("И6 уровнял ставку 300"), std::string::npos);
  EXPECT_NE(log.find("И3 сбросил карты"), std::string::npos);
  EXPECT_NE(log.find("И2 ALL_IN"), std::string::npos);
}

// Whatever the figures, a move only moves money from the balance to the bank, never more
// than the balance, and never lowers his bet.
TEST_F(StrategyTest, MovesConserveMoney) {
  std::mt19937 rng(7);
  auto pick = [&](Money lo, Money hi) { return std::uniform_int_distribution<Money>(lo, hi)(rng); };
  for (int i = 0; i < 5000; ++i) {
    Money r = pick(-1, 60) * kMin;
    Money m = pick(0, 60) * kMin + pick(0, 1) * pick(0, 99);
    Money bal = pick(0, 1) ? pick(0, 6000) : pick(0, 60) * kMin;
    Money b = std::min(m, pick(0, 30) * kMin);
    Money bank = pick(0, 10000);
    MoveResult res = torgi_igroka(r, m, 3, 1, bal, bank, b);
    ASSERT_EQ(res.balance + res.bank, bal + bank);
    ASSERT_GE(res.balance, 0);
    ASSERT_LE(res.balance, bal);
    ASSERT_EQ(res.own_bet - b, bal - res.balance);
    if (res.folded) {
      ASSERT_EQ(res.balance, bal);
    }
    ASSERT_GE(res.max_tek_stavka, m);
  }
}

}  // namespace
}  // namespace kavra::dll
