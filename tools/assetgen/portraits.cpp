// Opponent portraits: head and shoulders on a pastel ground, in flat shapes with soft
// shading. A look (skin, age, hair style and colour, beard, glasses, clothes, hat) is drawn
// from the portrait's number, and the ground's hue walks the golden ratio so that
// neighbouring numbers never share a colour.
#include "tools/assetgen/portraits.h"

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "dll/opponent_pictures.h"
#include "tools/assetgen/ui.h"

namespace kavra::assetgen {

namespace {

constexpr double kC = kPortraitSize / 2.0;

// ---- The look -------------------------------------------------------------------------

enum class Hair {
  bald,
  receding,
  buzz,
  crop,
  sidePart,
  quiff,
  spiky,
  curlyShort,
  afro,
  pixie,
  bob,
  longStraight,
  wavy,
  curlyLong,
  bun,
  ponytail,
  braids,
};
enum class Beard { none, stubble, moustache, goatee, full };
enum class Glasses { none, round, square };
enum class Neckline { crew, vneck, collar, turtleneck, blazer };
enum class Hat { none, beanie, cap };

struct Look {
  bool feminine = false;
  int age = 0;  // 0 young, 1 middle-aged, 2 old
  Color skin, hair, brows, eyes, lips, clothes, trim, ground, frame;
  Hair hairStyle = Hair::crop;
  Beard beard = Beard::none;
  Glasses glasses = Glasses::none;
  Neckline neckline = Neckline::crew;
  Hat hat = Hat::none;
  Color hatColour;
  bool openSmile = false, happyEyes = false, freckles = false, earrings = false;
  double rx = 64, ry = 80, jaw = 0.3;  // head half-width, half-height, narrowing at the chin
  double hx = kC, hy = 162;            // head centre
};

Color hsv(double h, double s, double v) {
  h = (h - std::floor(h)) * 6;
  const int i = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (i) {
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

const std::array<uint32_t, 8> kSkins = {0xFCE3CF, 0xF6CFAE, 0xEDB98F, 0xDDA173,
                                        0xC4865A, 0xA26A45, 0x7E4E31, 0x5C3823};
// Natural colours, darkest first; the last two are for age.
const std::array<uint32_t, 10> kHairs = {0x1D1917, 0x3A2518, 0x5E3B23, 0x84401F, 0xC2672F,
                                         0xA9814A, 0xDDBB72, 0xEDE0BD, 0x9C9A98, 0xE9E7E4};
const std::array<uint32_t, 5> kEyes = {0x4A2E1C, 0x2F1D12, 0x3C6E9E, 0x4E7A45, 0x7A6A3A};
const std::array<uint32_t, 5> kFrames = {0x202020, 0x6B3E1E, 0xC9A040, 0xB0303A, 0x2C4E9A};
const std::array<uint32_t, 5> kLips = {0xC2566A, 0xB23A48, 0xA0475C, 0xD0707A, 0x8E3A46};

template <class T, size_t N>
T pick(Rng& rng, const std::array<T, N>& from) {
  return from[rng.next() % N];
}

bool chance(Rng& rng, double p) {
  return rng.uniform() < p;
}

Hair hairFor(Rng& rng, bool feminine, int age) {
  static constexpr std::array kMen = {Hair::crop,     Hair::sidePart,   Hair::quiff, Hair::spiky,
                                      Hair::buzz,     Hair::curlyShort, Hair::afro,  Hair::crop,
                                      Hair::sidePart, Hair::curlyShort};
  static constexpr std::array kWomen = {
      Hair::bob,      Hair::longStraight, Hair::wavy,  Hair::curlyLong, Hair::bun,
      Hair::ponytail, Hair::braids,       Hair::pixie, Hair::afro,      Hair::longStraight};
  if (!feminine && age == 2 && chance(rng, 0.55))
    return chance(rng, 0.3) ? Hair::bald : Hair::receding;
  if (!feminine && age == 1 && chance(rng, 0.2)) return Hair::receding;
  if (feminine && age == 2) {
    static constexpr std::array kOld = {Hair::bun, Hair::bob, Hair::curlyShort, Hair::pixie,
                                        Hair::wavy};
    return pick(rng, kOld);
  }
  return feminine ? pick(rng, kWomen) : pick(rng, kMen);
}

Color hairColourFor(Rng& rng, int skin, int age) {
  if (age == 2) return rgb(kHairs[chance(rng, 0.5) ? 8 : 9]);
  if (age == 1 && chance(rng, 0.3)) return mix(rgb(kHairs[rng.next() % 3]), rgb(kHairs[8]), 0.5f);
  // Darker skins mostly go with dark hair; lighter ones with any natural colour.
  const int darkest = skin >= 5 ? (chance(rng, 0.85) ? 2 : 5) : 8;
  return rgb(kHairs[rng.next() % darkest]);
}

Look lookOf(int number) {
  // The seed is hashed: seeds a fixed step apart would give the same stream shifted.
  Rng rng(Rng(0x5EED0000ull + static_cast<uint64_t>(number)).next());
  Look k;
  k.feminine = number % 2 == 0;
  const double a = rng.uniform();
  k.age = a < 0.45 ? 0 : (a < 0.8 ? 1 : 2);
  const int skin = static_cast<int>(rng.next() % kSkins.size());
  k.skin = rgb(kSkins[skin]);
  k.hairStyle = hairFor(rng, k.feminine, k.age);
  k.hair = hairColourFor(rng, skin, k.age);
  k.brows = k.hairStyle == Hair::bald ? rgb(0x6A6460) : shade(k.hair, 0.8f);
  if (k.age == 2) k.brows = shade(rgb(0x8A8480), 0.9f);
  k.eyes = rgb(skin >= 4 ? kEyes[rng.next() % 2] : pick(rng, kEyes));
  k.lips = k.feminine ? rgb(pick(rng, kLips)) : mix(k.skin, rgb(0xC06060), 0.3f);

  // The ground walks the hue circle by the golden ratio; the clothes keep away from it.
  const double hue = 0.11 + number * 0.6180339887;
  k.ground = hsv(hue, 0.32, 0.93);
  const double clothesHue = hue + rng.range(0.3, 0.7);
  k.clothes = hsv(clothesHue, rng.range(0.45, 0.7), rng.range(0.45, 0.8));
  k.trim = chance(rng, 0.5) ? rgb(0xF4F4F2) : hsv(clothesHue + 0.5, 0.35, 0.9);
  k.neckline = static_cast<Neckline>(rng.next() % 5);

  if (!k.feminine) {
    const double b = rng.uniform();
    k.beard =
        b < 0.45
            ? Beard::none
            : (b < 0.58 ? Beard::stubble
                        : (b < 0.7 ? Beard::moustache : (b < 0.82 ? Beard::goatee : Beard::full)));
  }
  const double g = rng.uniform() - 0.12 * k.age;
  k.glasses = g < 0.14 ? Glasses::round : (g < 0.28 ? Glasses::square : Glasses::none);
  k.frame = rgb(pick(rng, kFrames));
  const bool shortHair = k.hairStyle == Hair::crop || k.hairStyle == Hair::buzz ||
                         k.hairStyle == Hair::bald || k.hairStyle == Hair::receding ||
                         k.hairStyle == Hair::sidePart || k.hairStyle == Hair::pixie;
  if (shortHair && chance(rng, 0.22)) k.hat = chance(rng, 0.5) ? Hat::beanie : Hat::cap;
  k.hatColour = hsv(clothesHue + rng.range(-0.1, 0.1), 0.6, 0.6);

  k.openSmile = chance(rng, 0.45);
  k.happyEyes = chance(rng, 0.12);
  k.freckles = skin <= 2 && chance(rng, 0.3);
  k.earrings = k.feminine && chance(rng, 0.55);
  k.rx = rng.range(58, 68) + (k.feminine ? -2 : 2);
  k.ry = rng.range(76, 86);
  k.jaw = k.feminine ? rng.range(0.32, 0.45) : rng.range(0.18, 0.34);
  k.hy = 160 + rng.range(-4, 4);
  return k;
}

// ---- Geometry of the head -------------------------------------------------------------

// A point of the head's outline at angle a (0 at the top, clockwise), pushed out by `grow`;
// the lower half narrows towards the chin.
Vec2 headPoint(const Look& k, double a, double grow = 0) {
  const double c = std::cos(a);
  const double narrow = c < 0 ? 1 - k.jaw * std::pow(-c, 2.2) : 1;
  return {k.hx + (k.rx + grow) * std::sin(a) * narrow, k.hy - (k.ry + grow) * c};
}

std::vector<Vec2> headArc(const Look& k, double a0, double a1, double grow = 0, int steps = 48) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= steps; ++i) pts.push_back(headPoint(k, a0 + (a1 - a0) * i / steps, grow));
  return pts;
}

Path headPath(const Look& k) {
  std::vector<Vec2> pts = headArc(k, 0, 2 * kPi, 0, 120);
  pts.pop_back();
  return Path().shape(pts);
}

// A wavy or bumpy outline: an ellipse whose radius swells `bumps` times by `depth`.
std::vector<Vec2> bumpy(double cx, double cy, double rx, double ry, int bumps, double depth,
                        double a0 = 0, double a1 = 2 * kPi) {
  std::vector<Vec2> pts;
  const int steps = bumps * 10;
  const bool closed = std::abs(a1 - a0 - 2 * kPi) < 1e-9;
  for (int i = 0; i < (closed ? steps : steps + 1); ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    const double s = 1 + depth * std::abs(std::sin(bumps * (a - a0) / (a1 - a0) * kPi));
    pts.push_back({cx + rx * s * std::sin(a), cy - ry * s * std::cos(a)});
  }
  return pts;
}

Vec2 eyeAt(const Look& k, int side) {
  return {k.hx + side * k.rx * 0.4, k.hy + 4};
}

// ---- Drawing surface ------------------------------------------------------------------

// The figure is designed on the 350 grid and drawn enlarged about a point below the face,
// so the head fills the part of the disc that the seat ring leaves visible, and raised, so
// the eyes still show over the cards an opponent holds in front of his picture.
constexpr double kZoom = 1.12;
constexpr Vec2 kPivot{kC, 205};
constexpr double kRaise = 18;

struct Canvas {
  Image img{kPortraitSize, kPortraitSize};
  Transform t = Transform::translate(kPivot.x, kPivot.y - kRaise)
                    .after(Transform::scale(kZoom, kZoom))
                    .after(Transform::translate(-kPivot.x, -kPivot.y));
  Vec2 design(double x, double y) const {
    return {kPivot.x + (x - kPivot.x) / kZoom, kPivot.y + (y + kRaise - kPivot.y) / kZoom};
  }
};

template <class Shader>
void fillShaded(Canvas& cv, const Path& path, Shader&& shader) {
  assetgen::fillShaded(cv.img, path.transformed(cv.t), [&](double x, double y) {
    const Vec2 d = cv.design(x, y);
    return shader(d.x, d.y);
  });
}
void fill(Canvas& cv, const Path& path, Color c) {
  assetgen::fill(cv.img, path.transformed(cv.t), c);
}
void fillOutlined(Canvas& cv, const Path& path, Color c, Color line, double width) {
  fill(cv, path, c);
  fill(cv, outlineOf(path, width), line);
}

// ---- Layers, back to front ------------------------------------------------------------

void drawGround(Canvas& img, const Look& k) {
  img.img.clear(k.ground);
  // A faint light behind the head; kept faint so the ground still reads as one colour.
  fillShaded(img, Path().circle(kC, kC - 20, 170),
             RadialGradient{{kC, kC - 30}, 170, rgb(0xFFFFFF, 0.1f), rgb(0xFFFFFF, 0)});
}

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
      fill(img, Path().shape(bumpy(hx, hy - ry - 12, 32, 27, 6, 0.04)), shade(h, 0.9f));
      break;
    case Hair::ponytail: {
      std::vector<Vec2> p;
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

void drawNeck(Canvas& img, const Look& k) {
  const double w = k.rx * 0.42;
  const Path neck = Path().roundRect(k.hx - w, k.hy + k.ry * 0.4, 2 * w, 200 - k.ry * 0.4, 10);
  fill(img, neck, shade(k.skin, 0.9f));
  fill(img, Path().ellipse(k.hx, k.hy + k.ry * 0.86, w + 2, 18), shade(k.skin, 0.78f));
}

// The torso's top edge between the shoulders, left to right, for the neckline.
std::vector<Vec2> torsoOutline(const Look& k, double neckDip) {
  const double x = k.hx, top = k.hy + k.ry + 20;
  std::vector<Vec2> p;
  appendCubic(p, {x - 175, 380}, {x - 172, top + 40}, {x - 150, top + 8}, {x - 95, top + 2}, 20);
  appendCubic(p, {x - 95, top + 2}, {x - 60, top - 2}, {x - 40, top - 4}, {x - 34, top - 4}, 8);
  if (neckDip > 0) {
    appendCubic(p, {x - 34, top - 4}, {x - 22, top + neckDip * 0.6}, {x - 8, top + neckDip},
                {x, top + neckDip}, 10);
    appendCubic(p, {x, top + neckDip}, {x + 8, top + neckDip}, {x + 22, top + neckDip * 0.6},
                {x + 34, top - 4}, 10);
  }
  appendCubic(p, {x + 34, top - 4}, {x + 40, top - 4}, {x + 60, top - 2}, {x + 95, top + 2}, 8);
  appendCubic(p, {x + 95, top + 2}, {x + 150, top + 8}, {x + 172, top + 40}, {x + 175, 380}, 20);
  return p;
}

void drawClothes(Canvas& img, const Look& k) {
  const double x = k.hx, top = k.hy + k.ry + 20;
  const Color c = k.clothes, dark = shade(k.clothes, 0.72f);
  auto body = [&](double dip) {
    fillShaded(img, Path().shape(torsoOutline(k, dip)),
               LinearGradient{{0, top}, {0, 350}, shade(c, 1.08f), shade(c, 0.85f)});
  };
  switch (k.neckline) {
    case Neckline::crew: {
      body(18);
      std::vector<Vec2> band;
      appendCubic(band, {x - 34, top - 4}, {x - 22, top + 11}, {x - 8, top + 18}, {x, top + 18},
                  10);
      appendCubic(band, {x, top + 18}, {x + 8, top + 18}, {x + 22, top + 11}, {x + 34, top - 4},
                  10);
      fill(img, Path().polyline(band, 7), dark);
      break;
    }
    case Neckline::vneck: {
      body(0);
      const std::vector<Vec2> v = {{x - 36, top - 5}, {x, top + 46}, {x + 36, top - 5}};
      fill(img, Path().shape({{x - 30, top - 6}, {x + 30, top - 6}, {x, top + 38}}),
           shade(k.skin, 0.9f));
      fill(img, Path().polyline(v, 7), dark);
      break;
    }
    case Neckline::collar: {
      body(0);
      fill(img, Path().shape({{x - 28, top - 6}, {x + 28, top - 6}, {x, top + 30}}),
           shade(k.skin, 0.9f));
      const Color shirt = k.trim;
      fill(
          img,
          Path().shape({{x - 40, top - 10}, {x - 24, top - 12}, {x, top + 30}, {x - 34, top + 26}}),
          shirt);
      fill(
          img,
          Path().shape({{x + 40, top - 10}, {x + 24, top - 12}, {x, top + 30}, {x + 34, top + 26}}),
          shirt);
      for (int i = 0; i < 3; ++i) fill(img, Path().circle(x, top + 44 + i * 24, 3.2), dark);
      break;
    }
    case Neckline::turtleneck: {
      body(0);
      const double w = k.rx * 0.46;
      const Path roll = Path().roundRect(x - w, k.hy + k.ry - 4, 2 * w, top - k.hy - k.ry + 14, 9);
      fill(img, roll, shade(c, 0.95f));
      for (int i = 1; i < 5; ++i) {
        const double lx = x - w + 2 * w * i / 5;
        fill(img, Path().line({lx, k.hy + k.ry + 2}, {lx, top + 4}, 2.2), dark);
      }
      break;
    }
    case Neckline::blazer: {
      body(0);
      // A shirt in the trim colour under the jacket, and the lapels over it.
      fill(img, Path().shape({{x - 36, top - 6}, {x + 36, top - 6}, {x + 30, 360}, {x - 30, 360}}),
           k.trim);
      fill(img, Path().shape({{x - 26, top - 6}, {x + 26, top - 6}, {x, top + 22}}),
           shade(k.skin, 0.9f));
      fill(img, Path().shape({{x - 40, top - 6}, {x - 6, top + 70}, {x - 10, 360}, {x - 70, 360}}),
           dark);
      fill(img, Path().shape({{x + 40, top - 6}, {x + 6, top + 70}, {x + 10, 360}, {x + 70, 360}}),
           dark);
      break;
    }
  }
}

void drawHairLocks(Canvas& img, const Look& k) {
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  const Color h = k.hair;
  if (k.hairStyle == Hair::longStraight) {
    for (int side : {-1, 1}) {
      std::vector<Vec2> p;
      appendCubic(p, {hx + side * (rx * 0.7), hy - ry * 0.5}, {hx + side * (rx + 18), hy},
                  {hx + side * (rx + 16), hy + ry * 0.9}, {hx + side * (rx + 26), hy + ry + 62},
                  20);
      appendCubic(p, {hx + side * (rx + 26), hy + ry + 62}, {hx + side * (rx - 4), hy + ry + 58},
                  {hx + side * (rx - 6), hy + ry * 0.5}, {hx + side * (rx * 0.8), hy - ry * 0.1},
                  20);
      fill(img, Path().shape(p), h);
    }
  }
  if (k.hairStyle == Hair::braids) {
    for (int side : {-1, 1}) {
      const double bx = hx + side * (rx + 6);
      for (int i = 0; i < 8; ++i) {
        const double y = hy + ry * 0.3 + i * 14, r = 11 - i * 0.5;
        fillOutlined(img, Path().ellipse(bx + side * i * 1.2, y, r, 9.5), h, shade(h, 0.7f), 1.6);
      }
      fill(img, Path().roundRect(bx + side * 9.6 - 5, hy + ry * 0.3 + 106, 10, 6, 3), k.trim);
    }
  }
}

void drawEars(Canvas& img, const Look& k) {
  for (int side : {-1, 1}) {
    const double ex = k.hx + side * (k.rx - 3), ey = k.hy + 10;
    fill(img, Path().ellipse(ex, ey, 12, 18), shade(k.skin, 0.93f));
    fill(img, Path().ellipse(ex + side * 2, ey, 6, 11), shade(k.skin, 0.8f));
    if (k.earrings) {
      fill(img, Path().circle(ex, ey + 22, 4.5), rgb(0xE8C14A));
      fill(img, Path().circle(ex - 1.2, ey + 20.8, 1.5), rgb(0xFFF6D0));
    }
  }
}

void drawHead(Canvas& img, const Look& k) {
  const Path head = headPath(k);
  fillShaded(img, head,
             RadialGradient{{k.hx - k.rx * 0.2, k.hy - k.ry * 0.25},
                            k.ry * 1.5,
                            shade(k.skin, 1.06f),
                            shade(k.skin, 0.86f)});
}

void drawCheeksAndLines(Canvas& img, const Look& k) {
  const Color blush = k.skin.r > 0.6f ? rgb(0xFF6F70, 0.22f) : rgb(0xC0404A, 0.2f);
  for (int side : {-1, 1}) {
    fill(img, Path().ellipse(k.hx + side * k.rx * 0.55, k.hy + 32, 14, 9), blush);
  }
  const Color line = fade(shade(k.skin, 0.6f), 0.6f);
  if (k.age >= 1) {
    for (int side : {-1, 1}) {
      std::vector<Vec2> fold;
      appendQuad(fold, {k.hx + side * 16, k.hy + 30}, {k.hx + side * 27, k.hy + 42},
                 {k.hx + side * 25, k.hy + 56}, 10);
      fill(img, Path().polyline(fold, 2.2), line);
    }
  }
  if (k.age == 2) {
    for (int i = 0; i < 2; ++i) {
      std::vector<Vec2> f;
      const double y = k.hy - k.ry * 0.42 + i * 9;
      appendQuad(f, {k.hx - 26, y + 2}, {k.hx, y - 4}, {k.hx + 26, y + 2}, 12);
      fill(img, Path().polyline(f, 2), line);
    }
    for (int side : {-1, 1}) {
      const Vec2 e = eyeAt(k, side);
      for (int j = -1; j <= 1; ++j) {
        fill(img,
             Path().line({e.x + side * 16, e.y + j * 4}, {e.x + side * 23, e.y + j * 6.5}, 1.6),
             line);
      }
    }
  }
  if (k.freckles) {
    Rng r(static_cast<uint64_t>(k.hx * 1000 + k.rx * 10 + k.ry));
    for (int i = 0; i < 18; ++i) {
      const int side = i % 2 ? 1 : -1;
      const double fx = k.hx + side * r.range(8, k.rx * 0.62), fy = k.hy + r.range(18, 34);
      fill(img, Path().circle(fx, fy, r.range(1.1, 1.9)), rgb(0xA0583A, 0.45f));
    }
  }
}

void drawEyes(Canvas& img, const Look& k) {
  const Color ink = rgb(0x2A1C16);
  for (int side : {-1, 1}) {
    const Vec2 e = eyeAt(k, side);
    if (k.happyEyes) {
      // Smiling eyes: closed arcs.
      fill(img, Path().polyline(ellipsePoints(e.x, e.y + 3, 9, 7, -kPi * 0.45, kPi * 0.45), 3.6),
           ink);
      continue;
    }
    const double w = k.age == 2 ? 9.5 : 10.5, h = k.age == 2 ? 7 : 8.5;
    fill(img, Path().ellipse(e.x, e.y, w, h), rgb(0xFFFFFF));
    fill(img, Path().circle(e.x + side * 0.5, e.y + 0.5, 6.2), k.eyes);
    fill(img, Path().circle(e.x + side * 0.5, e.y + 0.5, 3.1), rgb(0x120C0A));
    fill(img, Path().circle(e.x + side * 0.5 - 2, e.y - 2, 1.8), rgb(0xFFFFFF));
    // Upper lid, with a flick of lashes at the outer corner.
    fill(img,
         Path().polyline(ellipsePoints(e.x, e.y + 1, w + 1, h + 1.5, -kPi * 0.5, kPi * 0.5), 2.6),
         ink);
    if (k.feminine) {
      fill(img,
           Path().line({e.x + side * (w + 0.5), e.y - 1}, {e.x + side * (w + 5), e.y - 5}, 2.4),
           ink);
    }
    if (k.age == 2) {
      fill(img, Path().polyline(ellipsePoints(e.x, e.y + 2, w, h + 2, kPi * 0.6, kPi * 1.4), 1.4),
           fade(shade(k.skin, 0.6f), 0.5f));
    }
  }
}

void drawBrows(Canvas& img, const Look& k) {
  for (int side : {-1, 1}) {
    const Vec2 e = eyeAt(k, side);
    const double w = k.feminine ? 3.2 : 4.8;
    std::vector<Vec2> b;
    appendQuad(b, {e.x - side * 9, e.y - 15}, {e.x + side * 2, e.y - 23},
               {e.x + side * 14, e.y - 17}, 10);
    fill(img, Path().polyline(b, w), k.brows);
  }
}

void drawNose(Canvas& img, const Look& k) {
  const double y = k.hy + 26;
  fill(img, Path().ellipse(k.hx, y, 9, 6.5), shade(k.skin, 0.84f));
  fill(img, Path().ellipse(k.hx - 2, y - 2.5, 4, 2.6), fade(rgb(0xFFFFFF), 0.25f));
  std::vector<Vec2> ridge;
  appendQuad(ridge, {k.hx - 2, y - 24}, {k.hx - 5, y - 10}, {k.hx - 6, y - 2}, 8);
  fill(img, Path().polyline(ridge, 1.8), fade(shade(k.skin, 0.7f), 0.4f));
}

void drawBeard(Canvas& img, const Look& k) {
  if (k.beard == Beard::none) return;
  const double hx = k.hx, hy = k.hy, my = hy + 47;
  const Color b = shade(k.hair, 0.88f);  // a shade darker than the hair, to show on fair skin
  auto moustache = [&](Color c) {
    std::vector<Vec2> p;
    appendCubic(p, {hx, my - 10}, {hx - 12, my - 16}, {hx - 26, my - 12}, {hx - 28, my - 2}, 12);
    appendCubic(p, {hx - 28, my - 2}, {hx - 18, my - 6}, {hx - 8, my - 6}, {hx, my - 4}, 12);
    appendCubic(p, {hx, my - 4}, {hx + 8, my - 6}, {hx + 18, my - 6}, {hx + 28, my - 2}, 12);
    appendCubic(p, {hx + 28, my - 2}, {hx + 26, my - 12}, {hx + 12, my - 16}, {hx, my - 10}, 12);
    fill(img, Path().shape(p), c);
  };
  switch (k.beard) {
    case Beard::stubble: {
      std::vector<Vec2> p = headArc(k, kPi * 0.58, kPi * 1.42, 0, 40);
      std::vector<Vec2> inner;
      appendCubic(inner, p.back(), {hx - k.rx * 0.6, hy + 30}, {hx + k.rx * 0.6, hy + 30},
                  p.front(), 20);
      p.insert(p.end(), inner.begin() + 1, inner.end() - 1);
      fill(img, Path().shape(p), fade(shade(b, 0.6f), 0.25f));  // a shadow, even on fair hair
      break;
    }
    case Beard::moustache:
      moustache(b);
      break;
    case Beard::goatee: {
      moustache(b);
      std::vector<Vec2> p;
      appendCubic(p, {hx - 20, my + 4}, {hx - 22, hy + k.ry + 6}, {hx + 22, hy + k.ry + 6},
                  {hx + 20, my + 4}, 20);
      appendQuad(p, {hx + 20, my + 4}, {hx, my + 14}, {hx - 20, my + 4}, 10);
      fill(img, Path().shape(p), b);
      break;
    }
    case Beard::full: {
      std::vector<Vec2> p = headArc(k, kPi * 0.54, kPi * 1.46, 3, 48);
      std::vector<Vec2> inner;
      appendCubic(inner, p.back(), {hx - k.rx * 0.8, hy + 34}, {hx - 24, my - 12}, {hx, my - 12},
                  16);
      appendCubic(inner, {hx, my - 12}, {hx + 24, my - 12}, {hx + k.rx * 0.8, hy + 34}, p.front(),
                  16);
      p.insert(p.end(), inner.begin() + 1, inner.end() - 1);
      fill(img, Path().shape(p), b);
      fill(img, Path().ellipse(hx, my + 3, 17, 9), shade(k.skin, 0.9f));
      break;
    }
    default:
      break;
  }
}

void drawMouth(Canvas& img, const Look& k) {
  const double hx = k.hx, y = k.hy + 47, w = k.feminine ? 17 : 19;
  if (k.openSmile) {
    std::vector<Vec2> p;
    appendQuad(p, {hx - w, y - 2}, {hx, y + 2}, {hx + w, y - 2}, 12);
    appendCubic(p, {hx + w, y - 2}, {hx + w * 0.7, y + 18}, {hx - w * 0.7, y + 18}, {hx - w, y - 2},
                16);
    const Path mouth = Path().shape(p);
    fill(img, mouth, rgb(0x6E2424));
    Canvas inside;
    fill(inside, Path().rect(hx - w, y - 4, 2 * w, 8), rgb(0xFFFFFF));
    fill(inside, Path().ellipse(hx, y + 16, w * 0.55, 7), rgb(0xE07A7A));
    clipTo(inside.img, mouth.transformed(inside.t));
    draw(img.img, inside.img, 0, 0);
    if (k.feminine) fill(img, outlineOf(mouth, 3.2), k.lips);
  } else {
    std::vector<Vec2> p;
    appendCubic(p, {hx - w, y - 3}, {hx - w * 0.5, y + 9}, {hx + w * 0.5, y + 9}, {hx + w, y - 3},
                16);
    {
      // A lower lip under the smile line keeps the smile readable on every skin tone.
      std::vector<Vec2> lip = p;
      std::vector<Vec2> under;
      appendCubic(under, {hx + w, y - 3}, {hx + w * 0.5, y + 15}, {hx - w * 0.5, y + 15},
                  {hx - w, y - 3}, 16);
      lip.insert(lip.end(), under.begin() + 1, under.end() - 1);
      fill(img, Path().shape(lip), k.lips);
    }
    fill(img, Path().polyline(p, 3.4), rgb(0x3A1414));
  }
}

// The hair over the head: the outer edge follows the skull a little outside it, and
// `hairline` runs back across the forehead from right to left.
void cap(Canvas& img, const Look& k, double grow, double side, const std::vector<Vec2>& hairline,
         Color c) {
  std::vector<Vec2> p = headArc(k, -side, side, grow);
  p.insert(p.end(), hairline.begin(), hairline.end());
  fill(img, Path().shape(p), c);
}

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

void drawHairFront(Canvas& img, const Look& k) {
  const Color h = k.hair;
  const double hx = k.hx, hy = k.hy, rx = k.rx, ry = k.ry;
  const double side = kPi * 0.56;
  switch (k.hairStyle) {
    case Hair::bald:
      fill(img, Path().ellipse(hx - rx * 0.3, hy - ry * 0.7, 16, 8), fade(rgb(0xFFFFFF), 0.25f));
      break;
    case Hair::receding:
      // What is left: a band over each ear, thinning towards the crown.
      for (int s : {-1, 1}) {
        std::vector<Vec2> p;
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
      cap(img, k, 2, side, hairlineArc(k, ry * 0.38), fade(h, 0.7f));
      break;
    case Hair::crop:
      cap(img, k, 6, side, hairlineArc(k, ry * 0.4), h);
      break;
    case Hair::sidePart:
      cap(img, k, 9, side, hairlineArc(k, ry * 0.45, 12), h);
      fill(img, Path().line({hx - rx * 0.35, hy - ry * 0.95}, {hx - rx * 0.4, hy - ry * 0.65}, 2),
           fade(shade(h, 0.7f), 0.7f));
      break;
    case Hair::quiff:
      cap(img, k, 6, side, hairlineArc(k, ry * 0.36), h);
      fill(img,
           Path().shape(bumpy(hx + 8, hy - ry + 2, rx * 0.72, 24, 3, 0.06, -kPi * 0.5, kPi * 0.5)),
           h);
      fill(img, Path().ellipse(hx + 8, hy - ry + 6, rx * 0.72, 22), h);
      break;
    case Hair::spiky: {
      std::vector<Vec2> p;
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
        appendQuad(s, {hx + i * 18, hy - ry * 0.72}, {hx + i * 22, hy - ry - 2},
                   {hx + i * 8, hy - ry - 4}, 10);
        fill(img, Path().polyline(s, 2), fade(shade(h, 1.5f), 0.4f));
      }
      break;
  }
}

void drawGlasses(Canvas& img, const Look& k) {
  if (k.glasses == Glasses::none) return;
  const Color f = k.frame;
  const double t = 3.6;
  double inner = 0;
  for (int side : {-1, 1}) {
    const Vec2 e = eyeAt(k, side);
    Path lens;
    if (k.glasses == Glasses::round) {
      lens.circle(e.x, e.y + 1, 17);
      fill(img, lens, rgb(0xFFFFFF, 0.14f));
      fill(img, Path().ring(e.x, e.y + 1, 17 + t / 2, 17 - t / 2), f);
      inner = 17;
    } else {
      lens.roundRect(e.x - 20, e.y - 13, 40, 28, 7);
      fill(img, lens, rgb(0xFFFFFF, 0.14f));
      fill(img, Path().roundRectRing(e.x - 20 - t / 2, e.y - 13 - t / 2, 40 + t, 28 + t, 8.5, t),
           f);
      inner = 20;
    }
    fill(img,
         Path().line({e.x + side * (inner + t / 2), e.y - 3}, {k.hx + side * (k.rx - 2), e.y - 1},
                     3),
         f);
  }
  const Vec2 l = eyeAt(k, -1), r = eyeAt(k, 1);
  std::vector<Vec2> bridge;
  appendQuad(bridge, {l.x + inner, l.y}, {k.hx, l.y - 6}, {r.x - inner, r.y}, 8);
  fill(img, Path().polyline(bridge, 3), f);
}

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
    appendQuad(brim, {hx - rx - 4, hy - ry * 0.42}, {hx + 10, hy - ry * 0.5},
               {hx + rx + 34, hy - ry * 0.28}, 16);
    appendQuad(brim, {hx + rx + 34, hy - ry * 0.28}, {hx + 20, hy - ry * 0.18},
               {hx - rx - 4, hy - ry * 0.3}, 16);
    fill(img, Path().shape(brim), shade(c, 0.8f));
    fill(img, Path().circle(hx, hy - ry - 7, 4), shade(c, 0.7f));
  }
}

}  // namespace

Image portrait(int number) {
  const Look k = lookOf(number);
  Canvas img;
  drawGround(img, k);
  drawHairBack(img, k);
  drawNeck(img, k);
  drawClothes(img, k);
  drawEars(img, k);
  drawHairLocks(img, k);
  drawHead(img, k);
  drawCheeksAndLines(img, k);
  drawNose(img, k);
  drawEyes(img, k);
  drawBrows(img, k);
  drawBeard(img, k);
  drawMouth(img, k);
  drawHairFront(img, k);
  drawGlasses(img, k);
  drawHat(img, k);
  darkenPictureEdge(img.img);
  return img.img;
}

bool writePortraits(const std::string& dir) {
  // Each portrait is independent, so they are drawn on every core.
  std::atomic<int> next{1};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (int n = next++; n <= dll::kPictureCount; n = next++) {
      if (!savePng(portrait(n), dir + "/p" + std::to_string(n) + ".png")) ok = false;
    }
  };
  const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < cores; ++i) workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  return ok;
}

}  // namespace kavra::assetgen
