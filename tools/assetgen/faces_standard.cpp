// The standard deck: a white face, sans-serif corner indices 6..10, J, Q, K, A, flat red
// and black pips in the classic layouts, and double-headed court figures in red, gold,
// blue and black, each rank with its own headwear and attribute.
#include <array>
#include <cmath>

#include "tools/assetgen/faces.h"

namespace kavra::assetgen {

namespace {

// Renders each card of a deck in the same steps: background, a middle chosen by rank, then the
// indices in two opposite corners. Pips and the ace are flat suit shapes in the card's ink. A
// court figure is drawn once as an upper half through a scaled Pen, and that picture is pasted
// again turned by 180 degrees, so both heads match. Each figure layers its own parts round the
// shared body, head and arm helpers, and their order decides what lies in front.
constexpr int kW = 329, kH = 512;

const Color kRed = rgb(0xC8102E);
const Color kBlack = rgb(0x161616);
const Color kLine = rgb(0x231A14);
const Color kSkin = rgb(0xF7D7B5);
const Color kGold = rgb(0xF2B705);
const Color kBlue = rgb(0x1F4E9B);
const Color kWhite = rgb(0xFFFFFF);

Color inkOf(const Card& c) {
  return c.red() ? kRed : kBlack;
}

std::string rankText(int rank) {
  static const std::array<const char*, 10> names = {"",   "6", "7", "8", "9",
                                                    "10", "J", "Q", "K", "A"};
  return names[rank];
}

void drawBackground(Image& img) {
  fillShaded(img, Path().rect(0, 0, kW, kH),
             LinearGradient{{0, 0}, {0, kH}, rgb(0xFFFFFF), rgb(0xF6F5F0)});
}

void drawIndices(Image& img, Fonts& fonts, const Card& c) {
  const Color ink = inkOf(c);
  const std::string t = rankText(c.rank);
  const TextMask capRef = fonts.render(Face::SansBold, 64, "8");
  const TextMask m = t == "10" ? joinTight(fonts.render(Face::SansCondensedBold, 62, "1"),
                                           fonts.render(Face::SansCondensedBold, 62, "0"), -1)
                               : fonts.render(Face::SansBold, 64, t);
  const double cx = 38, top = 20;
  // A single character is aligned by its top, so a tail such as the Q's hangs lower without
  // shifting the letter. The condensed "10" is centred on the height of an "8": with capRef.h 46
  // and m.h 44 its centre is 20 + 1 + 22 = 43.
  const double rankCy = top + (t.size() > 1 ? (capRef.h - m.h) / 2.0 : 0) + m.h / 2.0;
  drawText(img, m, cx, rankCy, Anchor::Centre, ink);
  drawText(img, m, kW - cx, kH - rankCy, Anchor::Centre, ink, true);
  // The suit mark hangs from the height of the "8" and not from m, so it sits at one level on
  // every rank.
  const double sh = 38, sy = top + capRef.h + 10 + sh / 2;
  fill(img, suitPath(c.suit, cx, sy, sh), ink);
  fill(img, suitPath(c.suit, kW - cx, kH - sy, sh, true), ink);
}

void drawPips(Image& img, const Card& c) {
  // Nines and tens have four rows and a middle column, so their pips are smaller.
  const double x0 = 102, x1 = 227, y0 = 106, y1 = 406, ph = c.rank >= 4 ? 54 : 62;
  // u and v are fractions of a box centred on the card: 0.5 gives x = 164.5 and y = 256, half of
  // 329 and 512.
  for (const Pip& p : pipLayout(c.rank)) {
    fill(img, suitPath(c.suit, x0 + p.u * (x1 - x0), y0 + p.v * (y1 - y0), ph, p.flipped),
         inkOf(c));
  }
}

void drawAce(Image& img, const Card& c) {
  const double h = c.suit == Suit::Spades ? 200 : 176;
  fill(img, suitPath(c.suit, kW / 2.0, kH / 2.0, h), inkOf(c));
  // A fine engraved line inside the big pip; the spade's stem and body would show their
  // seam, so the spade stays plain.
  if (c.suit != Suit::Spades) {
    fill(img, outlineOf(suitPath(c.suit, kW / 2.0, kH / 2.0, h * 0.84), 2.0), fade(kWhite, 0.85));
  }
}

// ---- Court figures --------------------------------------------------------------------

struct Palette {
  // main colours the robe and sleeves, second the front panel and the jack's hat band, trim the
  // stars and small items such as the queen's tulip and the jack's beret.
  Color main, second, trim;
};

Palette paletteOf(Suit s) {
  switch (s) {
    case Suit::Hearts:
      return {kRed, kGold, kBlue};
    case Suit::Diamonds:
      return {kBlue, kGold, kRed};
    case Suit::Spades:
      return {rgb(0x2A2A2E), kRed, kGold};
  }
  return {kRed, kGold, kBlue};
}

void drawFaceFeatures(const Pen& pen, double cx, double cy, Color brow) {
  for (int side : {-1, 1}) {
    const double ex = cx + side * 10.5;
    pen.fill(Path().ellipse(ex, cy - 3, 5.2, 2.9), kWhite);
    pen.fill(Path().circle(ex + side * 0.5, cy - 3, 2.3), kBlue);
    pen.fill(Path().line({ex - 5.5, cy - 5}, {ex + 5.5, cy - 5}, 1.6), kLine);
    pen.fill(
        Path().polyline({{ex - 6 * side, cy - 10}, {ex, cy - 12.5}, {ex + 6 * side, cy - 11}}, 2.2),
        brow);
    pen.fill(Path().circle(cx + side * 15, cy + 10, 5.5), fade(rgb(0xE8707A), 0.28));
  }
  pen.fill(Path().polyline({{cx + 1, cy - 3}, {cx + 3.5, cy + 8}, {cx - 1.5, cy + 9.5}}, 1.6),
           kLine);
  pen.fill(Path().ellipse(cx, cy + 17, 6.5, 2.4), rgb(0xB8303C));
}

// The face goes over the top of the neck, and the features over the face. No hair is drawn here:
// callers put the mass of hair down before this call and the fringe or beard after it.
void drawHead(const Pen& pen, double cx, double cy, Color hair) {
  pen.outlined(Path().rect(cx - 11, cy + 20, 22, 30), kSkin);
  pen.outlined(Path().ellipse(cx, cy, 27, 33), kSkin);
  drawFaceFeatures(pen, cx, cy, shade(hair, 0.6f));
}

// A sleeve from the shoulder to the hand that holds the figure's attribute.
void drawArm(const Pen& pen, Vec2 hand, Vec2 shoulder, Color robe) {
  // d is divided by its length, so hand and shoulder must differ. The sleeve narrows from 13 to 8
  // on each side and stops 9 short of the hand's centre; the cuff fills the next 6 and the hand
  // overlaps it.
  const Vec2 d = hand - shoulder;
  const double len = std::hypot(d.x, d.y);
  const Vec2 n{-d.y / len, d.x / len};
  const Vec2 wrist = hand - d * (9 / len);
  pen.outlined(Path().shape({shoulder + n * 13, wrist + n * 8, wrist - n * 8, shoulder - n * 13}),
               shade(robe, 0.85f));
  pen.outlined(Path().shape({wrist + n * 9, wrist + n * 9 + d * (6 / len),
                             wrist - n * 9 + d * (6 / len), wrist - n * 9}),
               kWhite);
  pen.outlined(Path().ellipse(hand.x, hand.y, 8, 7.5), kSkin);
}

void drawBody(const Pen& pen, double cx, const Palette& pal) {
  // The hem at y = 210 lies 4 below the 206 design, so the robe passes the cut edge where the two
  // halves meet.
  std::vector<Vec2> sh;
  appendCubic(sh, {cx - 18, 138}, {cx - 34, 146}, {cx - 86, 146}, {cx - 98, 172});
  sh.push_back({cx - 99, 210});
  sh.push_back({cx + 99, 210});
  std::vector<Vec2> right;
  appendCubic(right, {cx + 98, 172}, {cx + 86, 146}, {cx + 34, 146}, {cx + 18, 138});
  sh.insert(sh.end(), right.begin(), right.end());
  pen.outlined(Path().shape(sh), pal.main);
  // Folds of the robe.
  for (int side : {-1, 1}) {
    pen.fill(Path().line({cx + side * 58, 162}, {cx + side * 70, 206}, 1.6), fade(kLine, 0.6));
  }
  pen.outlined(Path().shape({{cx - 26, 146}, {cx + 26, 146}, {cx + 40, 210}, {cx - 40, 210}}),
               pal.second);
  for (int i = 0; i < 3; ++i) {
    const double y = 164 + i * 17;
    pen.outlined(Path().shape(starPoints(cx, y, 6.5, 3, 4)), pal.trim);
  }
}

void drawKing(const Pen& pen, double cx, const Palette& pal) {
  const Color hair = rgb(0xE6C15A);
  // Sword held upright behind the left shoulder.
  pen.outlined(Path().shape({{25, 150}, {33, 150}, {36, 34}, {30, 18}, {23, 34}}), rgb(0xD9DEE6));
  pen.fill(Path().line({29, 146}, {30, 40}, 1.2), fade(kLine, 0.5));
  pen.outlined(Path().roundRect(12, 124, 38, 7, 3), kGold);
  pen.outlined(Path().line({30, 134}, {30, 150}, 6), rgb(0x7A4A22));
  pen.outlined(Path().ellipse(cx, 96, 33, 36), hair);
  // The arm comes after the sword so that the hand closes over the grip, and before the body so
  // that the robe covers its shoulder end.
  drawArm(pen, {30, 141}, {44, 184}, pal.main);
  drawBody(pen, cx, pal);
  // Ermine collar.
  pen.outlined(Path().ellipse(cx, 146, 52, 13), kWhite);
  for (int i = -2; i <= 2; ++i) {
    pen.fill(
        Path().shape({{cx + i * 19.0 - 2, 142}, {cx + i * 19.0 + 2, 142}, {cx + i * 19.0, 151}}),
        kBlack);
  }
  drawHead(pen, cx, 95, hair);
  std::vector<Vec2> beard;
  appendCubic(beard, {cx - 26, 98}, {cx - 26, 128}, {cx - 12, 146}, {cx, 150});
  std::vector<Vec2> beardR;
  appendCubic(beardR, {cx, 150}, {cx + 12, 146}, {cx + 26, 128}, {cx + 26, 98});
  // The right side starts at the beard's tip, where the left side ended, so its first point is
  // skipped.
  beard.insert(beard.end(), beardR.begin() + 1, beardR.end());
  appendCubic(beard, {cx + 26, 98}, {cx + 16, 112}, {cx - 16, 112}, {cx - 26, 98});
  beard.pop_back();
  pen.outlined(Path().shape(beard), hair);
  for (int i = -1; i <= 1; ++i) {
    pen.fill(Path().line({cx + i * 10.0, 120}, {cx + i * 7.0, 141}, 1.4), shade(hair, 0.6f));
  }
  for (int side : {-1, 1}) {
    std::vector<Vec2> m;
    appendQuad(m, {cx, 108}, {cx + side * 10, 104}, {cx + side * 20, 113});
    appendQuad(m, {cx + side * 20, 113}, {cx + side * 10, 110}, {cx, 112});
    pen.outlined(Path().shape(m), shade(hair, 0.85f));
  }
  // The mouth from drawHead, at y = 112, is under the beard, whose top edge is at 108.5 in the
  // middle, so a new one is painted at 116.
  pen.fill(Path().ellipse(cx, 116, 5.5, 2.2), rgb(0xB8303C));
  // Crown: a jewelled band and five spikes.
  std::vector<Vec2> crown{{cx - 34, 68}, {cx - 34, 32}};
  for (int i = 0; i < 4; ++i) {
    const double x = cx - 34 + 17 * i;
    // Each step adds a valley and the next peak: from cx - 34 in steps of 17 the five peaks end at
    // cx + 34. The band drawn next covers the base.
    crown.push_back({x + 8.5, 50});
    crown.push_back({x + 17, 32});
  }
  crown.push_back({cx + 34, 68});
  pen.outlined(Path().shape(crown), kGold);
  pen.outlined(Path().rect(cx - 35, 56, 70, 13), shade(kGold, 0.85f));
  for (int i = 0; i < 5; ++i) pen.outlined(Path().circle(cx - 34 + 17 * i, 30, 3.6), kGold);
  for (int i = -1; i <= 1; ++i) {
    pen.outlined(Path().circle(cx + i * 20.0, 62.5, 3.8), i == 0 ? kBlue : kRed);
  }
}

void drawQueen(const Pen& pen, double cx, const Palette& pal) {
  const Color hair = rgb(0x4A3020);
  pen.outlined(Path().roundRect(cx - 38, 78, 76, 80, 26), hair);
  drawBody(pen, cx, pal);
  // Lace collar of small scallops.
  for (int i = -3; i <= 3; ++i) {
    pen.outlined(Path().circle(cx + i * 12.0, 146 + std::abs(i) * 1.5, 7), kWhite);
  }
  drawHead(pen, cx, 96, hair);
  // Fringe of hair over the forehead.
  std::vector<Vec2> fringe;
  appendCubic(fringe, {cx - 27, 94}, {cx - 26, 60}, {cx + 26, 60}, {cx + 27, 94});
  appendQuad(fringe, {cx + 27, 94}, {cx + 10, 74}, {cx - 27, 94});
  fringe.pop_back();
  pen.outlined(Path().shape(fringe), hair);
  // Crown of three arches with pearls.
  pen.outlined(Path().rect(cx - 27, 60, 54, 10), kGold);
  for (int i = -1; i <= 1; ++i) {
    const double x = cx + i * 18.0;
    // Angles count from the top, so this is the upper half of an ellipse, rising from y = 60 to
    // 42; arches 18 wide at steps of 18 just touch.
    std::vector<Vec2> arch = ellipsePoints(x, 60, 9, 18, -kPi / 2, kPi / 2);
    pen.outlined(Path().shape(arch), kGold);
    pen.outlined(Path().circle(x, 40, 3.4), kWhite);
  }
  pen.outlined(Path().circle(cx, 65, 3.2), kRed);
  // A tulip held in the right hand.
  drawArm(pen, {62, 182}, {18, 184}, pal.main);
  pen.fill(Path().polyline({{64, 184}, {56, 160}, {46, 130}}, 3.2), rgb(0x2E7D32));
  pen.outlined(Path().shape({{52, 168}, {30, 150}, {50, 158}}), rgb(0x3E9B45));
  std::vector<Vec2> tulip;
  appendCubic(tulip, {34, 118}, {32, 136}, {60, 136}, {58, 118});
  tulip.push_back({52, 104});
  tulip.push_back({46, 114});
  tulip.push_back({40, 104});
  pen.outlined(Path().shape(tulip), pal.trim);
  // The hand is painted a second time so that it covers the stem, which was drawn over the first
  // one.
  pen.outlined(Path().ellipse(63, 182, 9, 8), kSkin);
}

void drawJack(const Pen& pen, double cx, const Palette& pal) {
  const Color hair = rgb(0xC9782A);
  // Halberd behind the right shoulder.
  pen.outlined(Path().line({186, 210}, {192, 24}, 5), rgb(0x7A4A22));
  pen.outlined(Path().shape({{193, 10}, {199, 30}, {187, 30}}), rgb(0xD9DEE6));
  std::vector<Vec2> axe;
  appendQuad(axe, {190, 40}, {158, 34}, {160, 66});
  appendQuad(axe, {160, 66}, {172, 58}, {190, 62});
  pen.outlined(Path().shape(axe), rgb(0xD9DEE6));
  pen.outlined(Path().roundRect(cx - 32, 74, 64, 56, 20), hair);
  drawArm(pen, {187, 150}, {168, 190}, pal.main);
  drawBody(pen, cx, pal);
  // Striped collar.
  pen.outlined(Path().roundRect(cx - 30, 138, 60, 12, 6), pal.trim);
  for (int i = -2; i <= 2; ++i) {
    pen.fill(Path().line({cx + i * 11.0, 139}, {cx + i * 11.0, 149}, 2), kWhite);
  }
  drawHead(pen, cx, 98, hair);
  std::vector<Vec2> fringe;
  appendCubic(fringe, {cx - 27, 92}, {cx - 24, 66}, {cx + 24, 66}, {cx + 27, 92});
  appendQuad(fringe, {cx + 27, 92}, {cx, 80}, {cx - 27, 92});
  fringe.pop_back();
  pen.outlined(Path().shape(fringe), hair);
  // Beret with a plume.
  std::vector<Vec2> plume;
  appendCubic(plume, {cx + 14, 62}, {cx + 30, 30}, {cx + 58, 18}, {cx + 82, 14});
  appendCubic(plume, {cx + 82, 14}, {cx + 62, 28}, {cx + 38, 44}, {cx + 22, 66});
  plume.pop_back();
  pen.outlined(Path().shape(plume), kWhite);
  pen.fill(Path().polyline({{cx + 18, 64}, {cx + 40, 38}, {cx + 78, 16}}, 1.4), fade(kLine, 0.7));
  // The beret covers the plume's root and the top of the fringe, so it has to follow both.
  pen.outlined(Path().ellipse(cx - 4, 62, 42, 13), pal.trim);
  pen.outlined(Path().rect(cx - 29, 64, 58, 8), pal.second);
}

// The figures are drawn on a 213 x 206 design and enlarged about the bottom centre, so the
// robe runs into the frame's sides and the two halves meet as one garment.
Image courtHalf(const Card& c, int w, int h) {
  Image half(w, h, rgb(0xFFF9EC));
  // Transforms apply from the last to the first: the design's bottom centre (106, 206) moves to
  // the origin, is scaled by 1.05 and goes to (98.5, 210). The robe's left edge at x = 7 then
  // lands at -5.45, outside the picture, and its hem at 210 lands at 214.2.
  const Pen pen{half,
                Transform::translate(w / 2.0, h)
                    .after(Transform::scale(1.05, 1.05))
                    .after(Transform::translate(-106, -206)),
                kLine};
  const Palette pal = paletteOf(c.suit);
  const double cx = 106;
  if (c.rank == 8) drawKing(pen, cx, pal);
  if (c.rank == 7) drawQueen(pen, cx, pal);
  if (c.rank == 6) drawJack(pen, cx, pal);
  // This pip goes straight onto the picture, so its position is in final pixels and the figure's
  // scaling does not touch it.
  fill(half, suitPath(c.suit, 20, 24, 28), inkOf(c));
  return half;
}

void drawCourt(Image& img, const Card& c) {
  const int fx = 66, fy = 46, fw = 197, fh = 420;
  // The frame is centred on the card at (164.5, 256), and fh is even, so the two halves of 210
  // meet exactly at y = 256. The half has to be complete, pip included, before it is turned.
  const Image half = courtHalf(c, fw, fh / 2);
  draw(img, half, fx, fy);
  draw(img, rotated180(half), fx, fy + fh / 2);
  fill(img, Path().line({fx, fy + fh / 2.0}, {fx + fw, fy + fh / 2.0}, 2.5, false), kLine);
  fill(img, Path().roundRectRing(fx - 2, fy - 2, fw + 4, fh + 4, 4, 3), kBlue);
}

}  // namespace

Image standardFace(Fonts& fonts, const Card& card) {
  Image img(kW, kH);
  drawBackground(img);
  if (card.rank <= 5) drawPips(img, card);
  if (card.rank >= 6 && card.rank <= 8) drawCourt(img, card);
  if (card.rank == 9) drawAce(img, card);
  drawIndices(img, fonts, card);
  return img;
}

bool writeStandardDeck(Fonts& fonts, const std::string& dir) {
  const FaceRenderer face = [&fonts](const Card& c) { return standardFace(fonts, c); };
  // A cell is 331 x 514, 2 larger than the face: 1986 is 6 x 331, 993 is 3 x 331 and 1542 is 3 x
  // 514, giving 18 and 9 places for 27 cards. These numbers have to follow kW and kH.
  return writeCardDeck(face, kW, kH, 6, 1542, {"k3-1.png", 1986}, {"k3-2.png", 993}, dir);
}

}  // namespace kavra::assetgen
