// The deal scene of a hand, owned by it: the deal shown card by card and the trump turned,
// grown, named and laid under the deck. The dealt cards themselves are decided before it
// begins (Hand::logika_razda4i_kart); the scene only shows them, and its last step sets
// the phase at its fixed time.
#pragma once

#include "dll/types.h"
#include "mig/table.h"

namespace kavra::mig {

class Hand;

class DealScene {
 public:
  explicit DealScene(Hand& owner);

  void otrisovat_razda4u_kart();

 private:
  static constexpr int kDealVisits = 18;  // three cards to each of six seats
  struct Flight {
    Obj flying;
    int seat = 0;  // 0: nothing in flight
    int slot = 0;
  };
  struct DealVisits {
    int visits = 0;
    int next_seat = 0;
    dll::Seats<int> dealt{};
    Flight in_flight;
  };
  void deal_beat(DealVisits& d);
  void land(Flight& f);
  void trump_sequence();
  void lay_dealt_card(int seat, int slot);
  Obj flying_card_back();
  void name_trump(const dll::CardCode& trump);
  void trump_under_deck();

  Hand& hand;
  Table& table;
};

}  // namespace kavra::mig
