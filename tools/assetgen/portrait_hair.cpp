// The hair of a portrait in its styles, back to front, and the two hats.
#include <cmath>

#include "tools/assetgen/portrait_parts.h"

namespace kavra::assetgen::portraits {

namespace {

// The hair over the head: the outer edge follows the skull a little outside it, and
// `hairline` runs back across the forehead from right to left.
void cap(Canvas& img, const Look& k, double grow, double side, const std::vector<Vec2>& hairline,
         Color c) {
  // The arc runs from the left side over the crown to the right, so the hairline has to start at
  // the right. Given in the other direction, the outline would cross itself.
  std::vector<Vec2> p = headArc(k, -side, side, grow);
  p.insert(p.end(), hairline.begin(), hairline.end());
  fill(img, Path().shape(p), c);
}

// Two cubics meet a little left of the middle at hy - ry + depth; with ry = 80 and depth 44 that
// is 36 above the head's centre. Tilt leaves this point alone and shifts the control points
// instead, down on the right and up on the left. With no tilt the curve is level where the halves
// join.
std::vector<Vec2> hairlineArc(const Look& k, double depth, double tilt = 0) {
  // From the right temple over the forehead to the left one; `depth` is how far the hair
  // comes down at the middle, `tilt` sweeps it to one side.
  std::vector<Vec2> h;
  const double hx = k.hx, hy = k.hy, rx = k.rx;
  appendCubic(h, {hx + rx * 0.96, hy - 4}, {hx + rx * 0.7, hy - k.ry * 0.5 + tilt},
              {hx + rx * 0.2, hy - k.ry + depth + tilt}, {hx - rx * 0.1, hy - k.ry + depth}, 16);
  appendCubic(h, {hx - rx * 0.1, hy - k.ry + depth}, {hx - rx * 0.5, hy - k.ry + depth - tilt},
              {hx - rx * 0.85, hy - k.ry * 0.5 - tilt}, {hx - rx * 0.96, hy - 4}, 16);
  return h;
}

}  // namespace

// Lies behind the head, so a shape may run in under the face and be closed there by a plain
// straight edge. All but the afro are darkened here, which sets them behind the full colour of the
// front; styles without a case add nothing.
void drawHairBack(Canvas& img, const Look& k) {
  const Color h = k.hair;
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  switch (k.hairStyle) {
    case Hair::afro:
      fill(img, Path().shape(bumpy(hx, hy - 22, rx + 40, ry + 24, 14, 0.05)), h);
      break;
    case Hair::bob: {
      // Framing the face down to the chin, the ends turned in.
      std::vector<Vec2> p = headArc(k, -kPi * 0.6, kPi * 0.6, 16);
      std::vector<Vec2> ends;
      appendCubic(ends, p.back(), {hx + rx + 20, hy + ry * 0.8}, {hx + rx * 0.6, hy + ry * 0.86},
                  {hx + rx * 0.45, hy + ry * 0.7}, 12);
      appendCubic(ends, {hx - rx * 0.45, hy + ry * 0.7}, {hx - rx * 0.6, hy + ry * 0.86},
                  {hx - rx - 20, hy + ry * 0.8}, p.front(), 12);
      // The ends start on the arc's last point and finish on its first, so their outermost points
      // are left out of the joined outline.
      p.insert(p.end(), ends.begin() + 1, ends.end() - 1);
      fill(img, Path().shape(p), shade(h, 0.9f));
      break;
    }
    case Hair::longStraight:
    case Hair::braids: {
      std::vector<Vec2> p = headArc(k, -kPi * 0.55, kPi * 0.55, 13);
      p.push_back({hx + rx + 16, hy + ry + 60});
      p.push_back({hx - rx - 16, hy + ry + 60});
      fill(img, Path().shape(p), shade(h, 0.8f));
      break;
    }
    case Hair::wavy: {
      std::vector<Vec2> p = headArc(k, -kPi * 0.55, kPi * 0.55, 14);
      // Down the right edge, then up the left one, so the outline goes round once. The mirrored
      // sine keeps both edges between 12 and 24 outside the head's half-width, and the 24 steps of
      // 3.6 make the wavy part 86.4 long.
      for (int i = 0; i <= 24; ++i) {
        const double y = hy + ry * 0.3 + i * 3.6;
        p.push_back({hx + rx + 18 + 6 * std::sin(i * 0.9), y});
      }
      for (int i = 24; i >= 0; --i) {
        const double y = hy + ry * 0.3 + i * 3.6;
        p.push_back({hx - rx - 18 - 6 * std::sin(i * 0.9), y});
      }
      fill(img, Path().shape(p), shade(h, 0.82f));
      break;
    }
    case Hair::curlyLong:
      fill(img, Path().shape(bumpy(hx, hy + 8, rx + 34, ry + 40, 18, 0.05)), shade(h, 0.85f));
      break;
    case Hair::bun:
      // Centred 12 above the top of the skull, so the lower part of the bun reaches behind the
      // head and no gap shows.
      fill(img, Path().shape(bumpy(hx, hy - ry - 12, 32, 27, 6, 0.04)), shade(h, 0.9f));
      break;
    case Hair::ponytail: {
      std::vector<Vec2> p;
      // The outer edge swings down to the tip and the second curve returns along the inner edge.
      // Both open ends lie within the head's outline, which hides the place where they close.
      appendCubic(p, {hx + rx * 0.5, hy - ry * 0.75}, {hx + rx + 60, hy - ry * 0.6},
                  {hx + rx + 40, hy + ry * 0.9}, {hx + rx + 10, hy + ry + 30}, 24);
      appendCubic(p, {hx + rx + 10, hy + ry + 30}, {hx + rx + 12, hy + ry * 0.4},
                  {hx + rx + 5, hy - ry * 0.1}, {hx + rx * 0.6, hy - ry * 0.3}, 24);
      fill(img, Path().shape(p), shade(h, 0.85f));
      break;
    }
    default:
      break;
  }
}

// Adds strands for two styles over the darker mass from drawHairBack; the others pass through
// untouched.
void drawHairLocks(Canvas& img, const Look& k) {
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  const Color h = k.hair;
  if (k.hairStyle == Hair::longStraight) {
    for (int side : {-1, 1}) {
      std::vector<Vec2> p;
      appendCubic(p, {hx + side * (rx * 0.7), hy - ry * 0.5}, {hx + side * (rx + 18), hy},
                  {hx + side * (rx + 16), hy + ry * 0.9}, {hx + side * (rx + 26), hy + ry + 62},
                  20);
      // Starting from the same foot point, the inner edge makes the lock taper to a tip. The tip
      // is 62 below the chin line, 2 lower than the hair behind it.
      appendCubic(p, {hx + side * (rx + 26), hy + ry + 62}, {hx + side * (rx - 4), hy + ry + 58},
                  {hx + side * (rx - 6), hy + ry * 0.5}, {hx + side * (rx * 0.8), hy - ry * 0.1},
                  20);
      fill(img, Path().shape(p), h);
    }
  }
  if (k.hairStyle == Hair::braids) {
    for (int side : {-1, 1}) {
      const double bx = hx + side * (rx + 6);
      // Links are 14 apart but 19 high, so each overlaps the one before by 5. Their half-width
      // shrinks from 11 to 7.5 while the braid drifts outwards by 1.2 a link.
      for (int i = 0; i < 8; ++i) {
        const double y = hy + ry * 0.3 + i * 14, r = 11 - i * 0.5;
        fillOutlined(img, Path().ellipse(bx + side * i * 1.2, y, r, 9.5), h, shade(h, 0.7f), 1.6);
      }
      // The tie is centred where a ninth link would be, 8 * 1.2 = 9.6 outwards. It starts at 106,
      // just above the last link's lower edge at 98 + 9.5 = 107.5, so the two touch.
      fill(img, Path().roundRect(bx + side * 9.6 - 5, hy + ry * 0.3 + 106, 10, 6, 3), k.trim);
    }
  }
}

// Each style has a case and there is no default, so a new Hair value needs its own case here or it
// is drawn without front hair.
void drawHairFront(Canvas& img, const Look& k) {
  const Color h = k.hair;
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  // Angles count from the crown, negative to the left; this reaches about 101 degrees down each
  // side.
  const double side = kPi * 0.56;
  switch (k.hairStyle) {
    case Hair::bald:
      fill(img, Path().ellipse(hx - rx * 0.3, hy - ry * 0.7, 16, 8), fade(rgb(0xFFFFFF), 0.25f));
      break;
    case Hair::receding:
      // What is left: a band over each ear, thinning towards the crown.
      for (int s : {-1, 1}) {
        std::vector<Vec2> p;
        // The outer edge goes up 3 outside the skull and the inner edge comes back down. The band
        // is 10 thick at the ear, and at the top, where i is 20, the inner edge is only about 1.2
        // inside, leaving about 4.
        for (int i = 0; i <= 20; ++i)
          p.push_back(headPoint(k, s * (kPi * 0.6 - kPi * 0.28 * i / 20), 3));
        for (int i = 20; i >= 0; --i) {
          p.push_back(headPoint(k, s * (kPi * 0.6 - kPi * 0.28 * i / 20), -7 * (1 - i / 24.0)));
        }
        fill(img, Path().shape(p), h);
      }
      fill(img, Path().ellipse(hx - rx * 0.3, hy - ry * 0.72, 15, 7), fade(rgb(0xFFFFFF), 0.22f));
      break;
    case Hair::buzz:
      // Partly transparent, so the skin tints the stubble-short hair.
      cap(img, k, 2, side, hairlineArc(k, ry * 0.38), fade(h, 0.7f));
      break;
    case Hair::crop:
      cap(img, k, 6, side, hairlineArc(k, ry * 0.4), h);
      break;
    case Hair::sidePart:
      // The tilt lifts the hairline on the left, the side where the parting is then drawn over the
      // cap.
      cap(img, k, 9, side, hairlineArc(k, ry * 0.45, 12), h);
      fill(img, Path().line({hx - rx * 0.35, hy - ry * 0.95}, {hx - rx * 0.4, hy - ry * 0.65}, 2),
           fade(shade(h, 0.7f), 0.7f));
      break;
    case Hair::quiff:
      cap(img, k, 6, side, hairlineArc(k, ry * 0.36), h);
      // Only the upper half of the bumpy shape is used; the ellipse after it has the same colour
      // and rounds off the flat lower edge.
      fill(img,
           Path().shape(bumpy(hx + 8, hy - ry + 2, rx * 0.72, 24, 3, 0.06, -kPi * 0.5, kPi * 0.5)),
           h);
      fill(img, Path().ellipse(hx + 8, hy - ry + 6, rx * 0.72, 22), h);
      break;
    case Hair::spiky: {
      std::vector<Vec2> p;
      // Odd points stand 20 out and even ones 4, giving six spikes. The count of steps must stay
      // even so that both ends are low and meet the hairline close to the skull.
      for (int i = 0; i <= 12; ++i) {
        const double a = -side + 2 * side * i / 12.0;
        p.push_back(headPoint(k, a, i % 2 ? 20 : 4));
      }
      const std::vector<Vec2> line = hairlineArc(k, ry * 0.36);
      p.insert(p.end(), line.begin(), line.end());
      fill(img, Path().shape(p), h);
      break;
    }
    case Hair::curlyShort:
    case Hair::afro: {
      Path curls;
      const double grow = k.hairStyle == Hair::afro ? 12 : 6;
      // One row of curls follows the edge and a second lies over the forehead. The cap in the same
      // colour then fills what is left between them.
      for (int i = 0; i <= 14; ++i) {
        const Vec2 c = headPoint(k, -side + 2 * side * i / 14.0, grow);
        curls.circle(c.x, c.y, 13);
      }
      for (int i = 0; i <= 6; ++i) {
        const Vec2 c = headPoint(k, -kPi * 0.33 + kPi * 0.66 * i / 6, -ry * 0.28);
        curls.circle(c.x, c.y + 4, 12);
      }
      fill(img, curls, h);
      cap(img, k, grow, side, hairlineArc(k, ry * 0.42), h);
      break;
    }
    case Hair::pixie: {
      cap(img, k, 7, side, hairlineArc(k, ry * 0.55, 22), h);
      break;
    }
    case Hair::bob: {
      // Built by hand from right to left, as cap expects, because hairlineArc would arch too much.
      // With ry = 80 the middle of this fringe is about 27 above the head's centre, almost level
      // with its sides.
      std::vector<Vec2> fringe;
      fringe.push_back({hx + rx * 0.96, hy - 4});
      appendQuad(fringe, {hx + rx * 0.9, hy - ry * 0.38}, {hx, hy - ry * 0.3},
                 {hx - rx * 0.9, hy - ry * 0.38}, 16);
      fringe.push_back({hx - rx * 0.96, hy - 4});
      cap(img, k, 15, kPi * 0.62, fringe, h);
      break;
    }
    case Hair::longStraight:
    case Hair::braids:
    case Hair::wavy:
      // Reaches further down the sides than the arcs of drawHairBack for these styles, 0.6 against
      // 0.55 of pi, so front and back overlap.
      cap(img, k, 12, kPi * 0.6, hairlineArc(k, ry * 0.5, 26), h);
      break;
    case Hair::curlyLong: {
      Path curls;
      for (int i = 0; i <= 10; ++i) {
        const Vec2 c = headPoint(k, -kPi * 0.4 + kPi * 0.8 * i / 10.0, -ry * 0.22);
        curls.circle(c.x, c.y, 12);
      }
      fill(img, curls, h);
      cap(img, k, 10, kPi * 0.6, hairlineArc(k, ry * 0.4), h);
      break;
    }
    case Hair::bun:
    case Hair::ponytail:
      cap(img, k, 5, side, hairlineArc(k, ry * 0.3), h);
      // Combed back: a few strands catch the light.
      for (int i = -1; i <= 1; ++i) {
        std::vector<Vec2> s;
        // The strands are 18 apart at the forehead and 8 apart at the crown, so they draw together
        // towards the back.
        appendQuad(s, {hx + i * 18, hy - ry * 0.72}, {hx + i * 22, hy - ry - 2},
                   {hx + i * 8, hy - ry - 4}, 10);
        fill(img, Path().polyline(s, 2), fade(shade(h, 1.5f), 0.4f));
      }
      break;
  }
}

// With Hat::none neither branch runs.
void drawHat(Canvas& img, const Look& k) {
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  const Color c = k.hatColour;
  if (k.hat == Hat::beanie) {
    std::vector<Vec2> p = headArc(k, -kPi * 0.52, kPi * 0.52, 9);
    p.push_back({hx + rx + 8, hy - ry * 0.34});
    p.push_back({hx - rx - 8, hy - ry * 0.34});
    fill(img, Path().shape(p), c);
    for (int i = -3; i <= 3; ++i) {
      fill(img, Path().line({hx + i * 15, hy - ry * 0.5}, {hx + i * 13, hy - ry + 4}, 2.2),
           shade(c, 0.8f));
    }
    // Painted after the ribs to cover their lower ends and the edge of the crown. With ry = 80 the
    // band spans 41.6 to 17.6 above the centre, the ribs end at 40 and the crown at 27.2.
    fill(img, Path().roundRect(hx - rx - 11, hy - ry * 0.52, 2 * rx + 22, 24, 10), shade(c, 0.88f));
    fill(img, Path().shape(bumpy(hx, hy - ry - 14, 16, 14, 7, 0.1)), k.trim);
  } else if (k.hat == Hat::cap) {
    std::vector<Vec2> p = headArc(k, -kPi * 0.53, kPi * 0.53, 7);
    p.push_back({hx + rx + 6, hy - ry * 0.4});
    p.push_back({hx - rx - 6, hy - ry * 0.4});
    fillShaded(img, Path().shape(p),
               LinearGradient{{0, hy - ry - 8}, {0, hy - ry * 0.4}, shade(c, 1.15f), c});
    fill(img, Path().line({hx, hy - ry - 6}, {hx, hy - ry * 0.45}, 2), shade(c, 0.75f));
    std::vector<Vec2> brim;
    // The peak points to the right: it goes 34 past the head there but only 4 on the left.
    appendQuad(brim, {hx - rx - 4, hy - ry * 0.42}, {hx + 10, hy - ry * 0.5},
               {hx + rx + 34, hy - ry * 0.28}, 16);
    appendQuad(brim, {hx + rx + 34, hy - ry * 0.28}, {hx + 20, hy - ry * 0.18},
               {hx - rx - 4, hy - ry * 0.3}, 16);
    fill(img, Path().shape(brim), shade(c, 0.8f));
    // The button comes last, over the upper end of the seam.
    fill(img, Path().circle(hx, hy - ry - 7, 4), shade(c, 0.7f));
  }
}

}  // namespace kavra::assetgen::portraits
