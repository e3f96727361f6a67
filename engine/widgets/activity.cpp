// The activity indicator: a dimmed canvas that takes every touch, with a ring of dots turning
// in steps in its centre, as the platforms' own spinners do.
#include <cmath>
#include <numbers>

#include "engine/timer.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine {

namespace {

constexpr int kDots = 12;
constexpr float kRingRadius = 70;
constexpr float kDotRadius = 11;
constexpr std::int64_t kStepMs = 80;  // one dot further per step: a turn in about a second
constexpr Color kDim{0, 0, 0, 0.45f};

Obj g_layer;
Obj g_ring;
Timer g_spin;

void start_spinning() {
  g_spin.cancel();
  g_spin = timer_repeat(kStepMs, 0, [] {
    if (g_ring) g_ring.set_rotation(std::fmod(g_ring.rotation() + 360.0f / kDots, 360.0f));
  });
}

}  // namespace

Obj show_activity_indicator() {
  widget_detail::install_upkeep();
  if (g_layer) return g_layer;
  g_layer = new_group();
  g_layer.set_name("activity indicator");
  Obj dim = new_rect(kCanvasW / 2, kCanvasH / 2, kCanvasW, kCanvasH, g_layer);
  dim.set_fill(kDim);
  dim.on_touch([](Obj, const TouchEvent&) { return true; });
  dim.on_tap([](Obj, const TapEvent&) { return true; });
  g_ring = new_group(g_layer);
  g_ring.set_pos(kCanvasW / 2, kCanvasH / 2);
  for (int i = 0; i < kDots; ++i) {
    float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / kDots;
    Obj dot = new_circle(kRingRadius * std::sin(a), -kRingRadius * std::cos(a), kDotRadius, g_ring);
    // The leading dot is brightest and the tail fades, so the steps read as a turn.
    dot.set_fill(Color{1, 1, 1, 0.15f + 0.85f * static_cast<float>(i + 1) / kDots});
  }
  start_spinning();
  return g_layer;
}

void hide_activity_indicator() {
  g_spin.cancel();
  g_layer.remove();
  g_layer = {};
  g_ring = {};
}

bool activity_indicator_showing() {
  return g_layer.exists();
}

namespace widget_detail {

void activity_upkeep(std::vector<Obj>& layers) {
  if (!g_layer) {
    // Removed along with a screen, or left from an earlier run.
    if (g_spin.active() || g_ring.node()) hide_activity_indicator();
    return;
  }
  if (!g_spin.active()) start_spinning();
  layers.push_back(g_layer);
}

}  // namespace widget_detail

}  // namespace kavra::engine
