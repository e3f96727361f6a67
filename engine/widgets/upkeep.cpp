// The widgets' upkeep on the loop. Native widgets sit above everything an app draws, and
// the screen's overlays above the rest of what it draws, so anything drawn later is slipped
// below them again; the upkeep also restarts the widgets' own animation timers after a
// screen has cancelled every pending timer.
#include <algorithm>

#include "engine/display_node.h"
#include "engine/loop.h"
#include "engine/runtime.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine::widget_detail {

namespace {

std::vector<Obj>& scene_overlays() {
  static std::vector<Obj> overlays;
  return overlays;
}

void upkeep() {
  std::vector<Obj>& overlays = scene_overlays();
  std::erase_if(overlays, [](const Obj& o) { return !o.exists(); });
  std::vector<Obj> layers = overlays;
  text_box_upkeep(layers);
  activity_upkeep(layers);
  alert_upkeep(layers);
  switch_signs_upkeep(layers);
  // Only the stage's own children can be kept on top of it; moving any other would fail
  // the order check again every frame and keep the renderer busy.
  Obj root = stage();
  std::erase_if(layers, [&](const Obj& l) { return !(l.parent() == root); });
  if (layers.empty()) return;
  const auto& kids = stage_node().children;
  bool in_order =
      kids.size() >= layers.size() &&
      std::equal(layers.begin(), layers.end(), kids.end() - static_cast<long>(layers.size()),
                 [](const Obj& l, const auto& kid) { return l.node() == kid.get(); });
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

void forget_scene_overlays() {
  scene_overlays().clear();
}

}  // namespace kavra::engine::widget_detail

namespace kavra::engine {

void set_scene_overlays(const std::vector<Obj>& overlays) {
  std::vector<Obj>& kept = widget_detail::scene_overlays();
  kept.clear();
  if (!runtime_options().animate) return;
  widget_detail::install_upkeep();
  for (const Obj& o : overlays)
    if (o.exists()) kept.push_back(o);
}

}  // namespace kavra::engine
