// Opponent portraits: head and shoulders on a pastel ground, in flat shapes with soft
// shading. A look (skin, age, hair style and colour, beard, glasses, clothes, hat) is drawn
// from the portrait's number, and the ground's hue walks the golden ratio so that
// neighbouring numbers never share a colour.
#include "tools/assetgen/portraits.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "online/opponent_picture_files.h"
#include "tools/assetgen/portrait_parts.h"
#include "tools/assetgen/ui.h"

namespace kavra::assetgen {

namespace portraits {

Vec2 headPoint(const Look& k, double a, double grow) {
  const double c = std::cos(a);
  const double narrow = c < 0 ? 1 - k.jaw * std::pow(-c, 2.2) : 1;
  return {k.hx + (k.rx + grow) * std::sin(a) * narrow, k.hy - (k.ry + grow) * c};
}

std::vector<Vec2> headArc(const Look& k, double a0, double a1, double grow, int steps) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= steps; ++i) pts.push_back(headPoint(k, a0 + (a1 - a0) * i / steps, grow));
  return pts;
}

std::vector<Vec2> bumpy(double cx, double cy, double rx, double ry, int bumps, double depth,
                        double a0, double a1) {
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

namespace {

Path headPath(const Look& k) {
  std::vector<Vec2> pts = headArc(k, 0, 2 * kPi, 0, 120);
  pts.pop_back();
  return Path().shape(pts);
}

Vec2 eyeAt(const Look& k, int side) {
  return {k.hx + side * k.rx * 0.4, k.hy + 4};
}

// ---- Layers, back to front ------------------------------------------------------------

void drawGround(Canvas& img, const Look& k) {
  img.img.clear(k.ground);
  // A faint light behind the head; kept faint so the ground still reads as one colour.
  fillShaded(img, Path().circle(kC, kC - 20, 170),
             RadialGradient{{kC, kC - 30}, 170, rgb(0xFFFFFF, 0.1f), rgb(0xFFFFFF, 0)});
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

}  // namespace

}  // namespace portraits

Image portrait(int number) {
  using namespace portraits;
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
