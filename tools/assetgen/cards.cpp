// Suit shapes, pip layouts and sheet assembly shared by the standard and Russian-style
// decks.
#include "tools/assetgen/cards.h"

#include <algorithm>

namespace kavra::assetgen {

// Builds suit signs as vector paths around the origin, gives the pip places of the number cards,
// and assembles rendered faces into sheets. A deck is made by listing cards suit by suit, naming
// their frames by code, copying each face into the frame of the same index and saving image and
// descriptor together. The order of the cards therefore decides both where a face lies and which
// name finds it.
std::string Card::code() const {
  const char suitLetter = suit == Suit::Hearts ? 'a' : (suit == Suit::Diamonds ? 'b' : 'c');
  // The rank must stay a single digit: rank 5 of diamonds gives "5b".
  return std::string(1, static_cast<char>('0' + rank)) + suitLetter;
}

namespace {

// The classic parametric heart, normalised to a box of w x h centred on the origin.
std::vector<Vec2> heartPoints(double w, double h) {
  std::vector<Vec2> pts;
  constexpr int kN = 160;
  for (int i = 0; i < kN; ++i) {
    const double t = 2 * kPi * i / kN;
    const double s = std::sin(t);
    // The formula has y pointing up, while images have it pointing down, hence the minus sign.
    pts.push_back({16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) -
                                     std::cos(4 * t))});
  }
  // The raw curve is not centred vertically, so its measured bounds are used for centring and
  // scaling. Raw x runs from -16 to 16, so with w = 108 the point at 16 lands on 16 / 32 * 108 =
  // 54.
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (const Vec2& p : pts) {
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
  }
  for (Vec2& p : pts) {
    p.x = (p.x - (minx + maxx) / 2) / (maxx - minx) * w;
    p.y = (p.y - (miny + maxy) / 2) / (maxy - miny) * h;
  }
  return pts;
}

Path heart(double h) {
  Path p;
  p.shape(heartPoints(h * 1.08, h));
  return p;
}

Path diamond(double h) {
  // The control points lie at 0.12 * 2.2 = 0.264 of each half extent, nearer the centre than the
  // 0.5 of a straight side, so the sides curve inwards.
  const double w = h * 0.74, hy = h / 2, hx = w / 2, k = 0.12;
  std::vector<Vec2> pts;
  appendQuad(pts, {0, -hy}, {hx * k * 2.2, -hy * k * 2.2}, {hx, 0});
  appendQuad(pts, {hx, 0}, {hx * k * 2.2, hy * k * 2.2}, {0, hy});
  appendQuad(pts, {0, hy}, {-hx * k * 2.2, hy * k * 2.2}, {-hx, 0});
  appendQuad(pts, {-hx, 0}, {-hx * k * 2.2, -hy * k * 2.2}, {0, -hy});
  // The last curve ends on the top corner where the first began, so the repeated point is dropped.
  pts.pop_back();
  Path p;
  p.shape(std::move(pts));
  return p;
}

Path spade(double h) {
  const double w = h * 0.92, bodyH = h * 0.80;
  // The body is a heart standing on its point, its lobes resting above the stem.
  std::vector<Vec2> body = heartPoints(w, bodyH);
  const double bodyTop = -h / 2;
  // Negating y turns the heart over, and the shift puts its top at -h / 2. For h = 100 the body
  // spans -50 to 30.
  for (Vec2& p : body) p = {p.x, -p.y + bodyTop + bodyH / 2};
  Path path;
  path.shape(std::move(body));
  // The stem starts inside the body, at -0.4 for h = 100, so that no gap shows between them, and
  // ends at 50, the foot of the sign.
  const double yTop = bodyTop + bodyH * 0.62, yBase = h / 2;
  std::vector<Vec2> stem;
  appendCubic(stem, {w * 0.05, yTop}, {w * 0.05, yBase - h * 0.08}, {w * 0.12, yBase - h * 0.02},
              {w * 0.24, yBase});
  stem.push_back({-w * 0.24, yBase});
  std::vector<Vec2> left;
  appendCubic(left, {-w * 0.24, yBase}, {-w * 0.12, yBase - h * 0.02},
              {-w * 0.05, yBase - h * 0.08}, {-w * 0.05, yTop});
  // The left side begins at the base point already in the stem, so its first point is skipped.
  stem.insert(stem.end(), left.begin() + 1, left.end());
  path.shape(std::move(stem));
  return path;
}

}  // namespace

// The factors repeat those in heart, diamond and spade, and must change together with them or
// callers will get a wrong width.
double suitWidth(Suit s, double height) {
  switch (s) {
    case Suit::Hearts:
      return height * 1.08;
    case Suit::Diamonds:
      return height * 0.74;
    case Suit::Spades:
      return height * 0.92;
  }
  return height;
}

Path suitPath(Suit s, double cx, double cy, double height, bool upsideDown) {
  Path unit =
      s == Suit::Hearts ? heart(height) : (s == Suit::Diamonds ? diamond(height) : spade(height));
  Transform t = Transform::translate(cx, cy);
  // The half turn applies while the sign is still centred on the origin, before the move. Turning
  // after the move would swing it away from (cx, cy).
  if (upsideDown) t = t.after(Transform::rotate(kPi));
  return unit.transformed(t);
}

// Coordinates are fractions of the pip field. The side columns give six or eight pips and the
// switch adds the middle ones, so rank 3 has 6 + 2 = 8 and rank 4 has 8 + 1 = 9. A rank above 5
// would get just the eight side pips.
std::vector<Pip> pipLayout(int rank) {
  const double third = 1.0 / 3, sixth = 1.0 / 6;
  std::vector<Pip> side;
  if (rank <= 3) {  // six, seven, eight: three rows a side
    side = {{0, 0, false},   {1, 0, false}, {0, 0.5, false},
            {1, 0.5, false}, {0, 1, true},  {1, 1, true}};
  } else {  // nine and ten: four rows a side
    side = {{0, 0, false},        {1, 0, false},        {0, third, false}, {1, third, false},
            {0, 2 * third, true}, {1, 2 * third, true}, {0, 1, true},      {1, 1, true}};
  }
  switch (rank) {
    case 2:
      side.push_back({0.5, 0.25, false});
      break;
    case 3:
      side.push_back({0.5, 0.25, false});
      side.push_back({0.5, 0.75, true});
      break;
    case 4:
      side.push_back({0.5, 0.5, false});
      break;
    case 5:
      // A sixth is halfway between the rows at 0 and 1/3, so the middle pip sits between four side
      // pips.
      side.push_back({0.5, sixth, false});
      side.push_back({0.5, 1 - sixth, true});
      break;
    default:
      break;
  }
  return side;
}

// Suit is the outer loop, so a grid with as many columns as ranks gets one suit per row. For ranks
// 1 to 4, index 5 is rank 2 of diamonds, at column 1 of row 1.
std::vector<Card> cardsOfRanks(int first, int last) {
  std::vector<Card> cards;
  for (Suit s : {Suit::Hearts, Suit::Diamonds, Suit::Spades}) {
    for (int r = first; r <= last; ++r) cards.push_back({r, s});
  }
  return cards;
}

// The sheet size is taken as given, not worked out from the grid, so the caller must leave room
// for the last frame: with 4 columns of width 150 it ends at x = 1 + 3 * 152 + 150 = 607. The
// passed sheet is overwritten whole.
Image assembleCardSheet(const std::vector<Card>& cards, int frameW, int frameH, int columns,
                        int sheetW, int sheetH, const FaceRenderer& face, Sheet& sheet,
                        const std::string& imageName) {
  std::vector<std::string> names;
  for (const Card& c : cards) names.push_back(c.code());
  sheet = {imageName, sheetW, sheetH, gridFrames(names, frameW, frameH, columns)};
  Image img(sheetW, sheetH);
  for (size_t i = 0; i < cards.size(); ++i) {
    copyInto(img, face(cards[i]), sheet.frames[i].x, sheet.frames[i].y);
  }
  return img;
}

// The column count of each sheet equals its number of ranks, which keeps one suit to a row:
// lastOfFirst = 5 gives 5 columns and then 4. Both sheets are rendered before either is saved, and
// a failed first save skips the second.
bool writeCardDeck(const FaceRenderer& face, int frameW, int frameH, int lastOfFirst, int sheetH,
                   const DeckSheet& first, const DeckSheet& second, const std::string& dir) {
  Sheet a, b;
  const Image one = assembleCardSheet(cardsOfRanks(1, lastOfFirst), frameW, frameH, lastOfFirst,
                                      first.sheetW, sheetH, face, a, first.imageName);
  const Image two =
      assembleCardSheet(cardsOfRanks(lastOfFirst + 1, 9), frameW, frameH, 9 - lastOfFirst,
                        second.sheetW, sheetH, face, b, second.imageName);
  return saveSheet(one, a, dir) && saveSheet(two, b, dir);
}

}  // namespace kavra::assetgen
