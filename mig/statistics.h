// Player one's results over all his visits (the Statistics screen shows them), kept as
// numbers in the preferences ("STAT_" keys, declared with their range in
// dll/stored_numbers.cpp) so that they share the saves' protections. A hand counts
// from the moment its bank began: a Kavra carries the bank, and with it the count, into the
// replay, so a hand and its Kavras are one result, decided at the payout.
#pragma once

#include <cstdint>

#include "dll/stored_numbers.h"
#include "dll/types.h"

namespace kavra::mig {

using dll::Money;

// Counts and coins alike, in the type of the table's money.
struct Statistics {
  std::int64_t hands_played = 0, hands_won = 0;
  Money coins_won = 0, coins_lost = 0, biggest_win = 0;
  std::int64_t kavras = 0;                   // hands he played that ended in a Kavra
  std::int64_t best_streak = 0, streak = 0;  // hands won in a row
  bool operator==(const Statistics&) const = default;
};

// Every figure stays within [0, kMaxStatistic], the range its key is stored with.
inline constexpr std::int64_t kMaxStatistic = dll::kMaxStatistic;

// A hand he played: won (he took the bank) and his change in coins over it.
Statistics with_hand(Statistics s, bool won, Money change);

Statistics read_statistics();
void store_statistics(const Statistics& s);
// Every figure back to 0.
void reset_statistics();

// Follows player one's balance through a table visit. Between two payouts only the hand
// moves his balance (leaving ends the visit), so a hand's change is his balance after its
// payout against the one after the previous payout, or at sitting down.
class HandResults {
 public:
  void start_from(Money balance) { start_ = balance; }
  // The payout: his balance before and after it, and whether he took the bank. He played
  // the hand when he had paid something into it.
  void settled(Money before, Money after, bool won);
  // A hand ended in a Kavra; `played`: he was still in it.
  void kavra(bool played);

 private:
  Money start_ = 0;
};

}  // namespace kavra::mig
