// Turn order: next active seat, the first bidder from the previous hand's winners, and the
// Kavra lists of losers and of who folded before.
#include "dll/turn_order.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "dll/rand.h"

namespace kavra::dll {
namespace {

Seats<bool> flags(std::initializer_list<int> set) {
  Seats<bool> f{};
  for (int seat : set) f[seat] = true;
  return f;
}

TEST(TurnOrder, NextActiveSeat) {
  struct Case {
    Seats<bool> folded;
    Seats<bool> empty;
    int seat;
    std::optional<int> next;
  };
  const Case cases[] = {
      {flags({4}), flags({5}), 3, 6},
      {flags({6}), flags({}), 5, 1},
      {flags({}), flags({1, 2}), 6, 3},
      {flags({2, 3}), flags({4, 5, 6}), 1, std::nullopt},  // only the seat itself
      {flags({1, 2, 3}), flags({4, 5}), 6, 6},             // from 6 the search includes 6
      {flags({1, 2, 3, 4, 5, 6}), flags({}), 6, std::nullopt},
      {flags({}), flags({1, 3, 5}), 2, 4},
      {flags({}), flags({1}), 0, 2},  // out of range: from the start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kto_sleduyu6iy_igrok(c.folded, c.seat, c.empty), c.next) << "from " << c.seat;
  }
}

TEST(TurnOrder, FirstBidderAfterThePreviousWinner) {
  struct Case {
    Winners winners;
    Seats<bool> folded;
    Seats<bool> empty;
    int first;
  };
  const Case cases[] = {
      {{0, 2, 4, 6}, flags({1}), flags({}), 2},              // W = 6: lowest active seat
      {{0, 3, 0, 0}, flags({4}), flags({5, 6}), 1},          // nobody active after 3
      {{0, 3, 0, 0}, flags({1, 2, 4, 5, 6}), flags({}), 3},  // W himself is the lowest active
      {{0, 2, 5, 0}, flags({}), flags({}), 6},               // last entry is round 2's winner
      {{0, 4, 4, 0}, flags({5}), flags({}), 6},
      {{0, 1, 0, 0}, flags({}), flags({2}), 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(naiti_igroka_kotoryy_v_torgah_hodit_pervym(c.winners, c.folded, c.empty), c.first);
  }
}

TEST(TurnOrder, FirstHandDrawsTheFirstBidder) {
  RandScript script({4});
  EXPECT_EQ(naiti_igroka_kotoryy_v_torgah_hodit_pervym(Winners{}, flags({4}), flags({})), 4);
  EXPECT_TRUE(script.exhausted());
  // The drawn seat sits out: once the cards are dealt the role moves on clockwise.
  EXPECT_EQ(pass_first_bid_on(4, flags({4}), flags({5})), 6);
}

TEST(TurnOrder, FirstBidderRoleMovesPastInactiveSeats) {
  EXPECT_EQ(pass_first_bid_on(2, flags({3}), flags({2})), 4);
  EXPECT_EQ(pass_first_bid_on(6, flags({}), flags({6})), 1);
  EXPECT_EQ(pass_first_bid_on(5, flags({}), flags({})), 5);
  EXPECT_EQ(pass_first_bid_on(3, flags({1, 2, 3, 4, 5, 6}), flags({})), 3);
}

TEST(TurnOrder, LosersOfAKavra) {
  EXPECT_EQ(polu4it_tabl_proigrav6ih({0, 1, 4, 6}), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(polu4it_tabl_proigrav6ih({0, 2, 2, 0}), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(polu4it_tabl_proigrav6ih({}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(TurnOrder, FoldedInThePreviousHand) {
  using List = std::optional<std::vector<int>>;
  const List losers = std::vector<int>{2, 3, 5};
  const List played = std::vector<int>{1, 3, 4, 6};
  EXPECT_TRUE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(2, losers, played));
  EXPECT_FALSE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(3, losers, played));
  EXPECT_FALSE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(2, std::nullopt, played));
  EXPECT_FALSE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(2, std::vector<int>{}, played));
  EXPECT_FALSE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(2, losers, std::nullopt));
  // An empty not-folded list is present: everyone counts as having folded.
  EXPECT_TRUE(sbrasyval_li_igrok_karty_v_predydu6ei_igre(3, losers, std::vector<int>{}));
}

}  // namespace
}  // namespace kavra::dll
