// Software raster for the asset generator: premultiplied RGBA images, vector paths filled
// with exact horizontal and 5-fold vertical anti-aliasing, and a few compositing helpers.
// Everything is deterministic so a rebuild produces byte-identical assets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace kavra::assetgen {

inline constexpr double kPi = std::numbers::pi;

// Premultiplied colour in 0..1; compositing happens in sRGB space, as image editors do.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// From 0xRRGGBB and a straight alpha.
Color rgb(uint32_t hex, float alpha = 1.0f);
Color mix(Color a, Color b, float t);
Color fade(Color c, float opacity);
// Darkens (< 1) or lightens (> 1) keeping alpha; lightening saturates towards white.
Color shade(Color c, float factor);

inline void blendOver(Color& d, const Color& s, float cover) {
  const float ia = 1.0f - s.a * cover;
  d.r = s.r * cover + d.r * ia;
  d.g = s.g * cover + d.g * ia;
  d.b = s.b * cover + d.b * ia;
  d.a = s.a * cover + d.a * ia;
}

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double k) {
  return {a.x * k, a.y * k};
}

// Affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  static Transform translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotate(double radians);
  // Rotation by `radians` about the point (cx, cy).
  static Transform rotateAbout(double radians, double cx, double cy);
  // this after `first`.
  Transform after(const Transform& first) const;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = {});
  int width() const { return w_; }
  int height() const { return h_; }
  Color& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Color& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void clear(Color c);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Color> px_;
};

// A set of closed contours. Contours added as shapes wind positively and holes negatively,
// so the non-zero rule gives the union of the shapes minus their holes.
class Path {
 public:
  Path& shape(std::vector<Vec2> pts);
  Path& hole(std::vector<Vec2> pts);
  Path& rect(double x, double y, double w, double h);
  Path& roundRect(double x, double y, double w, double h, double r);
  Path& ellipse(double cx, double cy, double rx, double ry);
  Path& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
  Path& ring(double cx, double cy, double outer, double inner);
  Path& roundRectRing(double x, double y, double w, double h, double r, double width);
  // A straight stroke from a to b; round caps make chains of lines join smoothly.
  Path& line(Vec2 a, Vec2 b, double width, bool roundCaps = true);
  Path& polyline(const std::vector<Vec2>& pts, double width);
  Path& add(const Path& other, const Transform& t = {});
  Path transformed(const Transform& t) const;
  const std::vector<std::vector<Vec2>>& contours() const { return contours_; }
  bool empty() const { return contours_.empty(); }

 private:
  std::vector<std::vector<Vec2>> contours_;
};

// Point lists for building paths.
std::vector<Vec2> ellipsePoints(double cx, double cy, double rx, double ry, double a0 = 0,
                                double a1 = 2 * std::numbers::pi, int segments = 0);
void appendCubic(std::vector<Vec2>& out, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps = 16);
void appendQuad(std::vector<Vec2>& out, Vec2 p0, Vec2 p1, Vec2 p2, int steps = 12);
// Star with `points` tips, first tip pointing at `rotation` (0 = up).
std::vector<Vec2> starPoints(double cx, double cy, double outer, double inner, int points,
                             double rotation = 0);

// Coverage of a path, clipped to the image, inside its bounding box.
struct Coverage {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;
  float at(int x, int y) const { return a[static_cast<size_t>(y - y0) * w + (x - x0)]; }
};
Coverage rasterize(const Path& path, int width, int height);

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box bounds(const Path& path);
// The contours of a path traced with a pen of the given width.
Path outlineOf(const Path& path, double width);

void fill(Image& img, const Path& path, Color c);
// Fill, then a line of the given width along every contour.
void fillOutlined(Image& img, const Path& path, Color c, Color line, double width);
// Fill graded from light at the top of the shape to dark at its bottom.
void fillGraded(Image& img, const Path& path, Color top, Color bottom);

// Fills with a colour computed per pixel centre; the shader is inlined, not type-erased.
template <class Shader>
void fillShaded(Image& img, const Path& path, Shader&& shader) {
  const Coverage cov = rasterize(path, img.width(), img.height());
  for (int y = cov.y0; y < cov.y0 + cov.h; ++y) {
    for (int x = cov.x0; x < cov.x0 + cov.w; ++x) {
      const float k = cov.at(x, y);
      if (k > 0.0f) blendOver(img.at(x, y), shader(x + 0.5, y + 0.5), k);
    }
  }
}

// Runs row(y) for every y in [0, height) on all cores; rows must not share state.
template <class Row>
void parallelRows(int height, Row&& row) {
  const int n = static_cast<int>(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
  std::vector<std::thread> workers;
  for (int k = 0; k < n; ++k) {
    workers.emplace_back([&row, k, n, height] {
      for (int y = k; y < height; y += n) row(y);
    });
  }
  for (std::thread& w : workers) w.join();
}

// Linear gradient from c0 at p0 to c1 at p1, clamped.
struct LinearGradient {
  Vec2 p0, p1;
  Color c0, c1;
  Color operator()(double x, double y) const;
};
// Radial gradient from c0 at the centre to c1 at radius r, clamped.
struct RadialGradient {
  Vec2 centre;
  double r;
  Color c0, c1;
  Color operator()(double x, double y) const;
};

// Composites src over dst with its top-left at (dx, dy).
void draw(Image& dst, const Image& src, int dx, int dy, float opacity = 1.0f);
// Copies src into dst unblended (used to assemble atlas sheets).
void copyInto(Image& dst, const Image& src, int dx, int dy);
Image rotated180(const Image& src);
// Keeps only what lies inside the path, with anti-aliased edges.
void clipTo(Image& img, const Path& path);
// The projective map of the unit square onto a quad (corners TL, TR, BR, BL).
struct Homography {
  explicit Homography(const Vec2 q[4]);
  Vec2 apply(double u, double v) const;
  double a, b, c, d, e, f, g, h;
};
// Draws src mapped onto the quad q (images of src's corners TL, TR, BR, BL), bilinear.
void drawProjected(Image& dst, const Image& src, const Vec2 q[4], float opacity = 1.0f);
// Three box passes approximate a Gaussian of about `radius` pixels.
void blur(Image& img, int radius);
// A soft shadow of the path: filled with c, blurred, composited below what comes next.
void dropShadow(Image& img, const Path& path, Color c, int radius, Vec2 offset);

// Deterministic pseudo-random source: a fixed seed always gives the same stream.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next();
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t s_;
};

// Smooth value noise in [0, 1] and a few octaves of it.
float valueNoise(double x, double y, uint32_t seed);
float fbm(double x, double y, int octaves, uint32_t seed);

bool savePng(const Image& img, const std::string& file);
bool saveJpg(const Image& img, const std::string& file, int quality);

}  // namespace kavra::assetgen
