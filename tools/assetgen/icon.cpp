// The application icon. One drawing in a 512-unit square feeds both outputs, so the PNGs
// and the SVG cannot drift apart: a layer is a path with a flat or top-to-bottom graded
// fill, an optional outline, or a soft shadow. Small sizes get a plainer drawing.
#include "tools/assetgen/icon.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/assetgen/cards.h"

namespace kavra::assetgen {

namespace {

constexpr double kUnits = 512;

struct Layer {
  Path path;
  Color top, bottom;      // equal for a flat fill
  double shadowBlur = 0;  // a soft shadow of the path, blurred by this radius
  Color line{};
  double lineWidth = 0;
};

// How much a size can show. Below 48 pixels the gold rim and the shadows would only smear;
// at 16 and 24 three cards run together, so two larger ones stand for the hand.
enum class Detail { Full, Small, Tiny };

Detail detailFor(int size) {
  return size >= 48 ? Detail::Full : (size >= 32 ? Detail::Small : Detail::Tiny);
}

struct Fan {
  double w, h, y, pivotY, spread;  // card size and top, the pivot below, radians between cards
  double cornerSign, middleSign, lineWidth;
  std::vector<Suit> suits;  // from the bottom card to the top one
};

Fan fanFor(Detail d) {
  switch (d) {
    case Detail::Full:
      return {180, 252, 142, 600, 0.27, 66, 128, 6, {Suit::Hearts, Suit::Diamonds, Suit::Spades}};
    case Detail::Small:
      return {180, 252, 142, 600, 0.27, 96, 150, 14, {Suit::Hearts, Suit::Diamonds, Suit::Spades}};
    case Detail::Tiny:
      return {236, 316, 104, 620, 0.36, 136, 200, 22, {Suit::Hearts, Suit::Spades}};
  }
  return fanFor(Detail::Full);
}

// The cards of a hand, fanned about a point below the badge as a player holds them. Each
// card under another shows its sign in the corner left uncovered; the top one shows a
// large sign in its middle.
void addFan(std::vector<Layer>& layers, Detail detail) {
  const Fan f = fanFor(detail);
  const double x = (kUnits - f.w) / 2;
  const double first = -f.spread * (static_cast<double>(f.suits.size()) - 1) / 2;
  for (size_t i = 0; i < f.suits.size(); ++i) {
    const Suit suit = f.suits[i];
    const bool top = i + 1 == f.suits.size();
    const Transform t =
        Transform::rotateAbout(first + f.spread * static_cast<double>(i), kUnits / 2, f.pivotY);
    const Path card = Path().roundRect(x, f.y, f.w, f.h, 24).transformed(t);
    if (detail == Detail::Full) {
      layers.push_back({card.transformed(Transform::translate(4, 10)), rgb(0x000000, 0.40f),
                        rgb(0x000000, 0.40f), 12});
    }
    layers.push_back({card, rgb(0xFFFFFF), rgb(0xE6E0D2), 0, rgb(0x14231B, 0.85f), f.lineWidth});
    const Color ink = suit == Suit::Spades ? rgb(0x17191C) : rgb(0xD0142F);
    const Path sign = top ? suitPath(suit, x + f.w / 2, f.y + f.h * 0.48, f.middleSign)
                          : suitPath(suit, x + 10 + f.cornerSign * 0.62,
                                     f.y + 12 + f.cornerSign * 0.55, f.cornerSign);
    layers.push_back({sign.transformed(t), ink, ink});
  }
}

std::vector<Layer> drawing(Detail detail) {
  const bool full = detail == Detail::Full;
  std::vector<Layer> layers;
  const double inset = full ? 28 : 8, radius = full ? 96 : 72;
  const double side = kUnits - 2 * inset;
  const Path badge = Path().roundRect(inset, inset - (full ? 4 : 0), side, side, radius);
  if (full) {
    layers.push_back({badge.transformed(Transform::translate(0, 8)), rgb(0x000000, 0.45f),
                      rgb(0x000000, 0.45f), 10});
  }
  layers.push_back({badge, rgb(0x2F9E5A), rgb(0x0B4325)});
  if (full) {
    const Box b = bounds(badge);
    const double in = 16;
    layers.push_back(
        {Path().roundRectRing(b.x0 + in, b.y0 + in, side - 2 * in, side - 2 * in, radius - in, 7),
         rgb(0xE8C874, 0.9f), rgb(0xB8913E, 0.9f)});
  }
  addFan(layers, detail);
  return layers;
}

Image render(int size) {
  const double k = size / kUnits;
  const Transform t = Transform::scale(k, k);
  Image img(size, size);
  for (const Layer& l : drawing(detailFor(size))) {
    const Path p = l.path.transformed(t);
    if (l.shadowBlur > 0) {
      dropShadow(img, p, l.top, std::max(1, static_cast<int>(std::lround(l.shadowBlur * k))),
                 {0, 0});
      continue;
    }
    fillGraded(img, p, l.top, l.bottom);
    // Never thinner than a pixel, or the white cards melt into one another.
    if (l.lineWidth > 0) fill(img, outlineOf(p, std::max(1.0, l.lineWidth * k)), l.line);
  }
  return img;
}

// ---- SVG ------------------------------------------------------------------------------

std::string hexOf(Color c) {
  auto byte = [&c](float v) {
    const float straight = c.a > 0 ? v / c.a : 0;
    return static_cast<int>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

std::string paint(const char* what, Color c) {
  std::ostringstream s;
  s << what << "=\"" << hexOf(c) << "\"";
  if (c.a < 1.0f) s << " " << what << "-opacity=\"" << c.a << "\"";
  return s.str();
}

std::string pathData(const Path& p) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  for (const auto& contour : p.contours()) {
    for (size_t i = 0; i < contour.size(); ++i)
      s << (i == 0 ? "M" : "L") << contour[i].x << " " << contour[i].y << " ";
    s << "Z ";
  }
  std::string d = s.str();
  if (!d.empty()) d.pop_back();
  return d;
}

std::string svg() {
  std::ostringstream defs, body;
  int n = 0;
  for (const Layer& l : drawing(Detail::Full)) {
    const std::string id = std::to_string(++n);
    body << "  <path d=\"" << pathData(l.path) << "\"";
    if (l.shadowBlur > 0) {
      defs << "    <filter id=\"b" << id
           << "\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\"><feGaussianBlur "
              "stdDeviation=\""
           << l.shadowBlur << "\"/></filter>\n";
      body << " " << paint("fill", l.top) << " filter=\"url(#b" << id << ")\"/>\n";
      continue;
    }
    if (l.top.r == l.bottom.r && l.top.g == l.bottom.g && l.top.b == l.bottom.b &&
        l.top.a == l.bottom.a) {
      body << " " << paint("fill", l.top) << "/>\n";
    } else {
      defs << "    <linearGradient id=\"g" << id << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
           << "<stop offset=\"0\" stop-color=\"" << hexOf(l.top) << "\" stop-opacity=\"" << l.top.a
           << "\"/><stop offset=\"1\" stop-color=\"" << hexOf(l.bottom) << "\" stop-opacity=\""
           << l.bottom.a << "\"/></linearGradient>\n";
      body << " fill=\"url(#g" << id << ")\"/>\n";
    }
    if (l.lineWidth > 0) {
      body << "  <path d=\"" << pathData(l.path) << "\" fill=\"none\" " << paint("stroke", l.line)
           << " stroke-width=\"" << l.lineWidth << "\" stroke-linejoin=\"round\"/>\n";
    }
  }
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kUnits << "\" height=\"" << kUnits
      << "\" viewBox=\"0 0 " << kUnits << " " << kUnits << "\">\n"
      << "  <defs>\n"
      << defs.str() << "  </defs>\n"
      << body.str() << "</svg>\n";
  return out.str();
}

}  // namespace

bool writeIcons(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int size : kIconSizes) {
    const std::string sub =
        dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    fs::create_directories(sub, ec);
    if (!savePng(render(size), sub + "/" + name + ".png")) return false;
  }
  const std::string scalable = dir + "/hicolor/scalable/apps";
  fs::create_directories(scalable, ec);
  std::ofstream f(scalable + "/" + name + ".svg", std::ios::binary | std::ios::trunc);
  f << svg();
  return static_cast<bool>(f.flush());
}

}  // namespace kavra::assetgen
