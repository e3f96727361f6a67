// Text rendering for the asset generator: SDL2_ttf blended glyphs turned into coverage
// masks and tinted onto the raster images.
#include "tools/assetgen/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace kavra::assetgen {

namespace {

// Turns UTF-8 text into cropped alpha masks and blends them onto images in a chosen colour.
// Fonts::render takes a font from the cache in Fonts::open, has SDL_ttf draw in white and keeps
// only the alpha, so one mask serves any colour; joinTight can merge two masks before drawText
// places the result. A failure yields an empty mask, which draws nothing, and clears ok_ for good,
// so check ok() after rendering. SDL_ttf must be initialised before the first render and stay so
// until the Fonts object is gone.
const char* faceFile(Face face) {
  switch (face) {
    case Face::Sans:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case Face::SansBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::SansCondensedBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
    case Face::Serif:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    case Face::SerifBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::SerifCondensedBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf";
  }
  return "";
}

// The condensed faces come from fonts-dejavu-extra; fall back to the core ones.
Face fallback(Face face) {
  if (face == Face::SansCondensedBold) return Face::SansBold;
  if (face == Face::SerifCondensedBold) return Face::SerifBold;
  return face;
}

}  // namespace

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* Fonts::open(Face face, int px) {
  const auto key = std::make_pair(face, px);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(faceFile(face), px);
  // A fallback font is stored under the face that was asked for, so the missing file is not tried
  // again. Two keys may then hold the same file, but as separate handles, each closed once.
  if (f == nullptr && fallback(face) != face) f = TTF_OpenFont(faceFile(fallback(face)), px);
  if (f == nullptr) {
    std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", faceFile(face), TTF_GetError());
    ok_ = false;
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  open_[key] = f;
  return f;
}

TextMask Fonts::render(Face face, int px, const std::string& utf8) {
  TextMask m;
  TTF_Font* f = open(face, px);
  // Empty text is a valid request, so it returns before SDL_ttf can report zero width as an error.
  if (f == nullptr || utf8.empty()) return m;
  SDL_Surface* raw = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (raw == nullptr) {
    ok_ = false;
    return m;
  }
  // RGBA32 fixes the byte order in memory on any host, which puts alpha at offset 3 of each pixel
  // for alphaAt.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (s == nullptr) {
    ok_ = false;
    return m;
  }
  // The bounds start inverted, so text without ink, such as a space, leaves x1 below x0 and gives
  // an empty mask without clearing ok_.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  auto alphaAt = [s](int x, int y) {
    return static_cast<const uint8_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch + x * 4 + 3];
  };
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (alphaAt(x, y) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 >= x0) {
    m.w = x1 - x0 + 1;
    m.h = y1 - y0 + 1;
    m.a.resize(static_cast<size_t>(m.w) * m.h);
    for (int y = 0; y < m.h; ++y) {
      for (int x = 0; x < m.w; ++x) {
        m.a[static_cast<size_t>(y) * m.w + x] = alphaAt(x0 + x, y0 + y) / 255.0f;
      }
    }
  }
  SDL_FreeSurface(s);
  return m;
}

TextMask joinTight(const TextMask& a, const TextMask& b, int gap) {
  TextMask m;
  // With widths 10 and 8 and a gap of -2 the result is 16 wide and b starts at column 8. The inner
  // maximum covers a strongly negative gap, where b is held at column 0 and the wider mask sets
  // the width.
  m.w = std::max(a.w + gap + b.w, std::max(a.w, b.w));
  m.h = std::max(a.h, b.h);
  m.a.assign(static_cast<size_t>(m.w) * m.h, 0.0f);
  auto put = [&m](const TextMask& s, int ox) {
    const int oy = m.h - s.h;
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        float& d = m.a[static_cast<size_t>(y + oy) * m.w + x + ox];
        // Overlapping columns add up, capped at full coverage.
        d = std::min(1.0f, d + s.a[static_cast<size_t>(y) * s.w + x]);
      }
    }
  };
  put(a, 0);
  put(b, std::max(0, a.w + gap));
  return m;
}

void drawText(Image& img, const TextMask& m, double x, double y, Anchor anchor, Color c,
              bool upsideDown) {
  double ox = x, oy = y;
  switch (anchor) {
    case Anchor::TopLeft:
      break;
    case Anchor::Top:
      ox -= m.w / 2.0;
      break;
    case Anchor::Centre:
      ox -= m.w / 2.0, oy -= m.h / 2.0;
      break;
    case Anchor::BottomCentre:
      ox -= m.w / 2.0, oy -= m.h;
      break;
  }
  // Rounding happens once, after anchoring, so glyph pixels stay on the grid: a mask 7 wide
  // centred on x = 100 starts at 96.5 and is drawn from 97.
  const int dx = static_cast<int>(std::lround(ox)), dy = static_cast<int>(std::lround(oy));
  for (int j = 0; j < m.h; ++j) {
    for (int i = 0; i < m.w; ++i) {
      // Only the sampling is reversed, so the anchored box stays where it was.
      const int si = upsideDown ? m.w - 1 - i : i, sj = upsideDown ? m.h - 1 - j : j;
      const float k = m.a[static_cast<size_t>(sj) * m.w + si];
      const int px = dx + i, py = dy + j;
      if (k <= 0.0f || px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
      blendOver(img.at(px, py), c, k);
    }
  }
}

}  // namespace kavra::assetgen
