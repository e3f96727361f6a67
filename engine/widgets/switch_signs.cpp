// What the switches show: a toast, a line that names what a key just switched and goes by
// itself, and the muted sign, a crossed-out speaker in the corner for as long as the
// sound is off. Both stay above every screen; when a screen clears the stage they are
// drawn again by the upkeep.
#include <algorithm>

#include "engine/clock.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine {

namespace {

constexpr float kToastY = 300, kToastSize = 56, kToastPadX = 50, kToastH = 100;
constexpr Color kToastBand{0.05f, 0.06f, 0.1f, 0.85f};
// The top right corner, above the feedback's send arrow and the table's trump: the one
// place neither the table nor a screen puts anything.
constexpr float kSignX = 2168, kSignY = 40, kSignScale = 0.75f;
constexpr Color kSignColour{1, 1, 1, 0.9f};
constexpr Color kCross{0.95f, 0.2f, 0.15f, 1};

struct Toast {
  std::string text;
  std::int64_t until = 0;
  Obj layer;
};
Toast g_toast;
bool g_sign_wanted = false;
Obj g_sign;

Obj draw_toast(const std::string& text) {
  Obj layer = new_group();
  layer.set_name("toast");
  float w = measure_text(text, kToastSize).x + 2 * kToastPadX;
  Obj band = new_rounded_rect(kCanvasW / 2, kToastY, w, kToastH, 24, layer);
  band.set_fill(kToastBand);
  band.set_stroke(Color{1, 0.7f, 0, 1}, 3);
  new_text(text, kCanvasW / 2, kToastY, kToastSize, kWhite, layer);
  return layer;
}

// A speaker (a box and its cone) with a red cross beside it, on a dark disc that keeps
// it apart from whatever lies under it.
Obj draw_sign() {
  Obj sign = new_group();
  sign.set_name("muted sign");
  sign.set_pos(kSignX, kSignY);
  sign.set_scale(kSignScale);
  Obj disc = new_circle(4, 0, 46, sign);
  disc.set_fill(kToastBand);
  Obj box = new_rect(-22, 0, 16, 24, sign);
  box.set_fill(kSignColour);
  Obj cone = new_polygon(-6, 0, {{-6, -12}, {14, -28}, {14, 28}, {-6, 12}}, sign);
  cone.set_fill(kSignColour);
  for (float deg : {45.0f, -45.0f}) {
    Obj bar = new_rect(32, 0, 30, 6, sign);
    bar.set_fill(kCross);
    bar.set_rotation(deg);
  }
  return sign;
}

}  // namespace

void show_toast(const std::string& text, std::int64_t ms) {
  widget_detail::install_upkeep();
  g_toast.layer.remove();
  g_toast = {text, now_ms() + std::max<std::int64_t>(ms, 0), draw_toast(text)};
}

std::string toast_text() {
  return g_toast.layer ? g_toast.text : std::string();
}

void show_muted_sign(bool shown) {
  widget_detail::install_upkeep();
  g_sign_wanted = shown;
  if (!shown) {
    g_sign.remove();
    g_sign = {};
  } else if (!g_sign) {
    g_sign = draw_sign();
  }
}

bool muted_sign_showing() {
  return g_sign_wanted && g_sign.exists();
}

namespace widget_detail {

void switch_signs_upkeep(std::vector<Obj>& layers) {
  if (!g_toast.text.empty()) {
    if (now_ms() >= g_toast.until) {
      g_toast.layer.remove();
      g_toast = {};
    } else {
      if (!g_toast.layer.exists()) g_toast.layer = draw_toast(g_toast.text);
      layers.push_back(g_toast.layer);
    }
  }
  if (g_sign_wanted) {
    if (!g_sign.exists()) g_sign = draw_sign();
    layers.push_back(g_sign);
  }
}

void forget_switch_signs() {
  g_toast = {};
  g_sign_wanted = false;
  g_sign = {};
}

}  // namespace widget_detail

}  // namespace kavra::engine
