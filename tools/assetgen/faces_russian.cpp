// The Russian-style deck: an ivory face inside an ornamental double border, serif indices
// 6..10 and В, Д, К, Т, shaded pips, court cards as single portraits in an arched
// medallion (a jack in a fur-trimmed kolpak, a queen in a kokoshnik, a king in a fur cap
// with a long beard) and an ace on a wreathed rosette.
#include <array>
#include <cmath>

#include "tools/assetgen/faces.h"

namespace kavra::assetgen {

namespace {

// Paints a playing card in layers onto a fixed-size picture and hands a renderer for it to the
// sheet writer. Every face gets the background and border, then the rank picks the middle: ranks 1
// to 5 lay out pips, 6 to 8 build a portrait, 9 draws the ace, and the corner indices go on last.
// Portraits are painted through a Pen on a layer of their own, cut to the medallion and then laid
// on the card. Within a figure later shapes cover earlier ones, so the order of calls decides what
// stays visible.
constexpr int kW = 347, kH = 522;

const Color kCrimson = rgb(0xA8142C);
const Color kInk = rgb(0x1A1714);
const Color kLine = rgb(0x2B1B12);
const Color kBorder = rgb(0x1E4D5C);
const Color kGold = rgb(0xC9962E);
const Color kGoldLight = rgb(0xEBCB73);
const Color kSkin = rgb(0xF4D3B0);
const Color kIvory = rgb(0xF4EAD0);
const Color kPearl = rgb(0xFBF7EE);
const Color kGreen = rgb(0x1E6B45);
const Color kBlueDeep = rgb(0x1F3F8F);
const Color kFur = rgb(0x6B4226);

Color inkOf(const Card& c) {
  return c.red() ? kCrimson : kInk;
}

// The rank indexes the table directly, so it must lie in 0..9: 1 gives "6", 5 gives "10" and 9
// gives the ace. Slot 0 is a blank that keeps ranks counting from one.
std::string rankText(int rank) {
  static const std::array<const char*, 10> names = {"",   "6", "7", "8", "9",
                                                    "10", "В", "Д", "К", "Т"};
  return names[rank];
}

// Pips are shaded from a lighter top to a deeper bottom and carry a fine dark edge.
void pip(Image& img, Suit s, double cx, double cy, double h, bool flipped, const Card& c) {
  const Path p = suitPath(s, cx, cy, h, flipped);
  const Color base = inkOf(c);
  const Color top = c.red() ? rgb(0xD0324A) : rgb(0x4A4A4A);
  // The edge goes down first and the fill covers its inner half, so the seam where the
  // spade's stem meets its body leaves no line.
  fill(img, outlineOf(p, 2.6), shade(base, 0.55f));
  // The gradient spans the pip's own height, so a pip of any size runs through the full range of
  // tones. It is set in card coordinates, so a flipped pip is still lighter towards the top of the
  // card.
  fillShaded(img, p, LinearGradient{{cx, cy - h / 2}, {cx, cy + h / 2}, top, shade(base, 0.8f)});
}

void drawBackground(Image& img) {
  fillShaded(img, Path().rect(0, 0, kW, kH),
             RadialGradient{{kW / 2.0, kH / 2.0}, 330, rgb(0xFBF5E6), kIvory});
}

void drawBorder(Image& img) {
  fill(img, Path().roundRectRing(8, 8, kW - 16, kH - 16, 16, 3), kBorder);
  fill(img, Path().roundRectRing(17, 17, kW - 34, kH - 34, 9, 1.5), kBorder);
  // A chain of small gold lozenges and dots between the two lines.
  const double inset = 12.5;
  auto bead = [&img](double x, double y, bool lozenge) {
    if (lozenge) {
      fill(img, Path().shape({{x, y - 3.2}, {x + 2.4, y}, {x, y + 3.2}, {x - 2.4, y}}), kGold);
    } else {
      fill(img, Path().circle(x, y, 1.2), kCrimson);
    }
  };
  int i = 0;
  // Each bead has a partner turned half round the card's centre, so the border looks the same
  // upside down. Steps of 7 from 34 give 40 beads, the last at x = 307.
  for (double x = 34; x <= kW - 34; x += 7.0, ++i) {
    bead(x, inset, i % 2 == 0);
    bead(kW - x, kH - inset, i % 2 == 0);
  }
  i = 0;
  for (double y = 34; y <= kH - 34; y += 7.0, ++i) {
    bead(inset, y, i % 2 == 0);
    bead(kW - inset, kH - y, i % 2 == 0);
  }
  for (const Vec2 c : {Vec2{inset + 2, inset + 2}, Vec2{kW - inset - 2, inset + 2},
                       Vec2{inset + 2, kH - inset - 2}, Vec2{kW - inset - 2, kH - inset - 2}}) {
    for (int k = 0; k < 8; ++k) {
      // Each petal is drawn above the origin, turned there and only then moved to the corner; the
      // other order would swing it round the card's origin.
      const double a = k * kPi / 4;
      fill(img,
           Path()
               .ellipse(0, -4, 1.8, 3.4)
               .transformed(Transform::translate(c.x, c.y).after(Transform::rotate(a))),
           kGold);
    }
    fill(img, Path().circle(c.x, c.y, 2.2), kCrimson);
  }
}

void drawIndices(Image& img, Fonts& fonts, const Card& c) {
  const Color ink = inkOf(c);
  const std::string t = rankText(c.rank);
  // An "8" is rendered only for its height, which sets the level of the rank and the suit mark
  // whatever glyph the card shows.
  const TextMask capRef = fonts.render(Face::SerifBold, 58, "8");
  const TextMask m = t == "10" ? joinTight(fonts.render(Face::SerifCondensedBold, 56, "1"),
                                           fonts.render(Face::SerifCondensedBold, 56, "0"), 1)
                               : fonts.render(Face::SerifBold, 58, t);
  const double cx = 50, top = 28;
  // m.h cancels out, leaving top + capRef.h / 2: with an "8" 40 high the centre is at 48 for every
  // rank.
  const double rankCy = top + (capRef.h - m.h) / 2.0 + m.h / 2.0;
  drawText(img, m, cx, rankCy, Anchor::Centre, ink);
  drawText(img, m, kW - cx, kH - rankCy, Anchor::Centre, ink, true);
  const double sh = 34, sy = top + capRef.h + 11 + sh / 2;
  pip(img, c.suit, cx, sy, sh, false, c);
  pip(img, c.suit, kW - cx, kH - sy, sh, true, c);
}

void drawPips(Image& img, const Card& c) {
  // The box is centred on the card, (116 + 231) / 2 = 173.5 and (118 + 404) / 2 = 261, so a layout
  // position of 0.5 falls on the middle.
  const double x0 = 116, x1 = 231, y0 = 118, y1 = 404;
  for (const Pip& p : pipLayout(c.rank)) {
    pip(img, c.suit, x0 + p.u * (x1 - x0), y0 + p.v * (y1 - y0), c.rank >= 4 ? 52 : 58, p.flipped,
        c);
  }
}

// The tuz: a wreath of leaves, a ring of gold petals and the pip in the middle.
void drawAce(Image& img, const Card& c) {
  const double cx = kW / 2.0, cy = kH / 2.0;
  for (int k = 0; k < 28; ++k) {
    const double a = k * 2 * kPi / 28;
    const Transform t = Transform::translate(cx, cy).after(Transform::rotate(a));
    // The leaf leans 0.5 radians about its own centre first, then turns about the card's centre to
    // its place in the wreath.
    const Path leaf = Path()
                          .shape(ellipsePoints(0, -118, 7, 15))
                          .transformed(t.after(Transform::rotateAbout(0.5, 0, -118)));
    fillOutlined(img, leaf, rgb(0x3C7A4E), rgb(0x1F3F2A), 1.0);
    fill(img, Path().circle(0, -102, 2.2).transformed(t), kGold);
  }
  for (int k = 0; k < 16; ++k) {
    const double a = k * 2 * kPi / 16;
    const Transform t = Transform::translate(cx, cy).after(Transform::rotate(a));
    std::vector<Vec2> petal;
    appendQuad(petal, {0, -58}, {14, -78}, {0, -96});
    appendQuad(petal, {0, -96}, {-14, -78}, {0, -58});
    // The second curve ends where the first began, so the repeated point is dropped before the
    // shape is closed.
    petal.pop_back();
    const Path p = Path().shape(petal).transformed(t);
    fillOutlined(img, p, k % 2 == 0 ? kGoldLight : kGold, rgb(0x7A5A1A), 1.0);
  }
  fill(img, Path().circle(cx, cy, 64), rgb(0xFBF5E6));
  fill(img, Path().ring(cx, cy, 64, 60), kCrimson);
  fill(img, Path().ring(cx, cy, 56, 54.5), kGold);
  pip(img, c.suit, cx, cy, 86, false, c);
}

// ---- Court portraits ------------------------------------------------------------------

constexpr double kMx = 80, kMy = 46, kMw = kW - 160, kMh = kH - 92;
// The medallion spans x 80 to 267 and y 46 to 476, so its centre line is the card's own. Figures
// are placed by offsets from it.
constexpr double kCx = kW / 2.0;

Color medallionTint(Suit s) {
  switch (s) {
    case Suit::Hearts:
      return rgb(0xF1D9CC);
    case Suit::Diamonds:
      return rgb(0xF0E2B6);
    case Suit::Spades:
      return rgb(0xD5E1D3);
  }
  return kIvory;
}

// The second colour of a figure's garment changes with the suit, so no two courts match.
Color suitAccent(Suit s) {
  switch (s) {
    case Suit::Hearts:
      return kCrimson;
    case Suit::Diamonds:
      return rgb(0xD98A1C);
    case Suit::Spades:
      return kBlueDeep;
  }
  return kCrimson;
}

// Eye and cheek positions scale with rx and ry, while the features keep fixed pixel sizes: with rx
// = 34 the eyes sit 12.9 to each side. Hair, beard and hat belong to the caller, which draws them
// before or after this call.
void drawFace(const Pen& pen, double cx, double cy, double rx, double ry, Color brow) {
  pen.outlined(Path().ellipse(cx, cy, rx, ry), kSkin);
  for (int side : {-1, 1}) {
    const double ex = cx + side * rx * 0.38, ey = cy - ry * 0.08;
    std::vector<Vec2> eye;
    appendQuad(eye, {ex - 7, ey}, {ex, ey - 5}, {ex + 7, ey});
    appendQuad(eye, {ex + 7, ey}, {ex, ey + 4}, {ex - 7, ey});
    eye.pop_back();
    pen.fill(Path().shape(eye), kPearl);
    pen.fill(Path().circle(ex, ey, 2.6), rgb(0x3A2A1A));
    pen.fill(Path().polyline({{ex - 8, ey - 1}, {ex, ey - 5.5}, {ex + 8, ey - 1}}, 1.4), kLine);
    pen.fill(Path().polyline({{ex - 9, ey - 9 + side * 0.0}, {ex, ey - 12}, {ex + 9, ey - 9}}, 2.6),
             brow);
    pen.fill(Path().circle(cx + side * rx * 0.5, cy + ry * 0.3, 7), fade(rgb(0xE0606A), 0.3));
  }
  pen.fill(Path().polyline({{cx - 1, cy - 4}, {cx - 3, cy + 11}, {cx + 3, cy + 13}}, 1.6), kLine);
  std::vector<Vec2> lips;
  appendQuad(lips, {cx - 8, cy + 22}, {cx, cy + 18}, {cx + 8, cy + 22});
  appendQuad(lips, {cx + 8, cy + 22}, {cx, cy + 28}, {cx - 8, cy + 22});
  lips.pop_back();
  pen.fill(Path().shape(lips), rgb(0xB02A36));
}

// Shoulders and robe down to the medallion's foot.
void drawRobe(const Pen& pen, Color robe, Color trim, double neckY) {
  // Points go down the left side, across the foot and up the right, so the right curve runs from
  // hem to neck. The foot reaches 104 to each side, beyond the medallion's half width of 93.5, and
  // 4 below it, so the robe still meets the edge after clipping.
  std::vector<Vec2> p;
  appendCubic(p, {kCx - 22, neckY}, {kCx - 40, neckY + 12}, {kCx - 90, neckY + 14},
              {kCx - 98, neckY + 60});
  p.push_back({kCx - 104, kMy + kMh + 4});
  p.push_back({kCx + 104, kMy + kMh + 4});
  std::vector<Vec2> r;
  appendCubic(r, {kCx + 98, neckY + 60}, {kCx + 90, neckY + 14}, {kCx + 40, neckY + 12},
              {kCx + 22, neckY});
  p.insert(p.end(), r.begin(), r.end());
  pen.graded(Path().shape(p), shade(robe, 1.15f), shade(robe, 0.75f));
  pen.fill(outlineOf(Path().shape(p), 2.0), kLine);
  // An embroidered band down the front.
  const Path band = Path().shape({{kCx - 20, neckY + 6},
                                  {kCx + 20, neckY + 6},
                                  {kCx + 30, kMy + kMh + 4},
                                  {kCx - 30, kMy + kMh + 4}});
  pen.outlined(band, trim);
  for (double y = neckY + 26; y < kMy + kMh - 6; y += 22) {
    pen.outlined(Path().shape({{kCx, y - 8}, {kCx + 8, y}, {kCx, y + 8}, {kCx - 8, y}}), kGold);
    pen.fill(Path().circle(kCx, y, 2.2), kCrimson);
  }
}

// A forearm in its sleeve; `from` lies where the sleeve leaves the shoulder or the picture.
void drawHand(const Pen& pen, Vec2 at, Color sleeve, Vec2 from) {
  pen.outlined(Path().line(from, at, 26, false), sleeve);
  // The direction from shoulder to hand gives the cuff's axis, and n is its side vector of length
  // 14. Division by len means at and from must differ.
  const Vec2 d = at - from;
  const double len = std::hypot(d.x, d.y);
  const Vec2 n{-d.y / len * 14, d.x / len * 14}, cuff = at - d * (10 / len);
  // The cuff starts 10 short of the hand's centre and, at 14 to each side, stands 1 proud of the
  // 26 wide sleeve.
  pen.outlined(
      Path().shape({cuff + n, cuff + n + d * (6 / len), cuff - n + d * (6 / len), cuff - n}),
      kGold);
  pen.outlined(Path().circle(at.x, at.y, 11), kSkin);
}

// Works from the robe outward, ending with the sceptre and the hand that covers its shaft. Heights
// are offsets from hy, the centre of the face, except the robe's foot and the sceptre's lower end,
// which are tied to the medallion.
void drawKing(const Pen& pen, Suit s) {
  const double hy = 178;
  // The hearts accent is the same crimson as the robe, so that king takes green trim instead.
  drawRobe(pen, kCrimson, s == Suit::Hearts ? kGreen : suitAccent(s), hy + 48);
  // Ermine cape across the shoulders.
  std::vector<Vec2> cape;
  appendCubic(cape, {kCx - 96, hy + 92}, {kCx - 70, hy + 50}, {kCx + 70, hy + 50},
              {kCx + 96, hy + 92});
  appendCubic(cape, {kCx + 96, hy + 92}, {kCx + 60, hy + 76}, {kCx - 60, hy + 76},
              {kCx - 96, hy + 92});
  cape.pop_back();
  pen.outlined(Path().shape(cape), kPearl);
  for (int i = -3; i <= 3; ++i) {
    pen.fill(Path().shape({{kCx + i * 24.0 - 2.5, hy + 66},
                           {kCx + i * 24.0 + 2.5, hy + 66},
                           {kCx + i * 24.0, hy + 78}}),
             kInk);
  }
  drawFace(pen, kCx, hy, 34, 41, rgb(0xB8B2A6));
  // A long beard in strands over the chest.
  std::vector<Vec2> beard;
  appendCubic(beard, {kCx - 34, hy + 4}, {kCx - 40, hy + 70}, {kCx - 20, hy + 120},
              {kCx, hy + 136});
  appendCubic(beard, {kCx, hy + 136}, {kCx + 20, hy + 120}, {kCx + 40, hy + 70},
              {kCx + 34, hy + 4});
  // The top edge dips to hy + 23.5 in the middle. Together with the moustache, which spans hy + 19
  // to hy + 24 there, it hides most of the lips that drawFace put at hy + 20 to hy + 25.
  appendCubic(beard, {kCx + 34, hy + 4}, {kCx + 22, hy + 30}, {kCx - 22, hy + 30},
              {kCx - 34, hy + 4});
  beard.pop_back();
  pen.graded(Path().shape(beard), rgb(0xF2EFE8), rgb(0xC9C3B6));
  pen.fill(outlineOf(Path().shape(beard), 2.0), kLine);
  for (int i = -2; i <= 2; ++i) {
    pen.fill(
        Path().polyline(
            {{kCx + i * 9.0, hy + 40}, {kCx + i * 11.0, hy + 80}, {kCx + i * 7.0, hy + 118}}, 1.3),
        rgb(0x9E978A));
  }
  std::vector<Vec2> must;
  appendQuad(must, {kCx - 26, hy + 30}, {kCx, hy + 8}, {kCx + 26, hy + 30});
  appendQuad(must, {kCx + 26, hy + 30}, {kCx, hy + 18}, {kCx - 26, hy + 30});
  must.pop_back();
  pen.outlined(Path().shape(must), rgb(0xE6E1D6));
  // Fur cap: a gold filigree dome on a sable brim, a cross on top.
  pen.graded(Path().shape(ellipsePoints(kCx, hy - 40, 36, 44, -kPi / 2, kPi / 2)), kGoldLight,
             kGold);
  // The angles from -90 to 90 degrees, counted from the top, give the upper half of the ellipse.
  // Its flat base at hy - 40 lies under the brim, which covers hy - 46 to hy - 24.
  pen.fill(outlineOf(Path().shape(ellipsePoints(kCx, hy - 40, 36, 44, -kPi / 2, kPi / 2)), 2.0),
           kLine);
  for (int i = -2; i <= 2; ++i) {
    pen.fill(Path().line({kCx + i * 13.0, hy - 44}, {kCx + i * 5.0, hy - 80}, 1.4), rgb(0x7A5A1A));
    pen.fill(Path().circle(kCx + i * 13.0, hy - 50, 2.6), i % 2 == 0 ? kCrimson : kGreen);
  }
  pen.outlined(Path().roundRect(kCx - 44, hy - 46, 88, 22, 10), kFur);
  for (int i = -4; i <= 4; ++i) {
    pen.fill(Path().line({kCx + i * 9.0, hy - 42}, {kCx + i * 9.0 + 3, hy - 29}, 1.4),
             rgb(0x3E2614));
  }
  pen.outlined(Path().rect(kCx - 2.5, hy - 104, 5, 22), kGold);
  pen.outlined(Path().rect(kCx - 9, hy - 98, 18, 5), kGold);
  // Sceptre with an orb in the right hand.
  pen.outlined(Path().line({kCx + 78, kMy + kMh - 10}, {kCx + 70, hy + 60}, 7, false), kGold);
  pen.outlined(Path().circle(kCx + 70, hy + 52, 12), kGoldLight);
  pen.outlined(Path().circle(kCx + 70, hy + 52, 4), kCrimson);
  // At y = 348 the sceptre's shaft passes x = kCx + 73.9, so the hand lies on it; moving either
  // one means moving the other too.
  drawHand(pen, {kCx + 73, hy + 170}, shade(kCrimson, 0.8f), {kCx + 100, hy + 300});
}

void drawQueen(const Pen& pen, Suit s) {
  const double hy = 186;
  // Braids behind the shoulders.
  for (int side : {-1, 1}) {
    // Steps of 17 against a height of 20 make the links overlap by 3. The braids come before the
    // robe, which hides them where they pass the shoulders.
    for (int k = 0; k < 7; ++k) {
      pen.outlined(Path().ellipse(kCx + side * 40, hy + 10 + k * 17, 10, 10), rgb(0x4A2E1A));
    }
  }
  drawRobe(pen, kBlueDeep, s == Suit::Spades ? kGreen : suitAccent(s), hy + 50);
  // White blouse sleeves with red stitching.
  for (int side : {-1, 1}) {
    pen.outlined(Path().ellipse(kCx + side * 76, hy + 110, 26, 40), kPearl);
    for (int k = 0; k < 4; ++k) {
      pen.fill(Path().circle(kCx + side * 76, hy + 86 + k * 15, 2.6), kCrimson);
    }
  }
  // The neck must precede the face, whose chin at hy + 39 covers its top; its foot at hy + 54
  // overlaps the robe, which starts at hy + 50.
  pen.outlined(Path().rect(kCx - 11, hy + 30, 22, 24), kSkin);
  // Pearl necklace.
  for (int k = -4; k <= 4; ++k) {
    pen.fill(Path().circle(kCx + k * 6.0, hy + 56 + (16 - k * k) * -0.4 + 8, 3), kPearl);
  }
  drawFace(pen, kCx, hy, 32, 39, rgb(0x4A2E1A));
  std::vector<Vec2> hair;
  appendCubic(hair, {kCx - 33, hy + 2}, {kCx - 34, hy - 34}, {kCx + 34, hy - 34},
              {kCx + 33, hy + 2});
  appendQuad(hair, {kCx + 33, hy + 2}, {kCx, hy - 22}, {kCx - 33, hy + 2});
  hair.pop_back();
  pen.outlined(Path().shape(hair), rgb(0x4A2E1A));
  // Kokoshnik: a tall peaked crest edged in gold and pearls.
  std::vector<Vec2> crest;
  appendCubic(crest, {kCx - 46, hy - 20}, {kCx - 58, hy - 80}, {kCx - 20, hy - 112},
              {kCx, hy - 124});
  appendCubic(crest, {kCx, hy - 124}, {kCx + 20, hy - 112}, {kCx + 58, hy - 80},
              {kCx + 46, hy - 20});
  appendQuad(crest, {kCx + 46, hy - 20}, {kCx, hy - 40}, {kCx - 46, hy - 20});
  crest.pop_back();
  pen.graded(Path().shape(crest), rgb(0xC8283E), shade(kCrimson, 0.8f));
  pen.fill(outlineOf(Path().shape(crest), 4.5), kGold);
  pen.fill(outlineOf(Path().shape(crest), 1.2), kLine);
  // Pearls sit on each fifth point of the outline, so their number follows how finely the curves
  // are sampled.
  for (size_t i = 0; i < crest.size(); i += 5) {
    pen.fill(Path().circle(crest[i].x, crest[i].y, 2.4), kPearl);
  }
  pen.outlined(Path().shape(starPoints(kCx, hy - 72, 14, 6, 6)), kGoldLight);
  pen.outlined(Path().circle(kCx, hy - 72, 5), kGreen);
  for (int side : {-1, 1}) {
    pen.outlined(Path().circle(kCx + side * 26, hy - 56, 4), kPearl);
  }
  // A rose held at the breast.
  drawHand(pen, {kCx - 44, hy + 168}, shade(kBlueDeep, 0.9f), {kCx - 80, hy + 128});
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5;
    pen.outlined(Path().circle(kCx - 44 + 9 * std::sin(a), hy + 146 - 9 * std::cos(a), 8),
                 rgb(0xC8283E));
  }
  pen.outlined(Path().circle(kCx - 44, hy + 146, 5), kGoldLight);
}

// The poleaxe comes before the robe so that it stands behind the figure, and the hand comes last
// to close over the shaft.
void drawJack(const Pen& pen, Suit s) {
  const double hy = 192;
  // Poleaxe (berdysh) on the left.
  pen.outlined(Path().line({kCx - 80, kMy + kMh}, {kCx - 74, hy - 100}, 6, false), rgb(0x7A4A22));
  std::vector<Vec2> blade;
  appendQuad(blade, {kCx - 76, hy - 40}, {kCx - 110, hy - 60}, {kCx - 96, hy - 130});
  appendQuad(blade, {kCx - 96, hy - 130}, {kCx - 86, hy - 90}, {kCx - 75, hy - 96});
  pen.graded(Path().shape(blade), rgb(0xF0F2F5), rgb(0x9AA3AE));
  pen.fill(outlineOf(Path().shape(blade), 2.0), kLine);
  drawRobe(pen, kGreen, suitAccent(s), hy + 48);
  // Frogging across the kaftan and a sash.
  for (int k = 0; k < 5; ++k) {
    const double y = hy + 90 + k * 26;
    pen.fill(Path().line({kCx - 44, y}, {kCx + 44, y}, 3.2), kGold);
  }
  pen.outlined(Path().rect(kCx - 100, hy + 218, 200, 18), kCrimson);
  pen.outlined(Path().rect(kCx - 11, hy + 30, 22, 24), kSkin);
  // Curly fair hair.
  for (int k = 0; k < 9; ++k) {
    // Nine curls spread from -1.9 to 1.9 radians in steps of 0.475, the fifth on top; the face
    // drawn next leaves only their outer parts showing.
    const double a = -1.9 + k * 3.8 / 8;
    pen.outlined(Path().circle(kCx + 36 * std::sin(a), hy - 4 - 30 * std::cos(a) * 0.6, 11),
                 rgb(0xD9A441));
  }
  drawFace(pen, kCx, hy, 31, 38, rgb(0x9C6A22));
  // Kolpak: a tall red cap on a fur brim, with a tassel.
  std::vector<Vec2> cap;
  appendCubic(cap, {kCx - 34, hy - 30}, {kCx - 40, hy - 90}, {kCx + 10, hy - 118},
              {kCx + 48, hy - 96});
  appendCubic(cap, {kCx + 48, hy - 96}, {kCx + 20, hy - 86}, {kCx + 36, hy - 60},
              {kCx + 34, hy - 30});
  cap.pop_back();
  pen.graded(Path().shape(cap), rgb(0xD0324A), shade(kCrimson, 0.8f));
  pen.fill(outlineOf(Path().shape(cap), 2.0), kLine);
  pen.outlined(Path().circle(kCx + 50, hy - 94, 8), kGold);
  pen.outlined(Path().roundRect(kCx - 42, hy - 40, 84, 20, 10), kFur);
  for (int i = -4; i <= 4; ++i) {
    pen.fill(Path().line({kCx + i * 8.5, hy - 37}, {kCx + i * 8.5 + 3, hy - 24}, 1.3),
             rgb(0x3E2614));
  }
  drawHand(pen, {kCx - 77, hy + 120}, shade(kGreen, 0.8f), {kCx - 86, hy + 62});
}

void drawCourt(Image& img, const Card& c) {
  const Path medallion = Path().roundRect(kMx, kMy, kMw, kMh, 34);
  fill(img, medallion, medallionTint(c.suit));
  // The figure gets its own layer because its robe is wider than the medallion; clipping there
  // trims the overhang without cutting the card already painted.
  Image portrait(kW, kH);
  const Pen pen{portrait, {}, kLine};
  if (c.rank == 6) drawJack(pen, c.suit);
  if (c.rank == 7) drawQueen(pen, c.suit);
  if (c.rank == 8) drawKing(pen, c.suit);
  clipTo(portrait, medallion);
  draw(img, portrait, 0, 0);
  // The corner radii 37 and 30 are the medallion's 34 plus 3 and minus 4, matching the rings'
  // offsets so the curves stay parallel.
  fill(img, Path().roundRectRing(kMx - 3, kMy - 3, kMw + 6, kMh + 6, 37, 3), kBorder);
  fill(img, Path().roundRectRing(kMx + 4, kMy + 4, kMw - 8, kMh - 8, 30, 1.2), kGold);
  pip(img, c.suit, kMx + 22, kMy + 26, 26, false, c);
  pip(img, c.suit, kMx + kMw - 22, kMy + 26, 26, false, c);
}

}  // namespace

Image russianFace(Fonts& fonts, const Card& card) {
  Image img(kW, kH);
  drawBackground(img);
  drawBorder(img);
  if (card.rank <= 5) drawPips(img, card);
  if (card.rank >= 6 && card.rank <= 8) drawCourt(img, card);
  if (card.rank == 9) drawAce(img, card);
  drawIndices(img, fonts, card);
  return img;
}

bool writeRussianDeck(Fonts& fonts, const std::string& dir) {
  const FaceRenderer face = [&fonts](const Card& c) { return russianFace(fonts, c); };
  // Cells are 2 larger than a face: 1745 is 5 x 349, 1396 is 4 x 349 and 1572 is 3 x 524. That is
  // room for 15 and 12 cards, 27 in all, or nine ranks in three suits. A change of kW or kH has to
  // be carried into these numbers.
  return writeCardDeck(face, kW, kH, 5, 1572, {"rm-1.png", 1745}, {"rm-2.png", 1396}, dir);
}

}  // namespace kavra::assetgen
