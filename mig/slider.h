// Player one's bet slider as arithmetic: what a knob position offers, and the round-down to
// a multiple of the minimum bet. Free of the display, so the table of amounts is testable.
#pragma once

#include "dll/types.h"

namespace kavra::mig {

// The knob runs from position 1 (bottom) to 181 (top).
inline constexpr int kSliderBottom = 1;
inline constexpr int kSliderTop = 181;

// Whole multiples of min at or below x; 0 below min. The quotient x / min is first written
// with 14 significant digits, so one that lies a hair below a whole number (the slider's
// 3.62 / 181 steps are not exact in binary) counts as that number.
dll::Money okruglit_do_min_stavki(double x, dll::Money min_stavka);

// The amount position p offers to a player with balance bal who has m to call (the full
// call, also when he bets blind), with D = dnevnoi_oborot. The steps grow as the whole part
// of 1.02185^p: a rich player (bal >= D / 2) is offered from the call up to D / 2, anybody
// else from the call up to his whole balance; a call he cannot cover offers his balance.
dll::Money polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(dll::Money bal,
                                                                dll::Money dnevnoi_oborot, int p,
                                                                dll::Money min_stavka,
                                                                dll::Money m);

// What a touch on the track offers: D / 2 when the balance is above it, else the balance.
dll::Money allin_amount(dll::Money bal, dll::Money dnevnoi_oborot);

}  // namespace kavra::mig
