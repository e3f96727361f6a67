#include "view/turn_light.h"

#include "engine/runtime.h"

namespace kavra::dll {

void pokazat_igroka_kotoryy_sei4as_hodit(engine::Scope& owner, int seat, std::int64_t t_ms,
                                         const Seats<engine::Obj>& foto) {
  // Where nobody watches (a simulation) the light is not shown: it only ever blinks.
  if (seat < 1 || seat > kSeats || !engine::runtime_options().animate) return;
  engine::Obj picture = foto[seat];
  if (!picture) return;
  int steps = static_cast<int>(t_ms / kTurnLightStepMs);
  if (steps <= 0) return;
  owner.every(kTurnLightStepMs, steps, [picture](const engine::TimerTick& t) mutable {
    if (t.count % 2 == 1)
      picture.set_stroke(engine::kYellow, 10);
    else
      picture.set_stroke_width(0);
  });
}

}  // namespace kavra::dll
