// The look of one opponent portrait (skin, age, hair style and colour, beard, glasses,
// clothes, hat, the shape of the head), drawn from the portrait's number alone so that every
// build draws the same faces.
#pragma once

#include "tools/assetgen/portraits.h"

namespace kavra::assetgen::portraits {

inline constexpr double kC = kPortraitSize / 2.0;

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

Look lookOf(int number);

}  // namespace kavra::assetgen::portraits
