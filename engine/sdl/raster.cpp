/*
 * Builds RGBA surfaces in memory from pictures, shape descriptions and strings, partly through
 * SDL's blits and partly pixel by pixel. Image scaling comes down to scale_into, which
 * scaled_region wraps and which scaled_part and image fills reach through it. Colours stay
 * unmultiplied by alpha until premultiply_alpha changes a surface in place, so the blits here
 * switch blending off to carry alpha over unchanged. Measuring and rasterising text both start
 * from runs_of, so they split a string between fonts in the same way.
 */
#include "engine/sdl/raster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/sdl/decoded_pictures.h"
#include "engine/sdl/fonts.h"

namespace kavra::engine::sdl {

namespace {

// Transparent: SDL clears the pixels of a surface it makes.
SDL_Surface* new_rgba(int w, int h) {
  // Sizes below 1 are raised to 1, so an empty text or a zero-sized box still yields a surface;
  // null is left to mean that SDL failed.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  return s;
}

// Adding 0.5 rounds to nearest, since the cast truncates: 0.5 becomes 128.
std::uint8_t to8(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Signed distance from a pixel centre to the edge of a rounded box centred at 0.
float rounded_box_distance(float px, float py, float hw, float hh, float r) {
  // Folding by fabs reduces the work to one quadrant. The box is shrunk by r on each side, and
  // subtracting r at the end grows it back with round corners. The result is negative inside, zero
  // on the edge and positive outside.
  float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The sign convention matches rounded_box_distance. The outline closes itself, j starting at the
// last vertex; with no vertices the loop never runs and every point counts as far outside.
float polygon_distance(float px, float py, const std::vector<Point>& v) {
  float d = 1e30f;
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    Point a = v[j], b = v[i];
    float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
    float len2 = ex * ex + ey * ey;
    // t is the nearest point's place along the edge, held to its ends; a repeated vertex gives a
    // zero-length edge, which is treated as a point.
    float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
    float dx = wx - ex * t, dy = wy - ey * t;
    d = std::min(d, dx * dx + dy * dy);
    // Even-odd rule: each edge crossed by a ray going right flips the answer. The first test also
    // keeps horizontal edges away from the division by b.y - a.y.
    if (((a.y > py) != (b.y > py)) && (px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x))
      inside = !inside;
  }
  // Squared distances were compared in the loop, so one root is enough.
  d = std::sqrt(d);
  return inside ? -d : d;
}

}  // namespace

bool scale_into(SDL_Surface* src, const SDL_Rect& region, SDL_Surface* out) {
  if (!src || !out) return false;
  SDL_Rect r = region;
  SDL_Rect dst{0, 0, out->w, out->h};
  if (r.w == dst.w && r.h == dst.h) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    return SDL_BlitSurface(src, &r, out, &dst) == 0;
  }
  // The linear stretch needs both surfaces in one 32-bit format; for others it fails, and the
  // scaled blit below converts the pixels instead.
  if (SDL_SoftStretchLinear(src, &r, out, &dst) == 0) return true;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  return SDL_BlitScaled(src, &r, out, &dst) == 0;
}

SDL_Surface* scaled_region(SDL_Surface* src, const SDL_Rect& region, int w, int h) {
  SDL_Surface* out = new_rgba(w, h);
  // The result is ignored, so a null source gives a transparent surface of the asked size, not
  // null.
  if (out) scale_into(src, region, out);
  return out;
}

SDL_Surface* scaled_part(SDL_Surface* src, const SDL_Rect& region, int w, int h,
                         const SDL_Rect& part) {
  if (part.x == 0 && part.y == 0 && part.w == w && part.h == h)
    return scaled_region(src, region, w, h);
  if (!src) return new_rgba(part.w, part.h);
  // At equal sizes pixels map one to one, so the part is just a shifted region: part.x 5 in a
  // region starting at 10 reads from 15.
  if (region.w == w && region.h == h)
    return scaled_region(src, {region.x + part.x, region.y + part.y, part.w, part.h}, part.w,
                         part.h);
  // Where real scaling is needed, the whole is scaled first and then cut, so the part's pixels
  // equal those of the full picture.
  SDL_Surface* whole = scaled_region(src, region, w, h);
  SDL_Surface* out = whole ? scaled_region(whole, part, part.w, part.h) : nullptr;
  if (whole) SDL_FreeSurface(whole);
  return out;
}

SDL_Surface* rasterise_shape(const ShapeDesc& shape) {
  int w = std::max(shape.w, 1), h = std::max(shape.h, 1);
  SDL_Surface* out = nullptr;
  if (shape.image) {
    // The image is stretched over the box, then scaled about the centre by the fill scale;
    // what overflows the shape is cropped.
    SDL_Rect region;
    int iw = std::max(1, static_cast<int>(std::lround(w * shape.fill_scale_x)));
    int ih = std::max(1, static_cast<int>(std::lround(h * shape.fill_scale_y)));
    SDL_Surface* src = source_surface(*shape.image, &region, iw, ih);
    SDL_Surface* img = src ? scaled_region(src, region, iw, ih) : nullptr;
    out = new_rgba(w, h);
    if (img && out) {
      SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_NONE);
      // With w 100 and a fill scale of 1.2, iw is 120 and dst.x is -10, so the blit clips 10
      // pixels on either side. A scale below 1 leaves a transparent margin.
      SDL_Rect dst{(w - iw) / 2, (h - ih) / 2, iw, ih};
      SDL_BlitSurface(img, nullptr, out, &dst);
    }
    if (img) SDL_FreeSurface(img);
  } else {
    out = new_rgba(w, h);
    if (out) {
      Uint32 c = SDL_MapRGBA(out->format, to8(shape.fill.r), to8(shape.fill.g), to8(shape.fill.b),
                             to8(shape.fill.a));
      SDL_FillRect(out, nullptr, c);
    }
  }
  if (!out) return nullptr;

  float hw = w / 2.0f, hh = h / 2.0f;
  // The radius may not exceed half the shorter side, or the shrunken box would turn negative. A
  // circle in a 100 x 60 box gets r 30 and so comes out as a capsule.
  float r = shape.kind == Kind::circle         ? std::min(hw, hh)
            : shape.kind == Kind::rounded_rect ? std::clamp(shape.radius, 0.0f, std::min(hw, hh))
                                               : 0.0f;
  float sw = shape.stroke_width;
  std::uint8_t sr = to8(shape.stroke.r), sg = to8(shape.stroke.g), sb = to8(shape.stroke.b);
  float sa = std::clamp(shape.stroke.a, 0.0f, 1.0f);
  SDL_LockSurface(out);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
    float py = y + 0.5f - hh;
    for (int x = 0; x < w; ++x) {
      float px = x + 0.5f - hw;
      float d = shape.kind == Kind::polygon ? polygon_distance(px, py, shape.vertices)
                                            : rounded_box_distance(px, py, hw, hh, r);
      // Coverage falls from 1 to 0 across one pixel around the edge: d of -0.5 gives 1, 0 gives
      // 0.5 and 0.5 gives 0.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      std::uint8_t* p = row + 4 * x;
      if (sw > 0) {
        // The outline lies inside the edge, so it never leaves the object's box.
        float band = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(d + sw + 0.5f, 0.0f, 1.0f);
        // With sw 3 the band is full from d -0.5 to -2.5 and fades out by -3.5.
        float a = band * sa;
        p[0] = static_cast<std::uint8_t>(p[0] + (sr - p[0]) * a);
        p[1] = static_cast<std::uint8_t>(p[1] + (sg - p[1]) * a);
        p[2] = static_cast<std::uint8_t>(p[2] + (sb - p[2]) * a);
        float base = p[3] / 255.0f;
        // The outline's alpha is laid over the fill's, so an outline shows even on a transparent
        // fill.
        p[3] = to8((base + (1 - base) * a) * cover);
      } else {
        p[3] = static_cast<std::uint8_t>(p[3] * cover);
      }
    }
  }
  SDL_UnlockSurface(out);
  return out;
}

void premultiply_alpha(SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    // Adding 127 rounds the division to nearest. Alpha itself is kept, so a second call on the
    // same surface would darken the colours again.
    for (int x = 0; x < s->w; ++x, p += 4)
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255);
  }
  SDL_UnlockSurface(s);
}

SDL_Surface* rotated_copy(SDL_Surface* src, float degrees) {
  if (!src) return nullptr;
  float rad = degrees * 3.14159265358979f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  int w = src->w, h = src->h;
  // The turned corners set the box: 100 x 60 at 30 degrees needs 116.6 x 101.96, so 117 x 102.
  int rw = static_cast<int>(std::ceil(std::fabs(w * cs) + std::fabs(h * sn)));
  int rh = static_cast<int>(std::ceil(std::fabs(w * sn) + std::fabs(h * cs)));
  SDL_Surface* out = new_rgba(rw, rh);
  if (!out) return nullptr;
  SDL_LockSurface(src);
  SDL_LockSurface(out);
  const auto* sp = static_cast<const std::uint8_t*>(src->pixels);
  float scx = w / 2.0f, scy = h / 2.0f, dcx = rw / 2.0f, dcy = rh / 2.0f;
  // Reads four bytes per pixel with alpha last, so the source must have the layout new_rgba makes.
  // Outside the source everything is zero, which softens the turned edges.
  auto texel = [&](int x, int y, int c) -> float {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return sp[y * src->pitch + 4 * x + c];
  };
  for (int y = 0; y < rh; ++y) {
    auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
    for (int x = 0; x < rw; ++x) {
      // Inverse rotation of the pixel centre into the source.
      float dx = x + 0.5f - dcx, dy = y + 0.5f - dcy;
      float sx = cs * dx + sn * dy + scx - 0.5f, sy = -sn * dx + cs * dy + scy - 0.5f;
      int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      // An index of -1 is let through because its right or lower neighbour is still a real texel.
      if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) continue;
      float fx = sx - x0, fy = sy - y0;
      float wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
      // Colours are weighted by alpha so that transparent texels lend no colour to edges.
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        float ta = texel(xs[k], ys[k], 3) * wts[k];
        a += ta;
        r += texel(xs[k], ys[k], 0) * ta;
        g += texel(xs[k], ys[k], 1) * ta;
        b += texel(xs[k], ys[k], 2) * ta;
      }
      if (a <= 0.0f) continue;
      std::uint8_t* p = row + 4 * x;
      // Dividing by the summed alpha undoes the weighting: an opaque red of 200 half mixed with a
      // transparent texel stays 200, while alpha drops to 127.
      p[0] = static_cast<std::uint8_t>(std::clamp(r / a, 0.0f, 255.0f));
      p[1] = static_cast<std::uint8_t>(std::clamp(g / a, 0.0f, 255.0f));
      p[2] = static_cast<std::uint8_t>(std::clamp(b / a, 0.0f, 255.0f));
      p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
    }
  }
  SDL_UnlockSurface(out);
  SDL_UnlockSurface(src);
  return out;
}

namespace {

// Splits a text into runs of one font each, the first font of the chain that has the glyph.
std::vector<std::pair<std::size_t, std::string>> runs_of(const std::string& utf8, int px) {
  // Each run pairs an index into the font chain with its bytes, in text order.
  std::vector<std::pair<std::size_t, std::string>> runs;
  auto& chain = font_chain();
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = utf8[i];
    // The lead byte's top bits give the length; a stray byte counts as one, so the loop always
    // moves on.
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 1;
    // A sequence cut off at the end of the string is shortened to the bytes left, so nothing past
    // the end is read.
    len = std::min(len, utf8.size() - i);
    char32_t cp = c;
    // The code point only picks the font. Bytes D0 96 give 0x10 << 6 | 0x16, which is 0x416.
    if (len == 2) cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
    if (len == 3) cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
    if (len == 4)
      cp = ((c & 0x07) << 18) | ((utf8[i + 1] & 0x3F) << 12) | ((utf8[i + 2] & 0x3F) << 6) |
           (utf8[i + 3] & 0x3F);
    // The first font stands in when none in the chain has the glyph.
    std::size_t font = 0;
    for (std::size_t f = 0; f < chain.size(); ++f) {
      TTF_Font* tf = open_font(f, px);
      if (tf && TTF_GlyphIsProvided32(tf, static_cast<Uint32>(cp))) {
        font = f;
        break;
      }
    }
    if (cp == ' ' && !runs.empty()) font = runs.back().first;  // spaces join the run before
    if (runs.empty() || runs.back().first != font) runs.push_back({font, {}});
    runs.back().second.append(utf8, i, len);
    i += len;
  }
  return runs;
}

}  // namespace

Point measure_text_px(const std::string& utf8, int px) {
  int total = 0, height = 0;
  for (auto& [f, run] : runs_of(utf8, px)) {
    TTF_Font* tf = open_font(f, px);
    if (!tf) continue;
    int w = 0, h = 0;
    TTF_SizeUTF8(tf, run.c_str(), &w, &h);
    total += w;
    height = std::max(height, TTF_FontHeight(tf));
  }
  // Empty text, or no font that opens, still gets a line height.
  if (height == 0) height = px;
  return {static_cast<float>(total), static_cast<float>(height)};
}

SDL_Surface* rasterise_text(const std::string& utf8, int px) {
  auto runs = runs_of(utf8, px);
  int ascent = 0, descent = 0, width = 0;
  // Rendered runs wait here with their ascents, since the total width and the common baseline are
  // known only after the last one.
  std::vector<std::pair<SDL_Surface*, int>> parts;
  for (auto& [f, run] : runs) {
    TTF_Font* tf = open_font(f, px);
    if (!tf || run.empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(tf, run.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    ascent = std::max(ascent, TTF_FontAscent(tf));
    // SDL_ttf reports descent as a negative number, hence the sign change.
    descent = std::max(descent, -TTF_FontDescent(tf));
    parts.push_back({s, TTF_FontAscent(tf)});
    width += s->w;
  }
  SDL_Surface* out = new_rgba(width, std::max(ascent + descent, 1));
  int x = 0;
  for (auto& [s, asc] : parts) {
    if (out) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      // Lines up the baselines: with ascents of 20 and 16 the second run starts 4 pixels down.
      SDL_Rect dst{x, ascent - asc, s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    x += s->w;
    // Each run is freed even when the output surface could not be made.
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace kavra::engine::sdl
