// Drawing a portrait's look from its number: palettes of skin, hair, eyes, lips and frames,
// the hair styles that go with sex and age, and the colours of ground and clothes.
#include "tools/assetgen/portrait_look.h"

#include <array>
#include <cmath>

namespace kavra::assetgen::portraits {

namespace {

// Hue is in turns and wraps, so callers may pass sums above 1 or below 0: 1.25 becomes sector 1
// with f = 0.5, and at full s and v gives (0.5, 1, 0). The remainder by 6 catches a tiny negative
// hue, which rounds up to a whole turn. Sector 0 is the starting value of r, g and b.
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

// Ordered from light to dark. The index is compared with limits in hairColourFor and lookOf, so a
// reordering changes which hair, eyes and freckles go with a skin.
const std::array<uint32_t, 8> kSkins = {0xFCE3CF, 0xF6CFAE, 0xEDB98F, 0xDDA173,
                                        0xC4865A, 0xA26A45, 0x7E4E31, 0x5C3823};
// Natural colours from dark to fair; the last two are for age.
const std::array<uint32_t, 10> kHairs = {0x1D1917, 0x3A2518, 0x5E3B23, 0x84401F, 0xC2672F,
                                         0xA9814A, 0xDDBB72, 0xEDE0BD, 0x9C9A98, 0xE9E7E4};
// The first two must stay the dark ones: lookOf picks just from them for the darker skins.
const std::array<uint32_t, 5> kEyes = {0x4A2E1C, 0x2F1D12, 0x3C6E9E, 0x4E7A45, 0x7A6A3A};
const std::array<uint32_t, 5> kFrames = {0x202020, 0x6B3E1E, 0xC9A040, 0xB0303A, 0x2C4E9A};
const std::array<uint32_t, 5> kLips = {0xC2566A, 0xB23A48, 0xA0475C, 0xD0707A, 0x8E3A46};

template <class T, size_t N>
T pick(Rng& rng, const std::array<T, N>& from) {
  return from[rng.next() % N];
}

// Takes one number from the stream, so behind a && it is drawn only when the left side holds.
bool chance(Rng& rng, double p) {
  return rng.uniform() < p;
}

Hair hairFor(Rng& rng, bool feminine, int age) {
  // Repeated entries are weights: crop, sidePart and curlyShort each come up twice in ten.
  static constexpr std::array kMen = {Hair::crop,     Hair::sidePart,   Hair::quiff, Hair::spiky,
                                      Hair::buzz,     Hair::curlyShort, Hair::afro,  Hair::crop,
                                      Hair::sidePart, Hair::curlyShort};
  static constexpr std::array kWomen = {
      Hair::bob,      Hair::longStraight, Hair::wavy,  Hair::curlyLong, Hair::bun,
      Hair::ponytail, Hair::braids,       Hair::pixie, Hair::afro,      Hair::longStraight};
  // About 16 in 100 old men end up bald and 38 receding; the rest fall through to the common list.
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
  // Greying hair: one of the three darkest colours mixed half and half with the first grey.
  if (age == 1 && chance(rng, 0.3)) return mix(rgb(kHairs[rng.next() % 3]), rgb(kHairs[8]), 0.5f);
  // Darker skins mostly go with the darkest colours; lighter ones with any natural colour.
  const int choices = skin >= 5 ? (chance(rng, 0.85) ? 2 : 5) : 8;
  // The limit is at most 8, which keeps the two age colours at 8 and 9 out of reach.
  return rgb(kHairs[rng.next() % choices]);
}

}  // namespace

// Everything random comes from one stream, so the order of the draws is part of the result.
// Adding, removing or moving one changes the later features of existing portraits.
Look lookOf(int number) {
  // The seed is hashed: seeds a fixed step apart would give the same stream shifted.
  Rng rng(Rng(0x5EED0000ull + static_cast<uint64_t>(number)).next());
  Look k;
  k.feminine = number % 2 == 0;
  const double a = rng.uniform();
  // Gives 45% young, 35% middle-aged and 20% old.
  k.age = a < 0.45 ? 0 : (a < 0.8 ? 1 : 2);
  const int skin = static_cast<int>(rng.next() % kSkins.size());
  k.skin = rgb(kSkins[skin]);
  k.hairStyle = hairFor(rng, k.feminine, k.age);
  k.hair = hairColourFor(rng, skin, k.age);
  k.brows = k.hairStyle == Hair::bald ? rgb(0x6A6460) : shade(k.hair, 0.8f);
  // Has to follow the line above, since it replaces the brows of the old, bald or not.
  if (k.age == 2) k.brows = shade(rgb(0x8A8480), 0.9f);
  k.eyes = rgb(skin >= 4 ? kEyes[rng.next() % 2] : pick(rng, kEyes));
  k.lips = k.feminine ? rgb(pick(rng, kLips)) : mix(k.skin, rgb(0xC06060), 0.3f);

  // The ground walks the hue circle by the golden ratio; the clothes keep away from it.
  const double hue = 0.11 + number * 0.6180339887;
  k.ground = hsv(hue, 0.32, 0.93);
  // At least 0.3 of a turn from the ground whichever way round the circle.
  const double clothesHue = hue + rng.range(0.3, 0.7);
  k.clothes = hsv(clothesHue, rng.range(0.45, 0.7), rng.range(0.45, 0.8));
  k.trim = chance(rng, 0.5) ? rgb(0xF4F4F2) : hsv(clothesHue + 0.5, 0.35, 0.9);
  // The 5 is the number of Neckline values and must grow with the enum.
  k.neckline = static_cast<Neckline>(rng.next() % 5);

  if (!k.feminine) {
    const double b = rng.uniform();
    k.beard =
        b < 0.45
            ? Beard::none
            : (b < 0.58 ? Beard::stubble
                        : (b < 0.7 ? Beard::moustache : (b < 0.82 ? Beard::goatee : Beard::full)));
  }
  // Age lowers the draw, so glasses become more common: 28% of the young wear them, 40% of the
  // middle-aged and 52% of the old.
  const double g = rng.uniform() - 0.12 * k.age;
  k.glasses = g < 0.14 ? Glasses::round : (g < 0.28 ? Glasses::square : Glasses::none);
  k.frame = rgb(pick(rng, kFrames));
  // Hats sit only 7 or 9 outside the skull, so taller hair such as the spikes, at 20, would stick
  // out through them.
  const bool shortHair = k.hairStyle == Hair::crop || k.hairStyle == Hair::buzz ||
                         k.hairStyle == Hair::bald || k.hairStyle == Hair::receding ||
                         k.hairStyle == Hair::sidePart || k.hairStyle == Hair::pixie;
  if (shortHair && chance(rng, 0.22)) k.hat = chance(rng, 0.5) ? Hat::beanie : Hat::cap;
  k.hatColour = hsv(clothesHue + rng.range(-0.1, 0.1), 0.6, 0.6);

  k.openSmile = chance(rng, 0.45);
  k.happyEyes = chance(rng, 0.12);
  k.freckles = skin <= 2 && chance(rng, 0.3);
  k.earrings = k.feminine && chance(rng, 0.55);
  // Half-widths come to 56 to 66 for feminine heads and 60 to 70 for the others.
  k.rx = rng.range(58, 68) + (k.feminine ? -2 : 2);
  k.ry = rng.range(76, 86);
  k.jaw = k.feminine ? rng.range(0.32, 0.45) : rng.range(0.18, 0.34);
  k.hy = 160 + rng.range(-4, 4);
  return k;
}

}  // namespace kavra::assetgen::portraits
