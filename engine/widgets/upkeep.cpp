// The widgets' upkeep on the loop. Native widgets sit above everything an app draws, so
// anything drawn later is slipped below them again; the upkeep also restarts their own
// animation timers after a screen has cancelled every pending timer.
#include <algorithm>

#include "engine/loop.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine::widget_detail {

namespace {

void upkeep() {
  std::vector<Obj> layers;
  text_box_upkeep(layers);
  activity_upkeep(layers);
  alert_upkeep(layers);
  // Only the stage's own children can be kept on top of it; moving any other would fail
  // the order check again every frame and keep the renderer busy.
  Obj root = stage();
  std::erase_if(layers, [&](const Obj& l) { return !(l.parent() == root); });
  if (layers.empty()) return;
  auto kids = stage().children();
  bool in_order =
      kids.size() >= layers.size() &&
      std::equal(layers.begin(), layers.end(), kids.end() - static_cast<long>(layers.size()));
  if (in_order) return;
  for (auto& l : layers) l.to_front();
}

}  // namespace

bool modal_showing() {
  return alert_showing() || activity_indicator_showing();
}

void install_upkeep() {
  static bool installed = false;
  if (installed) return;
  loop().add_frame_hook([](std::int64_t) { upkeep(); });
  installed = true;
}

}  // namespace kavra::engine::widget_detail
