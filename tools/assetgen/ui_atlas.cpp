// The UI atlas: every frame is drawn at exactly its size in the atlas and placed by a
// fixed packing of the 1021 x 1677 sheet that leaves two-pixel transparent gutters.
#include <array>
#include <cmath>
#include <functional>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/ui.h"

namespace kavra::assetgen {

namespace {

// Gold tones shared by more than one shape stay here; colours used for a single detail are written
// where they are drawn.
const Color kGold = rgb(0xE8B730);
const Color kGoldDark = rgb(0x9A6A12);
const Color kGoldLight = rgb(0xFFE58A);
const Color kWhite = rgb(0xFFFFFF);
const Color kShadow = rgb(0x000000, 0.45f);

// ---- Coins ----------------------------------------------------------------------------

// One coin lying flat: a reeded edge of the given thickness under an embossed face.
void coin(Image& img, double cx, double cy, double rx, double ry, double thick) {
  // The silhouette joins half of the lowered ellipse to the other half of the face's ellipse. The
  // second arc starts at the angle where the first ends and stops a full turn past the first one's
  // start, so the points run once round a single closed outline.
  Path side;
  std::vector<Vec2> pts = ellipsePoints(cx, cy + thick, rx, ry, kPi / 2, 3 * kPi / 2);
  std::vector<Vec2> top = ellipsePoints(cx, cy, rx, ry, 3 * kPi / 2, kPi / 2 + 2 * kPi);
  pts.insert(pts.end(), top.begin(), top.end());
  side.shape(pts);
  fillShaded(img, side, LinearGradient{{cx - rx, 0}, {cx + rx, 0}, kGoldDark, kGoldDark});
  fillShaded(img, side, [=](double x, double) {
    // t goes from -1 at the left end to 1 at the right, so the blend weight stays within 0 to 1
    // and the edge darkens to the right.
    const double t = (x - cx) / rx;
    return mix(rgb(0xC88A1A), rgb(0x7A4E0A), static_cast<float>(0.5 + 0.5 * t));
  });
  // Seventeen reeds stand at ninths of rx, stopping at 8/9 so that none falls on the very tips. yb
  // is the lower rim at that x: for the coin in moneta the middle reed has yb = 56 + 16 + 52 = 124
  // and runs from 109.6 to 123.5, starting just below the face.
  for (int k = -8; k <= 8; ++k) {
    const double x = cx + rx * k / 9.0;
    const double yb = cy + thick + ry * std::sqrt(std::max(0.0, 1 - std::pow(k / 9.0, 2)));
    fill(img, Path().line({x, yb - thick * 0.9}, {x, yb - 0.5}, 0.9, false), rgb(0x5A3806, 0.5f));
  }
  // The face is painted after the side and reeds and hides the upper part of the side, leaving a
  // crescent that is thick units high at the front.
  const Path face = Path().ellipse(cx, cy, rx, ry);
  fillShaded(img, face,
             LinearGradient{{cx - rx, cy - ry}, {cx + rx, cy + ry}, kGoldLight, rgb(0xD49A1E)});
  // Ring and star are built at the origin with radius 1, then scaled, then moved; moving first
  // would scale the centre too. The unequal scales flatten them like the face: in moneta the band
  // is about 7.8 units wide at the sides and 2.9 at the front.
  fill(img,
       Path()
           .ring(0, 0, 1, 0.93)
           .transformed(Transform::translate(cx, cy).after(Transform::scale(rx * 0.8, ry * 0.8))),
       rgb(0xA8740E, 0.9f));
  fill(img,
       Path()
           .shape(starPoints(0, 0, 1, 0.42, 5))
           .transformed(Transform::translate(cx, cy).after(Transform::scale(rx * 0.42, ry * 0.42))),
       rgb(0xB97F12, 0.85f));
  fill(img, outlineOf(face, 1.2), rgb(0x6A4308, 0.8f));
}

// Only the horizontal centre follows w. The vertical numbers suit a frame 128 high: the coin ends
// at 56 + 16 + 52 = 124, so a shorter frame would cut it.
Image moneta(int w, int h) {
  Image img(w, h);
  dropShadow(img, Path().ellipse(w / 2.0, 74, 140, 50), kShadow, 6, {0, 4});
  coin(img, w / 2.0, 56, 140, 52, 16);
  return img;
}

Image bank(int w, int h) {
  Image img(w, h);
  dropShadow(img, Path().ellipse(w / 2.0, h - 34, 104, 26), kShadow, 8, {0, 4});
  struct Stack {
    double x, base;
    int count;
  };
  // Table order is paint order, so later stacks cover earlier ones. The three with the lowest feet
  // (182, 196, 212) come last because they stand in front.
  const std::array<Stack, 5> stacks = {
      {{62, 150, 9}, {136, 140, 11}, {176, 182, 5}, {92, 196, 7}, {150, 212, 3}}};
  for (const Stack& s : stacks) {
    // Coins go from the bottom up, each raised by its own thickness of 11, so a coin's edge rests
    // on the one below and hides its face. The tallest stack puts its top coin at 140 - 10 * 11 =
    // 30, whose rim reaches up to 13, still inside the frame.
    for (int i = 0; i < s.count; ++i) coin(img, s.x, s.base - i * 11, 44, 17, 11);
  }
  coin(img, 40, 218, 36, 13, 8);
  coin(img, 196, 222, 28, 10, 7);
  return img;
}

// ---- Card back, deck and flying card --------------------------------------------------

}  // namespace

// The border, lattice and rosette are derived from the shorter side, so one routine serves the
// upright card, the flying card and the sideways card on the deck. The corner radius comes from
// the caller.
Image cardBack(int w, int h, double radius) {
  Image img(w, h);
  const Path outer = Path().roundRect(0, 0, w, h, radius);
  fill(img, outer, rgb(0xF6F1E7));
  // The floor of 7 matters for small cards: a shorter side of 147 gives 6.6 and is raised to 7,
  // while 253 gives about 11.4.
  const double m = std::max(7.0, std::min(w, h) * 0.045);
  const Path panel = Path().roundRect(m, m, w - 2 * m, h - 2 * m, radius * 0.55);
  const double pitch = std::min(w, h) / 10.0, lw = pitch * 0.09;
  const double cx = w / 2.0, cy = h / 2.0;
  fillShaded(img, panel, [=](double x, double y) {
    // u and v count lattice steps along the two diagonals, so a line lies wherever either is a
    // whole number. Moving one unit at right angles to a line changes x + y by the square root of
    // 2, hence the division that turns the fraction back into a distance.
    const double u = ((x - cx) + (y - cy)) / pitch, v = ((x - cx) - (y - cy)) / pitch;
    const double du = std::abs(u - std::round(u)) * pitch / std::sqrt(2.0);
    const double dv = std::abs(v - std::round(v)) * pitch / std::sqrt(2.0);
    const double d = std::min(du, dv);
    // lw is half the line's width. Coverage is full up to lw - 0.5 and gone at lw + 0.5, which
    // gives a soft edge one unit wide instead of a jagged one.
    const float line = static_cast<float>(std::clamp(lw + 0.5 - d, 0.0, 1.0));
    const double r = std::hypot((x - cx) / w, (y - cy) / h);
    // r is measured in shares of the card, so it is the same for each format. At a corner it is
    // about 0.707, and 0.707 * 1.4 = 0.99, so the darkest red is reached just at the corners.
    const Color base = mix(rgb(0xA3182B), rgb(0x5E0A16), static_cast<float>(r * 1.4));
    return mix(base, rgb(0xD9485A), line * 0.8f);
  });
  fill(img, outlineOf(panel, 2.5), rgb(0xD9B45A));
  fill(img, Path().roundRectRing(m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, radius * 0.4, 1.2),
       rgb(0xD9B45A, 0.9f));
  // A gold rosette in the middle.
  const double rr = std::min(w, h) * 0.16;
  // This opaque disc hides the lattice behind the rosette and has to come before the ring and
  // petals.
  fill(img, Path().circle(cx, cy, rr * 1.08), rgb(0x5E0A16));
  fill(img, Path().ring(cx, cy, rr * 1.08, rr), rgb(0xD9B45A));
  // Eight petals, 45 degrees apart. Each reaches from 0.08 to 0.92 of rr before it is turned about
  // the origin and moved to the centre, so it stays clear of the ring, whose inner radius is rr.
  for (int k = 0; k < 8; ++k) {
    const Transform t = Transform::translate(cx, cy).after(Transform::rotate(k * kPi / 4));
    fill(img, Path().shape(ellipsePoints(0, -rr * 0.5, rr * 0.16, rr * 0.42)).transformed(t),
         rgb(0xE8C66A));
  }
  fill(img, Path().circle(cx, cy, rr * 0.18), rgb(0xF6E3A8));
  clipTo(img, outer);
  return img;
}

namespace {

Image koloda(int w, int h) {
  Image img(w, h);
  // Corners run clockwise from the far left. The far edge is 288 wide and the near one 394, which
  // makes the perspective; the other layers are this quad moved straight down.
  const Vec2 top[4] = {{64, 8}, {352, 8}, {404, 234}, {10, 234}};
  const int layers = 12;
  const double step = 2.4;
  // Writes four points, so q must have room for four.
  auto shifted = [&top](double dy, Vec2* q) {
    for (int i = 0; i < 4; ++i) q[i] = {top[i].x, top[i].y + dy};
  };
  // The deck's outline in perspective: a rounded card mapped onto the quad.
  auto cardShape = [](const Vec2* q) {
    const Homography hg(q);
    Path unit = Path().roundRect(0, 0, 1, 1, 0.045);
    std::vector<Vec2> pts;
    // The rounded outline is mapped point by point, so its corners shrink towards the far edge
    // along with the card.
    for (const Vec2& p : unit.contours()[0]) pts.push_back(hg.apply(p.x, p.y));
    return Path().shape(pts);
  };
  Vec2 q[4];
  shifted(layers * step, q);
  dropShadow(img, cardShape(q), kShadow, 10, {4, 8});
  // Painted from the lowest layer up, each leaving a strip of 2.4 units of the one below, in
  // alternating tones that read as card edges. The loop stops at 1 because place 0 belongs to the
  // patterned back.
  for (int i = layers; i >= 1; --i) {
    shifted(i * step, q);
    fill(img, cardShape(q), i % 2 == 0 ? rgb(0xE9E2D2) : rgb(0xCFC6B2));
  }
  // The card lies on its side, 393 by 253, so its long side follows the wide edges of the quad.
  const Image back = cardBack(393, 253, 18);
  drawProjected(img, back, top);
  return img;
}

// The card is 10 units smaller than the frame each way and sits at 4, 3. That leaves more room on
// the right and below, where the shadow falls.
Image krv(int w, int h) {
  Image img(w, h);
  dropShadow(img, Path().roundRect(6, 6, w - 14, h - 14, 12), kShadow, 5, {2, 3});
  draw(img, cardBack(w - 10, h - 10, 12), 4, 3);
  return img;
}

// ---- Controls -------------------------------------------------------------------------

Image roundButton(int w, int h, uint32_t light, uint32_t dark, bool check) {
  Image img(w, h);
  // The 5 units of clearance hold the shadow: in a frame 139 high r is 64.5, and the lowered,
  // offset shadow disc ends at 138 before blurring.
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 5;
  dropShadow(img, Path().circle(cx, cy + 2, r), kShadow, 4, {0, 2});
  fill(img, Path().circle(cx, cy, r), rgb(dark));
  fillShaded(img, Path().circle(cx, cy, r - 5),
             RadialGradient{{cx - r * 0.3, cy - r * 0.35}, r * 1.3, rgb(light), rgb(dark)});
  fill(img, Path().ring(cx, cy, r - 4, r - 6.5), rgb(0xFFFFFF, 0.75f));
  fill(img, Path().ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.32), rgb(0xFFFFFF, 0.22f));
  // The mark is sized in shares of r, so tick and cross keep their proportions on any button size.
  Path mark;
  if (check) {
    mark.polyline({{cx - r * 0.42, cy + r * 0.02},
                   {cx - r * 0.1, cy + r * 0.34},
                   {cx + r * 0.45, cy - r * 0.32}},
                  r * 0.2);
  } else {
    mark.line({cx - r * 0.34, cy - r * 0.34}, {cx + r * 0.34, cy + r * 0.34}, r * 0.2);
    mark.line({cx + r * 0.34, cy - r * 0.34}, {cx - r * 0.34, cy + r * 0.34}, r * 0.2);
  }
  // The same path, 2.5 units lower, goes under the white mark, so only its lower edge shows as a
  // shadow.
  fill(img, mark.transformed(Transform::translate(0, 2.5)), rgb(0x000000, 0.3f));
  fill(img, mark, kWhite);
  return img;
}

Image knob(int w, int h) {
  Image img(w, h);
  // The radius is half the pill's height, which makes the ends half circles. The pill ends at h -
  // 6, where the gradient below ends too.
  const Path pill = Path().roundRect(4, 4, w - 8, h - 10, (h - 10) / 2.0);
  dropShadow(img, pill, kShadow, 4, {0, 3});
  fillShaded(img, pill, LinearGradient{{0, 4}, {0, h - 6.0}, rgb(0xFFF4C8), rgb(0xB07A14)});
  fill(img, outlineOf(pill, 2.5), rgb(0x6A4308));
  // Five grooves, 14 units apart about the middle. The thin white line is painted second, 2 units
  // to the right, so that it lies on the dark one as a lit edge.
  for (int k = -2; k <= 2; ++k) {
    const double x = w / 2.0 + k * 14;
    fill(img, Path().line({x, 22}, {x, h - 28.0}, 4), rgb(0x6A4308, 0.7f));
    fill(img, Path().line({x + 2, 22}, {x + 2, h - 28.0}, 1.5), rgb(0xFFFFFF, 0.6f));
  }
  return img;
}

Image track(int w, int h) {
  Image img(w, h);
  const Path groove = Path().roundRect(w / 2.0 - 14, 2, 28, h - 4, 14);
  fillShaded(img, groove,
             LinearGradient{{w / 2.0 - 14, 0}, {w / 2.0 + 14, 0}, rgb(0x101010), rgb(0x3A3A3A)});
  fill(img, outlineOf(groove, 2.5), kGold);
  // The colour runs from red at the top to green at the bottom.
  fillShaded(img, Path().roundRect(w / 2.0 - 5, 14, 10, h - 28, 5),
             LinearGradient{{0, 14}, {0, h - 14.0}, rgb(0xF04A3A), rgb(0x3AC45A)});
  // Eleven ticks share the height between 16 and h - 16, 22.8 units apart in a frame 260 high; the
  // first, middle and last are thicker.
  for (int k = 0; k <= 10; ++k) {
    const double y = 16 + (h - 32) * k / 10.0;
    fill(img, Path().line({2, y}, {w / 2.0 - 17, y}, k % 5 == 0 ? 2.5 : 1.5), rgb(0xFFFFFF, 0.8f));
  }
  return img;
}

// ---- Avatar and seat rings ------------------------------------------------------------

Image defaultAvatar(int w, int h) {
  Image img(w, h);
  const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0;
  const Path disc = Path().circle(cx, cy, r);
  fillShaded(img, disc, RadialGradient{{cx, cy - 40}, r * 1.1, rgb(0xD7E1EB), rgb(0x7F93A8)});
  const Color figure = rgb(0xF3F6F9, 0.95f);
  // In a frame of 350 the head ends at 203 and the shoulders begin at 227. The shoulders run past
  // the bottom of the frame and rely on the clip below.
  fill(img, Path().circle(cx, cy - 38, 66), figure);
  fill(img, Path().ellipse(cx, cy + 170, 128, 118), figure);
  // Comes after the figure, so that the shoulders are darkened too, and before the clip, because
  // the dark band reaches into the corners.
  darkenPictureEdge(img);
  clipTo(img, disc);
  return img;
}

// The ring leaves the outer band of the frame clear: the turn light outlines the picture
// disc inside its edge, 10 units wide, and must show round the ring.
Image seatRing(int w, int h, uint32_t accent) {
  Image img(w, h);
  // The outer radius uses the same share of the width as darkenPictureEdge, so a change to
  // kSeatRingOuter moves ring and darkening together.
  const double cx = w / 2.0, cy = h / 2.0, r = w * kSeatRingOuter, band = 23;
  const Color a = rgb(accent);
  fillShaded(img, Path().ring(cx, cy, r, r - band),
             LinearGradient{{cx - r, cy - r}, {cx + r, cy + r}, shade(a, 1.45f), shade(a, 0.55f)});
  fill(img, Path().ring(cx, cy, r - 7, r - 11), rgb(0xFFFFFF, 0.35f));
  fill(img, outlineOf(Path().circle(cx, cy, r), 1.8), rgb(0x000000, 0.55f));
  fill(img, outlineOf(Path().circle(cx, cy, r - band), 1.8), rgb(0x000000, 0.55f));
  return img;
}

// ---- Flags ----------------------------------------------------------------------------

void flagFinish(Image& img) {
  // Must follow the flag's own shapes: it lays the shading and border over them and then rounds
  // the corners, which the square backgrounds would otherwise fill.
  const double w = img.width(), h = img.height();
  fillShaded(img, Path().rect(0, 0, w, h),
             LinearGradient{{0, 0}, {w, h}, rgb(0xFFFFFF, 0.16f), rgb(0x000000, 0.14f)});
  fill(img, Path().roundRectRing(0, 0, w, h, 8, 2), rgb(0x000000, 0.35f));
  clipTo(img, Path().roundRect(0, 0, w, h, 8));
}

Image flagUk(int w, int h) {
  Image img(w, h, rgb(0x012169));
  // The flag is drawn on a 60 by 30 grid. The 325 by 245 frame is taller than that shape, so the
  // two axes stretch by different factors.
  const Transform t = Transform::scale(w / 60.0, h / 30.0);
  Path white;
  white.line({0, 0}, {60, 30}, 6, false).line({60, 0}, {0, 30}, 6, false);
  fill(img, white.transformed(t), kWhite);
  Path red;
  const Vec2 c{30, 15};
  for (const Vec2 k : {Vec2{0, 0}, Vec2{60, 0}, Vec2{60, 30}, Vec2{0, 30}}) {
    const Vec2 d = k - c;
    const double len = std::hypot(d.x, d.y);
    // n is at right angles to the arm and 2 long. For corner (60, 30), d is (30, 15) and n is
    // about (0.89, -1.79); the opposite corner gets the reverse. Each red strip therefore lies on
    // the same side of its arm as seen from the centre, giving the pinwheel offset.
    const Vec2 n{d.y / len * 2, -d.x / len * 2};
    red.shape({c, k, k + n, c + n});
  }
  fill(img, red.transformed(t), rgb(0xC8102E));
  // The upright cross comes after the diagonals and covers their meeting point. White is 10 wide
  // and red 6, which leaves 2 units of white on either side.
  fill(img, Path().rect(25, 0, 10, 30).rect(0, 10, 60, 10).transformed(t), kWhite);
  fill(img, Path().rect(27, 0, 6, 30).rect(0, 12, 60, 6).transformed(t), rgb(0xC8102E));
  flagFinish(img);
  return img;
}

Image flagRu(int w, int h) {
  Image img(w, h);
  fill(img, Path().rect(0, 0, w, h / 3.0), kWhite);
  fill(img, Path().rect(0, h / 3.0, w, h / 3.0), rgb(0x0039A6));
  // The last stripe takes what remains of the height, so rounding cannot leave a gap at the
  // bottom.
  fill(img, Path().rect(0, 2 * h / 3.0, w, h - 2 * h / 3.0), rgb(0xD52B1E));
  flagFinish(img);
  return img;
}

Image flagCn(int w, int h) {
  Image img(w, h, rgb(0xDE2910));
  // Positions stretch with the frame, but star sizes use the mean of both scales, so the stars are
  // not distorted.
  const double sx = w / 30.0, sy = h / 20.0, s = (sx + sy) / 2;
  const Color yellow = rgb(0xFFDE00);
  const Vec2 big{5 * sx, 5 * sy};
  fill(img, Path().shape(starPoints(big.x, big.y, 3 * s, 3 * s * 0.382, 5)), yellow);
  for (const Vec2 p : {Vec2{10, 2}, Vec2{12, 4}, Vec2{12, 7}, Vec2{10, 9}}) {
    const Vec2 at{p.x * sx, p.y * sy};
    // The angle is measured clockwise from straight up, with y growing downwards, and turns a
    // point of the small star to the big one. The star at (12, 4) gets about -99 degrees: left and
    // slightly down.
    const double rot = std::atan2(big.x - at.x, -(big.y - at.y));
    fill(img, Path().shape(starPoints(at.x, at.y, s, s * 0.382, 5, rot)), yellow);
  }
  flagFinish(img);
  return img;
}

// ---- Arrows and the spare picture -----------------------------------------------------

Path arrowShape(double w, double h) {
  // The arrow points left, its corners listed in order round the outline. The 5-unit margin leaves
  // room for the stroke that arrow draws along it.
  return Path().shape({{5, h / 2},
                       {w * 0.46, 5},
                       {w * 0.46, h * 0.31},
                       {w - 5, h * 0.31},
                       {w - 5, h * 0.69},
                       {w * 0.46, h * 0.69},
                       {w * 0.46, h - 5}});
}

// Both variants share one shape, so at equal sizes the white outline fits exactly over the filled
// arrow.
Image arrow(int w, int h, bool outlinedOnly) {
  Image img(w, h);
  const Path a = arrowShape(w, h);
  if (outlinedOnly) {
    fill(img, outlineOf(a, 5), kWhite);
    return img;
  }
  // The cast is needed because an int variable inside braces does not convert to double
  // implicitly; that narrowing is a compile error.
  fillShaded(img, a, LinearGradient{{0, 0}, {0, static_cast<double>(h)}, kWhite, rgb(0xC8CDD4)});
  fill(img, outlineOf(a, 2.5), rgb(0x3A3F47));
  return img;
}

Image spare(int w, int h) {
  Image img(w, h);
  const Path frame = Path().roundRect(2, 2, w - 4, h - 4, 14);
  fillShaded(img, frame,
             LinearGradient{{0, 0}, {0, static_cast<double>(h)}, rgb(0x8EC5F0), rgb(0xE6F2FB)});
  fill(img, Path().circle(w * 0.72, h * 0.3, 18), rgb(0xFFD54A));
  fill(img, Path().shape({{0, h * 0.9}, {w * 0.35, h * 0.4}, {w * 0.6, h * 0.9}}), rgb(0x3F7F4A));
  fill(img, Path().shape({{w * 0.3, h * 0.9}, {w * 0.62, h * 0.52}, {w * 1.0, h * 0.9}}),
       rgb(0x2E6B3A));
  // The hills reach the sides of the image and are trimmed here. The outline follows, since
  // clipping would also cut any of its stroke outside the frame shape.
  clipTo(img, frame);
  fill(img, outlineOf(frame, 3), rgb(0x3A3F47));
  return img;
}

// Atlas positions: a fixed packing with two-pixel gutters. Every frame has the size the
// table and the shell draw it from.
struct Placed {
  // name is the frame's key in the sheet; w and h are both handed to draw and recorded as the
  // frame's size. std::function lets plain functions and capturing lambdas share the table.
  const char* name;
  int x, y, w, h;
  std::function<Image(int, int)> draw;
};

// A frame's place is its top left corner. "s5" starts at 1 and is 350 wide, so it covers columns 1
// to 350, and "s2" starts at 353, leaving 351 and 352 free. Resizing a frame means checking its
// neighbours and the sheet size by hand.
std::vector<Placed> layout() {
  auto ring = [](uint32_t accent) {
    // accent is captured by value because the drawer is called after ring has returned.
    return [accent](int w, int h) { return seatRing(w, h, accent); };
  };
  return {
      {"0", 353, 1241, 253, 393, [](int w, int h) { return cardBack(w, h, 20); }},
      {"bank", 705, 1, 228, 242, bank},
      {"bb", 608, 1593, 230, 83, knob},
      {"bbs", 847, 537, 140, 139,
       [](int w, int h) { return roundButton(w, h, 0x4FA3FF, 0x0B3A8C, true); }},
      {"rb", 705, 537, 140, 139,
       [](int w, int h) { return roundButton(w, h, 0xFF6A5A, 0x8C140B, false); }},
      {"r", 960, 1111, 60, 260, track},
      {"def", 608, 1241, 350, 350, defaultAvatar},
      {"koloda", 353, 952, 414, 287, koloda},
      {"krv", 769, 952, 232, 157, krv},
      {"moneta", 705, 407, 296, 128, moneta},
      {"s1", 353, 353, 350, 350, ring(0xE8B730)},
      {"s2", 353, 1, 350, 350, ring(0x3D7BF2)},
      {"s3", 1, 705, 350, 350, ring(0x2FBF71)},
      {"s4", 1, 1057, 350, 350, ring(0x9B59D0)},
      {"s5", 1, 1, 350, 350, ring(0xF2812E)},
      {"s6", 1, 353, 350, 350, ring(0x22B8C8)},
      {"GB_Flag", 680, 705, 325, 245, flagUk},
      {"RU_Flag", 1, 1409, 325, 245, flagRu},
      {"CN_Flag", 353, 705, 325, 245, flagCn},
      {"strelka", 913, 317, 90, 70, [](int w, int h) { return arrow(w, h, false); }},
      {"o_strelka", 913, 245, 90, 70, [](int w, int h) { return arrow(w, h, true); }},
      {"fa", 705, 245, 206, 160, spare},
  };
}

}  // namespace

void darkenPictureEdge(Image& img) {
  const double cx = img.width() / 2.0, cy = img.height() / 2.0;
  // The dark band starts 2 units inside the ring's outer radius, so the ring overlaps its edge and
  // no bright sliver of picture shows between them. Only the width is used, which presumes a
  // square picture.
  const double inner = img.width() * kSeatRingOuter - 2;
  // The outer radius is the distance to a corner plus 1, so the corners are covered as well.
  fill(img, Path().ring(cx, cy, std::hypot(cx, cy) + 1, inner), rgb(0x1B2620));
}

// Each frame is drawn, copied and recorded from the same table row, so the pixels and the saved
// positions cannot drift apart. The sheet's size is fixed here and must grow with the table. The
// result is that of saveSheet.
bool writeUiAtlas(const std::string& dir) {
  Sheet sheet{"picture.png", 1021, 1677, {}};
  Image img(sheet.width, sheet.height);
  for (const Placed& p : layout()) {
    copyInto(img, p.draw(p.w, p.h), p.x, p.y);
    sheet.frames.push_back({p.name, p.x, p.y, p.w, p.h});
  }
  return saveSheet(img, sheet, dir);
}

}  // namespace kavra::assetgen
