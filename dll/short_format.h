// The short text of an amount, as balance labels show it.
#pragma once

#include <string>

#include "dll/types.h"

namespace kavra::dll {

// Below 1000 (negative amounts too): the amount in full. Then the whole thousands with
// "K", the whole millions with "M", and from 10^9 on the whole thousands of millions with
// "G"; each followed by the next digit down (hundreds, hundreds of thousands, hundreds of
// millions) when it is not 0. The digit is cut, never rounded:
//   1000 -> 1K, 1099 -> 1K, 1500 -> 1K5, 1999 -> 1K9, 65535 -> 65K5, 100000 -> 100K,
//   1000000 -> 1M, 1234567 -> 1M2, 1500000000 -> 1G5, 10^12 -> 1000G.
std::string sokra6ennyy_format_s4ota(Money v);

}  // namespace kavra::dll
