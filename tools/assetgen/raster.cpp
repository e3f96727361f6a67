// Path rasterisation, compositing, blur, projection and image saving for the asset
// generator. Coverage is computed per pixel row from five sub-scanlines with exact
// horizontal span ends, which keeps card edges and pips crisp at their final size.
#include "tools/assetgen/raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

namespace kavra::assetgen {

namespace {

float clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

double signedArea(const std::vector<Vec2>& pts) {
  double s = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return s * 0.5;
}

void orient(std::vector<Vec2>& pts, bool positive) {
  if ((signedArea(pts) >= 0) != positive) std::reverse(pts.begin(), pts.end());
}

}  // namespace

Color rgb(uint32_t hex, float alpha) {
  const float r = static_cast<float>((hex >> 16) & 0xff) / 255.0f;
  const float g = static_cast<float>((hex >> 8) & 0xff) / 255.0f;
  const float b = static_cast<float>(hex & 0xff) / 255.0f;
  return {r * alpha, g * alpha, b * alpha, alpha};
}

Color mix(Color a, Color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color fade(Color c, float opacity) {
  return {c.r * opacity, c.g * opacity, c.b * opacity, c.a * opacity};
}

Color shade(Color c, float factor) {
  if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
  const float k = clamp01(factor - 1.0f);
  return {c.r + (c.a - c.r) * k, c.g + (c.a - c.g) * k, c.b + (c.a - c.b) * k, c.a};
}

Transform Transform::rotate(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

Transform Transform::rotateAbout(double radians, double cx, double cy) {
  return translate(cx, cy).after(rotate(radians)).after(translate(-cx, -cy));
}

Transform Transform::after(const Transform& f) const {
  return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
          b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

Image::Image(int width, int height, Color fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, fill) {}

void Image::clear(Color c) {
  std::fill(px_.begin(), px_.end(), c);
}

// ---- Paths ----------------------------------------------------------------------------

Path& Path::shape(std::vector<Vec2> pts) {
  if (pts.size() < 3) return *this;
  orient(pts, true);
  contours_.push_back(std::move(pts));
  return *this;
}

Path& Path::hole(std::vector<Vec2> pts) {
  if (pts.size() < 3) return *this;
  orient(pts, false);
  contours_.push_back(std::move(pts));
  return *this;
}

Path& Path::rect(double x, double y, double w, double h) {
  return shape({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

namespace {

std::vector<Vec2> roundRectPoints(double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) * 0.5));
  if (r <= 0.0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const int seg = std::max(6, static_cast<int>(r * 0.8));
  std::vector<Vec2> pts;
  const Vec2 centres[4] = {
      {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  for (int k = 0; k < 4; ++k) {
    const double a0 = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= seg; ++i) {
      const double a = a0 + (kPi / 2) * i / seg;
      pts.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
    }
  }
  return pts;
}

}  // namespace

Path& Path::roundRect(double x, double y, double w, double h, double r) {
  return shape(roundRectPoints(x, y, w, h, r));
}

Path& Path::roundRectRing(double x, double y, double w, double h, double r, double width) {
  shape(roundRectPoints(x, y, w, h, r));
  return hole(roundRectPoints(x + width, y + width, w - 2 * width, h - 2 * width,
                              std::max(0.0, r - width)));
}

Path& Path::ellipse(double cx, double cy, double rx, double ry) {
  return shape(ellipsePoints(cx, cy, rx, ry));
}

Path& Path::ring(double cx, double cy, double outer, double inner) {
  shape(ellipsePoints(cx, cy, outer, outer));
  return hole(ellipsePoints(cx, cy, inner, inner));
}

Path& Path::line(Vec2 a, Vec2 b, double width, bool roundCaps) {
  const Vec2 d = b - a;
  const double len = std::hypot(d.x, d.y);
  const double h = width * 0.5;
  if (len > 1e-9) {
    const Vec2 n{-d.y / len * h, d.x / len * h};
    shape({a + n, b + n, b - n, a - n});
  }
  if (roundCaps) {
    circle(a.x, a.y, h);
    circle(b.x, b.y, h);
  }
  return *this;
}

Path& Path::polyline(const std::vector<Vec2>& pts, double width) {
  for (size_t i = 1; i < pts.size(); ++i) line(pts[i - 1], pts[i], width, true);
  return *this;
}

Path& Path::add(const Path& other, const Transform& t) {
  const bool mirrored = t.a * t.d - t.b * t.c < 0;
  for (const auto& c : other.contours_) {
    std::vector<Vec2> pts;
    pts.reserve(c.size());
    for (const Vec2& p : c) pts.push_back(t.apply(p));
    if (mirrored) std::reverse(pts.begin(), pts.end());
    contours_.push_back(std::move(pts));
  }
  return *this;
}

Path Path::transformed(const Transform& t) const {
  Path p;
  p.add(*this, t);
  return p;
}

std::vector<Vec2> ellipsePoints(double cx, double cy, double rx, double ry, double a0, double a1,
                                int segments) {
  if (segments <= 0) {
    const double span = std::abs(a1 - a0) / (2 * kPi);
    segments = std::clamp(static_cast<int>(std::max(rx, ry) * 2.2 * span), 12, 720);
  }
  const bool closed = std::abs(std::abs(a1 - a0) - 2 * kPi) < 1e-9;
  const int n = closed ? segments : segments + 1;
  std::vector<Vec2> pts;
  pts.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double a = a0 + (a1 - a0) * i / segments;
    pts.push_back({cx + rx * std::sin(a), cy - ry * std::cos(a)});
  }
  return pts;
}

void appendCubic(std::vector<Vec2>& out, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps) {
  for (int i = (out.empty() ? 0 : 1); i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                  p3 * (t * t * t));
  }
}

void appendQuad(std::vector<Vec2>& out, Vec2 p0, Vec2 p1, Vec2 p2, int steps) {
  for (int i = (out.empty() ? 0 : 1); i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    out.push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
  }
}

std::vector<Vec2> starPoints(double cx, double cy, double outer, double inner, int points,
                             double rotation) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    const double a = rotation + kPi * i / points;
    const double r = (i % 2 == 0) ? outer : inner;
    pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
  }
  return pts;
}

// ---- Rasterisation --------------------------------------------------------------------

Coverage rasterize(const Path& path, int width, int height) {
  constexpr int kSub = 5;
  struct Edge {
    double x0, y0, dxdy, ymax;
    int dir;
  };
  std::vector<Edge> edges;
  double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
  for (const auto& c : path.contours()) {
    for (size_t i = 0, n = c.size(); i < n; ++i) {
      const Vec2 p = c[i], q = c[(i + 1) % n];
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
      if (p.y == q.y) continue;
      const bool down = q.y > p.y;
      const Vec2 a = down ? p : q, b = down ? q : p;
      edges.push_back({a.x, a.y, (b.x - a.x) / (b.y - a.y), b.y, down ? 1 : -1});
    }
  }
  Coverage cov;
  if (edges.empty()) return cov;
  cov.x0 = std::max(0, static_cast<int>(std::floor(minx)));
  cov.y0 = std::max(0, static_cast<int>(std::floor(miny)));
  const int x1 = std::min(width, static_cast<int>(std::ceil(maxx)) + 1);
  const int y1 = std::min(height, static_cast<int>(std::ceil(maxy)) + 1);
  if (x1 <= cov.x0 || y1 <= cov.y0) return cov;
  cov.w = x1 - cov.x0;
  cov.h = y1 - cov.y0;
  cov.a.assign(static_cast<size_t>(cov.w) * cov.h, 0.0f);

  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> cross;
  std::vector<float> area(cov.w + 2), delta(cov.w + 2);
  size_t next = 0;
  const float wt = 1.0f / kSub;
  for (int py = cov.y0; py < y1; ++py) {
    std::fill(area.begin(), area.end(), 0.0f);
    std::fill(delta.begin(), delta.end(), 0.0f);
    for (int s = 0; s < kSub; ++s) {
      const double sy = py + (s + 0.5) / kSub;
      while (next < edges.size() && edges[next].y0 <= sy) active.push_back(&edges[next++]);
      std::erase_if(active, [sy](const Edge* e) { return e->ymax <= sy; });
      cross.clear();
      for (const Edge* e : active) {
        if (e->y0 <= sy) cross.emplace_back(e->x0 + (sy - e->y0) * e->dxdy, e->dir);
      }
      std::sort(cross.begin(), cross.end());
      int winding = 0;
      double start = 0;
      for (const auto& [x, dir] : cross) {
        const int before = winding;
        winding += dir;
        if (before == 0 && winding != 0) start = x;
        if (before == 0 || winding != 0) continue;
        const double xa = std::clamp(start - cov.x0, 0.0, static_cast<double>(cov.w));
        const double xb = std::clamp(x - cov.x0, 0.0, static_cast<double>(cov.w));
        if (xb <= xa) continue;
        const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
        if (ia == ib) {
          area[ia] += static_cast<float>(xb - xa) * wt;
        } else {
          area[ia] += static_cast<float>(ia + 1 - xa) * wt;
          delta[ia + 1] += wt;
          delta[ib] -= wt;
          area[ib] += static_cast<float>(xb - ib) * wt;
        }
      }
    }
    float run = 0;
    float* row = &cov.a[static_cast<size_t>(py - cov.y0) * cov.w];
    for (int i = 0; i < cov.w; ++i) {
      run += delta[i];
      row[i] = clamp01(area[i] + run);
    }
  }
  return cov;
}

void fill(Image& img, const Path& path, Color c) {
  fillShaded(img, path, [c](double, double) { return c; });
}

Box bounds(const Path& path) {
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const auto& cont : path.contours()) {
    for (const Vec2& p : cont) {
      b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
  }
  return b;
}

Path outlineOf(const Path& path, double width) {
  Path out;
  for (const auto& c : path.contours()) {
    for (size_t i = 0, n = c.size(); i < n; ++i) {
      out.line(c[i], c[(i + 1) % n], width, false);
      out.shape(ellipsePoints(c[i].x, c[i].y, width / 2, width / 2, 0, 2 * kPi, 10));
    }
  }
  return out;
}

void fillOutlined(Image& img, const Path& path, Color c, Color line, double width) {
  fill(img, path, c);
  if (width > 0) fill(img, outlineOf(path, width), line);
}

void fillGraded(Image& img, const Path& path, Color top, Color bottom) {
  const Box b = bounds(path);
  fillShaded(img, path, LinearGradient{{0, b.y0}, {0, b.y1}, top, bottom});
}

Color LinearGradient::operator()(double x, double y) const {
  const Vec2 d = p1 - p0;
  const double len2 = d.x * d.x + d.y * d.y;
  const double t = len2 > 0 ? ((x - p0.x) * d.x + (y - p0.y) * d.y) / len2 : 0;
  return mix(c0, c1, static_cast<float>(t));
}

Color RadialGradient::operator()(double x, double y) const {
  const double t = std::hypot(x - centre.x, y - centre.y) / r;
  return mix(c0, c1, static_cast<float>(t));
}

// ---- Compositing ----------------------------------------------------------------------

void draw(Image& dst, const Image& src, int dx, int dy, float opacity) {
  for (int y = std::max(0, -dy); y < src.height() && y + dy < dst.height(); ++y) {
    for (int x = std::max(0, -dx); x < src.width() && x + dx < dst.width(); ++x) {
      const Color& s = src.at(x, y);
      if (s.a > 0.0f) blendOver(dst.at(x + dx, y + dy), s, opacity);
    }
  }
}

void copyInto(Image& dst, const Image& src, int dx, int dy) {
  for (int y = std::max(0, -dy); y < src.height() && y + dy < dst.height(); ++y) {
    for (int x = std::max(0, -dx); x < src.width() && x + dx < dst.width(); ++x) {
      dst.at(x + dx, y + dy) = src.at(x, y);
    }
  }
}

Image rotated180(const Image& src) {
  Image out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      out.at(src.width() - 1 - x, src.height() - 1 - y) = src.at(x, y);
    }
  }
  return out;
}

namespace {

Color sampleBilinear(const Image& img, double x, double y) {
  x = std::clamp(x, 0.0, img.width() - 1.0);
  y = std::clamp(y, 0.0, img.height() - 1.0);
  const int ix = std::min(static_cast<int>(x), img.width() - 2 < 0 ? 0 : img.width() - 2);
  const int iy = std::min(static_cast<int>(y), img.height() - 2 < 0 ? 0 : img.height() - 2);
  const int jx = std::min(ix + 1, img.width() - 1), jy = std::min(iy + 1, img.height() - 1);
  const float fx = static_cast<float>(x - ix), fy = static_cast<float>(y - iy);
  const Color top = mix(img.at(ix, iy), img.at(jx, iy), fx);
  const Color bottom = mix(img.at(ix, jy), img.at(jx, jy), fx);
  return mix(top, bottom, fy);
}

}  // namespace

Homography::Homography(const Vec2 q[4]) {
  const double sx = q[0].x - q[1].x + q[2].x - q[3].x;
  const double sy = q[0].y - q[1].y + q[2].y - q[3].y;
  if (std::abs(sx) < 1e-9 && std::abs(sy) < 1e-9) {
    a = q[1].x - q[0].x, b = q[3].x - q[0].x, c = q[0].x;
    d = q[1].y - q[0].y, e = q[3].y - q[0].y, f = q[0].y;
    g = 0, h = 0;
  } else {
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
    const double den = dx1 * dy2 - dx2 * dy1;
    g = (sx * dy2 - dx2 * sy) / den;
    h = (dx1 * sy - sx * dy1) / den;
    a = q[1].x - q[0].x + g * q[1].x, b = q[3].x - q[0].x + h * q[3].x, c = q[0].x;
    d = q[1].y - q[0].y + g * q[1].y, e = q[3].y - q[0].y + h * q[3].y, f = q[0].y;
  }
}

Vec2 Homography::apply(double u, double v) const {
  const double w = g * u + h * v + 1;
  return {(a * u + b * v + c) / w, (d * u + e * v + f) / w};
}

void clipTo(Image& img, const Path& path) {
  const Coverage cov = rasterize(path, img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const bool in = x >= cov.x0 && y >= cov.y0 && x < cov.x0 + cov.w && y < cov.y0 + cov.h;
      img.at(x, y) = fade(img.at(x, y), in ? cov.at(x, y) : 0.0f);
    }
  }
}

void drawProjected(Image& dst, const Image& src, const Vec2 q[4], float opacity) {
  // The inverse of the homography maps each destination pixel back into src.
  const Homography hg(q);
  const double a = hg.a, b = hg.b, c = hg.c, d = hg.d, e = hg.e, f = hg.f, g = hg.g, h = hg.h;
  const double A = e - f * h, B = c * h - b, C = b * f - c * e;
  const double D = f * g - d, E = a - c * g, F = c * d - a * f;
  const double G = d * h - e * g, H = b * g - a * h, I = a * e - b * d;
  Path quad;
  quad.shape({q[0], q[1], q[2], q[3]});
  const Coverage cov = rasterize(quad, dst.width(), dst.height());
  const double W = src.width(), Hh = src.height();
  for (int y = cov.y0; y < cov.y0 + cov.h; ++y) {
    for (int x = cov.x0; x < cov.x0 + cov.w; ++x) {
      const float k = cov.at(x, y);
      if (k <= 0.0f) continue;
      Color acc;
      for (int s = 0; s < 4; ++s) {
        const double px = x + 0.25 + 0.5 * (s & 1), py = y + 0.25 + 0.5 * (s >> 1);
        const double w = G * px + H * py + I;
        const double u = (A * px + B * py + C) / w, v = (D * px + E * py + F) / w;
        const Color smp = sampleBilinear(src, u * W - 0.5, v * Hh - 0.5);
        acc.r += smp.r * 0.25f, acc.g += smp.g * 0.25f, acc.b += smp.b * 0.25f,
            acc.a += smp.a * 0.25f;
      }
      blendOver(dst.at(x, y), acc, k * opacity);
    }
  }
}

namespace {

void boxPass(std::vector<Color>& line, std::vector<Color>& tmp, int r) {
  const int n = static_cast<int>(line.size());
  const float inv = 1.0f / (2 * r + 1);
  Color sum;
  for (int i = -r; i <= r; ++i) {
    const Color& c = line[std::clamp(i, 0, n - 1)];
    sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
  }
  for (int i = 0; i < n; ++i) {
    tmp[i] = {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
    const Color& add = line[std::min(i + r + 1, n - 1)];
    const Color& sub = line[std::max(i - r, 0)];
    sum.r += add.r - sub.r, sum.g += add.g - sub.g, sum.b += add.b - sub.b, sum.a += add.a - sub.a;
  }
  line.swap(tmp);
}

}  // namespace

void blur(Image& img, int radius) {
  if (radius <= 0) return;
  const int r = std::max(1, radius / 2);
  std::vector<Color> line, tmp;
  line.resize(img.width());
  tmp.resize(img.width());
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) line[x] = img.at(x, y);
    for (int p = 0; p < 3; ++p) boxPass(line, tmp, r);
    for (int x = 0; x < img.width(); ++x) img.at(x, y) = line[x];
  }
  line.resize(img.height());
  tmp.resize(img.height());
  for (int x = 0; x < img.width(); ++x) {
    for (int y = 0; y < img.height(); ++y) line[y] = img.at(x, y);
    for (int p = 0; p < 3; ++p) boxPass(line, tmp, r);
    for (int y = 0; y < img.height(); ++y) img.at(x, y) = line[y];
  }
}

void dropShadow(Image& img, const Path& path, Color c, int radius, Vec2 offset) {
  const Box b = bounds(path);
  const double minx = b.x0, miny = b.y0, maxx = b.x1, maxy = b.y1;
  if (minx > maxx) return;
  const int margin = radius * 2 + 2;
  const int ox = static_cast<int>(std::floor(minx + offset.x)) - margin;
  const int oy = static_cast<int>(std::floor(miny + offset.y)) - margin;
  Image tmp(static_cast<int>(maxx - minx) + 2 * margin + 2,
            static_cast<int>(maxy - miny) + 2 * margin + 2);
  fill(tmp, path.transformed(Transform::translate(offset.x - ox, offset.y - oy)), c);
  blur(tmp, radius);
  draw(img, tmp, ox, oy);
}

// ---- Randomness and noise -------------------------------------------------------------

uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double Rng::uniform() {
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

float lattice(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h =
      seed ^ (static_cast<uint32_t>(x) * 0x27d4eb2dU) ^ (static_cast<uint32_t>(y) * 0x165667b1U);
  h = (h ^ (h >> 15)) * 0x85ebca6bU;
  h = (h ^ (h >> 13)) * 0xc2b2ae35U;
  h ^= h >> 16;
  return static_cast<float>(h) * (1.0f / 4294967296.0f);
}

}  // namespace

float valueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float tx = static_cast<float>(x - fx), ty = static_cast<float>(y - fy);
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(double x, double y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, y, seed + static_cast<uint32_t>(o) * 1013U) * amp;
    norm += amp;
    amp *= 0.5f;
    x *= 2.03;
    y *= 2.03;
  }
  return sum / norm;
}

// ---- Saving ---------------------------------------------------------------------------

namespace {

uint8_t toByte(float v) {
  return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

SDL_Surface* toSurface(const Image& img, bool alpha) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, img.width(), img.height(), alpha ? 32 : 24,
                                     alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  if (s == nullptr) return nullptr;
  const int bpp = alpha ? 4 : 3;
  for (int y = 0; y < img.height(); ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < img.width(); ++x) {
      const Color& c = img.at(x, y);
      // Opaque output composites onto black; transparent output is un-premultiplied.
      const float k = (alpha && c.a > 0.0f) ? 1.0f / c.a : 1.0f;
      uint8_t* p = row + static_cast<size_t>(x) * bpp;
      p[0] = toByte(c.r * k);
      p[1] = toByte(c.g * k);
      p[2] = toByte(c.b * k);
      if (alpha) p[3] = toByte(c.a);
    }
  }
  return s;
}

}  // namespace

namespace {

// The rows go in unfiltered and are deflated at zlib's best: the drawn pictures repeat
// whole runs of pixels, which their rows' filters would break up, so the file comes out a
// quarter smaller than with libpng's chosen filters, and the game decodes it in a third of
// the time (no row to unfilter, longer matches to copy). libpng reports errors by jumping
// back to where the writing started; the function holds no object with a destructor.
bool writeRows(png_structp png, png_infop info, FILE* out, const SDL_Surface* s) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < s->h; ++y)
    png_write_row(
        png, static_cast<png_const_bytep>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
  png_write_end(png, info);
  return true;
}

bool writePng(FILE* out, const SDL_Surface* s) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = info && writeRows(png, info, out, s);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return ok;
}

}  // namespace

bool savePng(const Image& img, const std::string& file) {
  SDL_Surface* s = toSurface(img, true);
  if (s == nullptr) return false;
  FILE* out = std::fopen(file.c_str(), "wb");
  bool ok = out != nullptr && writePng(out, s);
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  SDL_FreeSurface(s);
  return ok;
}

bool saveJpg(const Image& img, const std::string& file, int quality) {
  SDL_Surface* s = toSurface(img, false);
  if (s == nullptr) return false;
  const bool ok = IMG_SaveJPG(s, file.c_str(), quality) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace kavra::assetgen
