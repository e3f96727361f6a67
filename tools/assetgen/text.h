// Glyph masks from the DejaVu fonts through SDL2_ttf, placed by their inked bounds so that
// indices and captions sit exactly where the layout puts them, whatever the font metrics.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/raster.h"

typedef struct _TTF_Font TTF_Font;

namespace kavra::assetgen {

enum class Face { Sans, SansBold, SansCondensedBold, Serif, SerifBold, SerifCondensedBold };

// Coverage of a rendered text, cropped to its ink.
struct TextMask {
  int w = 0, h = 0;
  std::vector<float> a;
};

// Opens each face and size once; closes them all when destroyed.
class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();
  TextMask render(Face face, int px, const std::string& utf8);
  bool ok() const { return ok_; }

 private:
  TTF_Font* open(Face face, int px);
  std::map<std::pair<Face, int>, TTF_Font*> open_;
  bool ok_ = true;
};

// Two masks side by side, bottoms aligned, `gap` pixels apart (negative overlaps): the
// corner "10" must stay as narrow as the single-character ranks.
TextMask joinTight(const TextMask& a, const TextMask& b, int gap);

// Where (x, y) lies on the text's ink box.
enum class Anchor { TopLeft, Top, Centre, BottomCentre };

// Draws the mask in colour c; upsideDown turns it half a turn about its own centre.
void drawText(Image& img, const TextMask& m, double x, double y, Anchor anchor, Color c,
              bool upsideDown = false);

}  // namespace kavra::assetgen
