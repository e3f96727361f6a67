// The turn light: the avatar of the seat whose turn it is blinks with a yellow outline.
#pragma once

#include <cstdint>

#include "dll/types.h"
#include "engine/display.h"
#include "engine/scope.h"

namespace kavra::dll {

// One step of the blink, and how long the light blinks when not told.
inline constexpr std::int64_t kTurnLightStepMs = 500;
inline constexpr std::int64_t kTurnLightMs = 3000;

// Blinks every step, t / step times: outlined on odd steps, plain on even ones, ending plain
// for an even count. A seat without a picture shows nothing. The blink runs on the owner's
// scope, so it ends with the owner.
void pokazat_igroka_kotoryy_sei4as_hodit(engine::Scope& owner, int seat, std::int64_t t_ms,
                                         const Seats<engine::Obj>& foto);
inline void pokazat_igroka_kotoryy_sei4as_hodit(engine::Scope& owner, int seat,
                                                const Seats<engine::Obj>& foto) {
  pokazat_igroka_kotoryy_sei4as_hodit(owner, seat, kTurnLightMs, foto);
}

}  // namespace kavra::dll
