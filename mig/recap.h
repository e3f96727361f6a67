// The recap of a hand: who won which round, the bank, the house's commission and what the
// hand did to player one's coins, as a few lines in his language. The table shows it from
// the end of a hand until the next deal starts, and again on a tap of its button.
#pragma once

#include <string>
#include <vector>

#include "dll/types.h"

namespace kavra::mig {

struct HandRecap {
  dll::Winners rounds{};  // winner of each trick round played (0: not played)
  int winner = 0;         // who took the bank; 0 in a Kavra
  dll::Money bank = 0;    // what the winner's bank held (side banks won included)
  dll::Money commission = 0;
  dll::Money won = 0;       // bank less commission
  bool kavra = false;       // three different round winners: the bank stays for the replay
  bool in_bidding = false;  // everybody else folded before a card was played
  bool dealt_in = false;    // player one had cards in this hand
  bool folded = false;      // ... and folded them
  dll::Money change = 0;    // player one's balance at the end less at the start of the hand
};

// The lines of the recap, the title first.
std::vector<std::string> recap_lines(const HandRecap& r, int lang);

}  // namespace kavra::mig
