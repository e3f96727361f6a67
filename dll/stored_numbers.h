// The keys the game keeps in its preferences with what a save must hold under each: every
// number with the range the game can carry. Money stays far inside 64 bits: six balances,
// the bank and every side bank added up (the budget) cannot overflow, nor can a blind bet's
// double count.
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

// Stored moments (the last bonus, the last advertisement) are Unix seconds up to the end
// of year 9999, so "now minus then" stays far inside 64 bits whatever the clock says.
inline constexpr long long kMaxStoredSeconds = 253'402'300'799;

// Declares the keys to the preference store; called before the store is opened, so a file
// that holds a value its key does not allow is read as damaged instead of being replaced.
void declare_stored_numbers();

// A sum that is stored under a key read with one of the ranges above: never past `max`.
Money add_up_to(Money stored, Money amount, Money max);

// Player one's balance as stored (`S4_I1`): what the table or the top-up holds, kept within
// what the next start reads.
void store_balance(Money balance);

}  // namespace kavra::dll
