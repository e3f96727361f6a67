// The turn clock "small_clock.png": 144 frames on a 12 x 12 grid, a dial whose coloured
// sector of remaining time shrinks clockwise from full to empty while the hand sweeps
// round, green turning to yellow and red as the 15 seconds run out.
#include <cmath>
#include <string>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/ui.h"

namespace kavra::assetgen {

namespace {

// Builds one sheet of dial pictures by drawing the unchanging face and ticks once and then
// painting a sector and a hand for each frame. writeClock makes the two shared layers, steps the
// elapsed fraction from 0 to 1 and copies each finished dial into its cell. Inside a dial the
// order is face, sector, ticks, hand, since later paint covers earlier. Angles start at twelve
// o'clock and grow clockwise.
constexpr int kFrames = 144, kColumns = 12, kSize = 160;

constexpr double kCentre = kSize / 2.0, kRadius = kSize / 2.0 - 8;

// Bezel, face and ticks are the same in every frame; only the sector and the hand move.
Image dialFace() {
  Image img(kSize, kSize);
  const double c = kCentre, r = kRadius;
  dropShadow(img, Path().circle(c, c + 2, r + 4), rgb(0x000000, 0.5f), 4, {0, 2});
  fillShaded(img, Path().circle(c, c, r + 5),
             LinearGradient{{0, c - r}, {0, c + r}, rgb(0xF1F1F1), rgb(0x55585E)});
  fillShaded(img, Path().circle(c, c, r - 1),
             RadialGradient{{c, c - 20}, r * 1.3, rgb(0xFFFDF6), rgb(0xE1DACB)});
  return img;
}

Image dialTicks() {
  Image img(kSize, kSize);
  const double c = kCentre, r = kRadius;
  for (int k = 0; k < 60; ++k) {
    const double a = k * 2 * kPi / 60;
    const bool major = k % 5 == 0;
    // Major ticks reach inward to radius 58, past the sector's edge at 62, which is why the ticks
    // are a separate layer laid over the sector.
    const double r0 = major ? r - 14 : r - 8;
    fill(img,
         Path().line({c + r0 * std::sin(a), c - r0 * std::cos(a)},
                     {c + (r - 3) * std::sin(a), c - (r - 3) * std::cos(a)}, major ? 3.2 : 1.4,
                     false),
         rgb(0x2A2A2A, major ? 1.0f : 0.6f));
  }
  return img;
}

Image dial(double elapsed, const Image& face, const Image& ticks) {
  Image img = face;
  const double c = kCentre, r = kRadius;
  if (elapsed < 1.0) {
    const Color green = rgb(0x2FBF55, 0.85f), yellow = rgb(0xF2C12E, 0.85f),
                red = rgb(0xE2392B, 0.9f);
    // Two ramps meet at yellow: elapsed 0.25 is halfway from green to yellow, 0.75 halfway from
    // yellow to red.
    const Color col = elapsed < 0.5 ? mix(green, yellow, static_cast<float>(elapsed * 2))
                                    : mix(yellow, red, static_cast<float>(elapsed * 2 - 1));
    Path sector;
    if (elapsed <= 0.0) {
      sector.circle(c, c, r - 10);
    } else {
      std::vector<Vec2> pts{{c, c}};
      // The arc runs from the hand's angle on to twelve, so at elapsed 0.25 it covers 90 to 360
      // degrees.
      const std::vector<Vec2> arc = ellipsePoints(c, c, r - 10, r - 10, elapsed * 2 * kPi, 2 * kPi);
      pts.insert(pts.end(), arc.begin(), arc.end());
      sector.shape(pts);
    }
    fill(img, sector, col);
  }
  draw(img, ticks, 0, 0);
  const double a = elapsed * 2 * kPi;
  const Vec2 tip{c + (r - 12) * std::sin(a), c - (r - 12) * std::cos(a)};
  const Vec2 tail{c - 12 * std::sin(a), c + 12 * std::cos(a)};
  fill(img, Path().line(tail, tip, 4.5).transformed(Transform::translate(1.5, 2)),
       rgb(0x000000, 0.25f));
  fill(img, Path().line(tail, tip, 4.5), rgb(0x9E1B1B));
  fill(img, Path().circle(c, c, 7), rgb(0x2A2A2A));
  fill(img, Path().circle(c, c, 3), rgb(0xE8B730));
  return img;
}

}  // namespace

bool writeClock(const std::string& dir) {
  std::vector<std::string> names;
  for (int i = 1; i <= kFrames; ++i) names.push_back(std::to_string(i));
  // Rounds up so that a part-filled last row still gets its space; here 155 / 12 gives 12.
  const int rows = (kFrames + kColumns - 1) / kColumns;
  Sheet sheet{"small_clock.png", kColumns * (kSize + 2), rows * (kSize + 2),
              gridFrames(names, kSize, kSize, kColumns)};
  Image img(sheet.width, sheet.height);
  const Image face = dialFace(), ticks = dialTicks();
  for (int i = 0; i < kFrames; ++i) {
    // Dividing by 143 makes the last frame exactly 1.0, so it has no sector.
    copyInto(img, dial(static_cast<double>(i) / (kFrames - 1), face, ticks), sheet.frames[i].x,
             sheet.frames[i].y);
  }
  return saveSheet(img, sheet, dir);
}

}  // namespace kavra::assetgen
