// What the layers of a portrait share: the head's geometry, and the canvas they draw on,
// which maps the 350 design grid onto the picture.
#pragma once

#include <vector>

#include "tools/assetgen/portrait_look.h"
#include "tools/assetgen/raster.h"

namespace kavra::assetgen::portraits {

// A point of the head's outline at angle a (0 at the top, clockwise), pushed out by `grow`;
// the lower half narrows towards the chin.
Vec2 headPoint(const Look& k, double a, double grow = 0);
std::vector<Vec2> headArc(const Look& k, double a0, double a1, double grow = 0, int steps = 48);
// A wavy or bumpy outline: an ellipse whose radius swells `bumps` times by `depth`.
std::vector<Vec2> bumpy(double cx, double cy, double rx, double ry, int bumps, double depth,
                        double a0 = 0, double a1 = 2 * kPi);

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
inline void fill(Canvas& cv, const Path& path, Color c) {
  assetgen::fill(cv.img, path.transformed(cv.t), c);
}
inline void fillOutlined(Canvas& cv, const Path& path, Color c, Color line, double width) {
  fill(cv, path, c);
  fill(cv, outlineOf(path, width), line);
}

// The hair behind the head, the locks that fall over the shoulders, the hair over the head,
// and a hat.
void drawHairBack(Canvas& img, const Look& k);
void drawHairLocks(Canvas& img, const Look& k);
void drawHairFront(Canvas& img, const Look& k);
void drawHat(Canvas& img, const Look& k);

}  // namespace kavra::assetgen::portraits
