// The table seen from above ("stol.jpg": an oval of green felt in a padded leather rim on
// a dark floor) and the menu background ("mbg.jpg": dark felt strewn with faint cards).
// Both are computed per pixel from distances and fixed-seed noise. Each is a backdrop: wider
// and taller than the canvas, which sits in its middle, so that a window of any shape from
// 4:3 to 21:9 shows more floor or felt round the canvas instead of stretched edges.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/cards.h"
#include "tools/assetgen/ui.h"

namespace kavra::assetgen {

namespace {

constexpr int kW = 2220, kH = 1080;  // the canvas
// The backdrop: 21:9 at the canvas's height, 4:3 at its width (engine::kBackdropW, H).
constexpr int kBW = 2520, kBH = 1666;
constexpr int kOX = (kBW - kW) / 2, kOY = (kBH - kH) / 2;  // the canvas's corner in it

float smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return static_cast<float>(t * t * (3 - 2 * t));
}

// Distance from the centre line of the oval table (a stadium) and the angle round it.
double stadiumDistance(double x, double y, double halfLength) {
  const double cx = kW / 2.0, cy = kH / 2.0;
  const double px = std::clamp(x, cx - halfLength, cx + halfLength);
  return std::hypot(x - px, y - cy);
}

// Points are in canvas units: the backdrop's pixel (x, y) is the canvas point
// (x - kOX, y - kOY), so the canvas part is the picture the canvas always had.
Image table() {
  Image img(kBW, kBH);
  const double L = 565, rFelt = 452, rRim = 506;
  parallelRows(kBH, [&img, L, rFelt, rRim](int y) {
    for (int x = 0; x < kBW; ++x) {
      const double px = x - kOX + 0.5, py = y - kOY + 0.5;
      const double d = stadiumDistance(px, py, L);
      const float grain = valueNoise(px * 0.9, py * 0.9, 7) - 0.5f;
      // Floor: dark, warmer towards the middle, darkest in the table's shadow.
      const double vr = std::hypot((px - kW / 2.0) / kW, (py - kH / 2.0) / kH);
      Color floor = mix(rgb(0x241A14), rgb(0x050403), static_cast<float>(vr * 1.6));
      floor = shade(
          floor, 1.0f - 0.55f * static_cast<float>(std::exp(-(d - rRim) / 40.0)) + grain * 0.08f);
      // Rim: padded leather, lit along its crown, with a brass rail on the felt side.
      const double t = (d - rFelt) / (rRim - rFelt);
      const float pad = static_cast<float>(std::sin(std::clamp(t, 0.0, 1.0) * kPi));
      const float leatherN = fbm(px / 6.0, py / 6.0, 2, 11) - 0.5f;
      Color rim = mix(rgb(0x2E1309), rgb(0x8A4423), pad * pad * 0.9f + leatherN * 0.12f);
      rim = mix(rim, rgb(0xE0C070), (1.0f - smooth(0.0, 0.09, t)) * 0.85f);
      // Felt: mottled green, lighter in the middle, shadowed under the rim.
      const float mottle = fbm(px / 140.0, py / 140.0, 3, 3) - 0.5f;
      const float nap = valueNoise(px * 0.7, py * 0.7, 5) - 0.5f;
      const double centre = std::hypot((px - kW / 2.0) / (L + rFelt), (py - kH / 2.0) / rFelt);
      Color felt = mix(rgb(0x2A8A4C), rgb(0x0C4424), static_cast<float>(centre * 0.9));
      felt = shade(felt, 1.0f + mottle * 0.10f + nap * 0.07f);
      felt = shade(felt, 1.0f - 0.45f * static_cast<float>(std::exp(-(rFelt - d) / 22.0)));
      const float lineK = 1.0f - smooth(0.8, 2.0, std::abs(d - (rFelt - 70)));
      felt = mix(felt, rgb(0x9FD8A8), lineK * 0.35f);
      Color c = mix(felt, rim, smooth(rFelt - 0.7, rFelt + 0.7, d));
      c = mix(c, floor, smooth(rRim - 0.7, rRim + 0.7, d));
      img.at(x, y) = c;
    }
  });
  return img;
}

// A card thrown on the cloth at canvas point (cx, cy).
void throwCard(Image& img, Rng& rng, double cx, double cy) {
  const std::array<Suit, 3> suits = {Suit::Hearts, Suit::Diamonds, Suit::Spades};
  const double s = rng.range(0.7, 1.25), rot = rng.range(-0.9, 0.9);
  const Transform t = Transform::translate(cx + kOX, cy + kOY)
                          .after(Transform::rotate(rot))
                          .after(Transform::scale(s, s));
  const Path card = Path().roundRect(-75, -105, 150, 210, 12).transformed(t);
  dropShadow(img, card, rgb(0x000000, 0.18f), 8, {6, 8});
  fill(img, card, rgb(0xE8F0EA, 0.07f));
  fill(img, outlineOf(card, 2.0), rgb(0xE8F0EA, 0.16f));
  const Suit suit = suits[static_cast<size_t>(rng.next() % 3)];
  fill(img, suitPath(suit, 0, 0, 70).transformed(t),
       suit == Suit::Spades ? rgb(0x000000, 0.22f) : rgb(0xC8102E, 0.16f));
}

Image menu() {
  Image img(kBW, kBH);
  parallelRows(kBH, [&img](int y) {
    for (int x = 0; x < kBW; ++x) {
      const double px = x - kOX + 0.5, py = y - kOY + 0.5;
      const double vr = std::hypot((px - kW / 2.0) / kW, (py - kH * 0.45) / kH);
      const float mottle = fbm(px / 160.0, py / 160.0, 3, 21) - 0.5f;
      const float nap = valueNoise(px * 0.8, py * 0.8, 23) - 0.5f;
      Color c = mix(rgb(0x14503A), rgb(0x020806), static_cast<float>(std::min(1.0, vr * 1.5)));
      img.at(x, y) = shade(c, 1.0f + mottle * 0.14f + nap * 0.06f);
    }
  });
  // Cards scattered as if thrown on the cloth, faint enough to sit behind the menu; then a
  // few more in the bands round the canvas, from a seed of their own so that the canvas's
  // own cards stay where they were.
  Rng rng(20240611);
  for (int i = 0; i < 18; ++i) {
    const double cx = rng.range(80, kW - 80), cy = rng.range(60, kH - 60);
    throwCard(img, rng, cx, cy);
  }
  Rng around(20261225);
  for (int i = 0; i < 8; ++i) {
    const double cx = around.range(-kOX + 60, kW + kOX - 60);
    throwCard(img, around, cx,
              i % 2 ? around.range(-kOY + 40, -120) : around.range(kH + 120, kH + kOY - 40));
  }
  for (int i = 0; i < 4; ++i) {
    const double cy = around.range(60, kH - 60);
    throwCard(img, around,
              i % 2 ? around.range(-kOX + 30, -90) : around.range(kW + 90, kW + kOX - 30), cy);
  }
  return img;
}

}  // namespace

bool writeBackgrounds(const std::string& dir) {
  return saveJpg(table(), dir + "/stol.jpg", 90) && saveJpg(menu(), dir + "/mbg.jpg", 90);
}

}  // namespace kavra::assetgen
