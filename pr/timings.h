// The paces a trick round shares with the table that plays it; the table's other paces are
// in mig/timings.h, the round's own in pr/round.h.
#pragma once

#include <cstdint>

namespace kavra::pr::timing {

inline constexpr std::int64_t zaderzhka_mezhdu_hodami_igrokov = 2000;  // between two players' moves
inline constexpr std::int64_t zaderzhka_pereme6eniya_kart = 500;       // a card or coin moving

}  // namespace kavra::pr::timing
