// The numbers the game keeps in its preferences, each with the range the table can carry.
// Money stays far inside 64 bits: six balances, the bank and every side bank added up
// (the budget) cannot overflow, nor can a blind bet's double count.
#pragma once

#include "dll/types.h"

namespace kavra::dll {

// A balance no play or top-up comes near: reaching it would take far more hands than a
// lifetime holds, and six of them still sum to a sixteenth of the 64-bit range.
inline constexpr Money kMaxBalance = 100'000'000'000'000'000;  // 10^17

// The settings' ladder ends at 100000; a minimum bet written by hand may go further, but
// not so far that newcomers (up to 150 minimum bets each) bring in balances near the bound.
inline constexpr Money kMaxMinBet = 1'000'000'000;

// Hands started since installation.
inline constexpr long long kMaxHandCount = 1'000'000'000'000'000;

// Declares the ranges to the preference store; called before the store is opened, so a
// file that holds a number outside them is read as damaged instead of being replaced.
void declare_stored_numbers();

}  // namespace kavra::dll
