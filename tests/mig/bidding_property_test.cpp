// Random biddings: the computers decide by their own draws, player one bets, looks, folds or
// lets his clock run out at random. Whatever happens, no coin is made or lost, nobody's
// balance goes below zero, and every bidding comes to an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "tests/mig/bidding_fixture.h"

namespace kavra::mig {
namespace {

class BiddingMoneyTest : public BiddingFixture {
 protected:
  // Shuffled cards for every seated player and a trump, so that the computers' strategies
  // meet every kind of hand.
  void deal(std::mt19937& rng) {
    std::vector<dll::CardCode> deck;
    for (char rank = '1'; rank <= '9'; ++rank)
      for (char suit : {'a', 'b', 'c'}) deck.push_back(std::string{rank, suit});
    std::shuffle(deck.begin(), deck.end(), rng);
    std::size_t next = 0;
    for (int seat = 1; seat <= 6; ++seat) {
      if (t->t_mesto_igroka_pustoe[seat]) continue;
      for (int slot = 1; slot <= 3; ++slot) {
        h->karty_igroka[seat][slot - 1] = deck[next];
        t->tabl_kart_igrokov[dll::card_key(seat, slot)] = deck[next++];
      }
    }
    t->kozyr = deck[next];
  }

  void expect_sound(Money budget, int game) {
    EXPECT_EQ(t->budzhet() + t->departed, budget) << "game " << game;
    for (int seat = 1; seat <= 6; ++seat) {
      EXPECT_GE(t->money.s4ot_igrokov[seat], 0) << "game " << game << ", seat " << seat;
      EXPECT_GE(bet(seat), 0) << "game " << game << ", seat " << seat;
    }
    EXPECT_GE(t->money.bank, 0) << "game " << game;
    for (Money side : t->money.t_bankov) EXPECT_GE(side, 0) << "game " << game;
  }
};

TEST_F(BiddingMoneyTest, MoneyIsConservedAndEveryBiddingEnds) {
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int game = 0; game < 300; ++game) {
    std::vector<SeatSetup> seats{{1, static_cast<Money>(pick(2, 200)) * 50}};
    for (int seat = 2; seat <= 6; ++seat)
      if (pick(0, 9) < 7 || (seat == 6 && seats.size() == 1))
        seats.push_back({seat, static_cast<Money>(pick(3, 300)) * 100});
    int first = seats[pick(0, static_cast<int>(seats.size()) - 1)].seat;
    sit(seats, first, /*blind=*/game % 2 == 1);
    deal(rng);
    t->money.bank = 100 * static_cast<Money>(seats.size());
    Money budget = t->budzhet();

    h->bidding.torgi();
    bool letting_clock_run = false;
    for (int step = 0; step < 6000 && t->pereklu4atel < mig::Phase::bidding_over; ++step) {
      if (h->awaiting() == Awaiting::bid && !letting_clock_run) {
        int choice = pick(0, 19);
        if (choice == 0) {
          letting_clock_run = true;
        } else if (choice <= 2) {
          h->player_fold();
        } else {
          if (t->stavki_vslepuyu && choice <= 5) h->narisovat_1_igrok_beryot_katy_so_stola();
          h->player_bet(pick(0, static_cast<int>(t->money.s4ot_igrokov[1])));
        }
      }
      if (h->awaiting() == Awaiting::nothing) letting_clock_run = false;
      engine::advance(100);
      expect_sound(budget, game);
    }
    ASSERT_GE(t->pereklu4atel, mig::Phase::bidding_over) << "game " << game << " did not end";
    EXPECT_TRUE(h->torgi_okon4eny);
    EXPECT_FALSE(h->bidding.pending_bet) << "game " << game;
    engine::advance(3000);  // the refund coin and the after-bidding step's payout, if any
    expect_sound(budget, game);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kavra::mig
