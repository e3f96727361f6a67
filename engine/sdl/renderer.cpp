#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/clock.h"
#include "engine/display_node.h"
#include "engine/log.h"
#include "engine/sdl/raster.h"
#include "engine/sdl/screenshot.h"

namespace kavra::engine::sdl {

namespace {

// Enough for a full table (27 card faces, avatars, labels) and its animations, with room
// for the sizes a transition passes through.
constexpr std::size_t kCacheLimit = 400;

std::string f2(float v) {
  return std::to_string(std::lround(v * 100));
}
std::string color_key(Color c) {
  return f2(c.r) + "," + f2(c.g) + "," + f2(c.b) + "," + f2(c.a);
}
std::string source_key(const ImageSource& s) {
  return s.atlas + "|" + s.name;
}

struct Decomposed {
  float x, y, sx, sy, angle;
};
Decomposed decompose(const Affine& t) {
  float sx = std::sqrt(t.a * t.a + t.b * t.b);
  float det = t.a * t.d - t.b * t.c;
  float sy = sx > 0 ? det / sx : std::sqrt(t.c * t.c + t.d * t.d);
  float angle = std::atan2(t.b, t.a) * 180.0f / 3.14159265358979f;
  return {t.tx, t.ty, sx, sy, angle};
}

int sprite_frame_of(const Node& n) {
  if (n.frames <= 0) return 1;
  if (!n.play_start || n.duration_ms <= 0) return 1;
  auto f = static_cast<int>((now_ms() - *n.play_start) * n.frames / n.duration_ms) + 1;
  return std::clamp(f, 1, n.frames);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* r, float raster_scale) : r_(r), scale_(raster_scale) {
  SDL_RendererInfo info;
  if (r_ && SDL_GetRendererInfo(r_, &info) == 0)
    prerotate_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

void Renderer::set_raster_scale(float s) {
  if (std::fabs(s - scale_) < 1e-3f) return;
  scale_ = s;
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  cache_.clear();
  lru_.clear();
}

void Renderer::evict() {
  while (cache_.size() > kCacheLimit && !lru_.empty()) {
    auto it = cache_.find(lru_.back());
    if (it != cache_.end()) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      cache_.erase(it);
    }
    lru_.pop_back();
  }
}

SDL_Texture* Renderer::texture_for(const std::string& key,
                                   const std::function<SDL_Surface*()>& make, int* w, int* h) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    *w = it->second.w;
    *h = it->second.h;
    return it->second.tex;
  }
  SDL_Surface* s = make();
  Entry e;
  if (s) {
    e.tex = SDL_CreateTextureFromSurface(r_, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
  }
  lru_.push_front(key);
  e.lru = lru_.begin();
  cache_[key] = e;
  *w = e.w;
  *h = e.h;
  evict();
  return e.tex;
}

bool Renderer::draw() {
  bool moving = false;
  for (auto& c : stage_node().children) draw_node(*c, stage_node().alpha, &moving);
  return moving;
}

void Renderer::draw_node(const Node& n, float parent_alpha, bool* moving) {
  if (!n.visible || n.removed) return;
  float alpha = parent_alpha * n.alpha;
  if (n.kind == Kind::group) {
    for (auto& c : n.children) draw_node(*c, alpha, moving);
    return;
  }
  if (alpha <= 0.002f) return;
  Decomposed t = decompose(world_transform(n));
  float w = n.width() * std::fabs(t.sx), h = n.height() * std::fabs(t.sy);
  if (w < 0.5f || h < 0.5f) return;
  int pw = std::max(1, static_cast<int>(std::lround(w * scale_)));
  int ph = std::max(1, static_cast<int>(std::lround(h * scale_)));

  std::string key;
  std::function<SDL_Surface*()> make;
  bool tint = false;
  switch (n.kind) {
    case Kind::image:
    case Kind::sprite: {
      ImageSource src = n.kind == Kind::sprite
                            ? ImageSource::frame(n.sheet, std::to_string(sprite_frame_of(n)))
                            : n.fill_image.value_or(ImageSource{});
      if (n.kind == Kind::sprite && n.play_start && now_ms() - *n.play_start < n.duration_ms)
        *moving = true;
      key = "img|" + source_key(src) + "|" + std::to_string(pw) + "x" + std::to_string(ph);
      make = [src, pw, ph]() -> SDL_Surface* {
        SDL_Rect region;
        SDL_Surface* s = source_surface(src, &region);
        return s ? scaled_region(s, region, pw, ph) : nullptr;
      };
      break;
    }
    case Kind::text: {
      int px = std::max(1, static_cast<int>(std::lround(n.font_size * std::fabs(t.sy) * scale_)));
      key = "txt|" + std::to_string(px) + "|" + n.text;
      std::string text = n.text;
      make = [text, px] { return rasterise_text(text, px); };
      tint = true;
      break;
    }
    default: {
      ShapeDesc shape;
      shape.kind = n.kind;
      shape.w = pw;
      shape.h = ph;
      float k = scale_ * std::fabs(t.sx);
      shape.radius = n.radius * k;
      shape.fill = n.fill;
      shape.image = n.fill_image;
      shape.fill_scale_x = n.fill_scale_x;
      shape.fill_scale_y = n.fill_scale_y;
      shape.stroke = n.stroke;
      shape.stroke_width = n.stroke_width * k;
      for (auto& v : n.vertices)
        shape.vertices.push_back({v.x * k, v.y * std::fabs(t.sy) * scale_});
      key = "shp|" + std::to_string(static_cast<int>(n.kind)) + "|" + std::to_string(pw) + "x" +
            std::to_string(ph) + "|" + f2(shape.radius) + "|" +
            (shape.image ? source_key(*shape.image) : color_key(shape.fill)) + "|" +
            f2(shape.fill_scale_x) + "," + f2(shape.fill_scale_y) + "|" + color_key(shape.stroke) +
            "|" + f2(shape.stroke_width);
      if (n.kind == Kind::polygon)
        for (auto& v : shape.vertices) key += "|" + f2(v.x) + "," + f2(v.y);
      make = [shape] { return rasterise_shape(shape); };
      break;
    }
  }
  SDL_RendererFlip flip = static_cast<SDL_RendererFlip>((t.sx < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                        (t.sy < 0 ? SDL_FLIP_VERTICAL : 0));
  bool turned = std::fabs(t.angle) >= 0.01f;
  if (prerotate_ && turned && flip == SDL_FLIP_NONE && n.kind != Kind::text) {
    // Angles are kept to a tenth of a degree, so a card at rest reuses one picture.
    float angle = std::round(t.angle * 10.0f) / 10.0f;
    key += "|rot" + std::to_string(static_cast<int>(std::lround(angle * 10)));
    make = [make, angle]() -> SDL_Surface* {
      SDL_Surface* flat = make();
      SDL_Surface* rotated = rotated_copy(flat, angle);
      if (flat) SDL_FreeSurface(flat);
      return rotated;
    };
    int tw = 0, th = 0;
    SDL_Texture* tex = texture_for(key, make, &tw, &th);
    if (!tex) return;
    // The turned box is centred where the object's centre goes after the turn about its anchor.
    float rad = angle * 3.14159265358979f / 180.0f;
    float ox = (0.5f - n.anchor_x) * w, oy = (0.5f - n.anchor_y) * h;
    float cxw = t.x + ox * std::cos(rad) - oy * std::sin(rad);
    float cyw = t.y + ox * std::sin(rad) + oy * std::cos(rad);
    float dw = tw / scale_, dh = th / scale_;
    SDL_FRect dst{cxw - dw / 2, cyw - dh / 2, dw, dh};
    SDL_SetTextureBlendMode(
        tex, n.blend == BlendMode::multiply ? SDL_BLENDMODE_MUL : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255));
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
    return;
  }
  int tw = 0, th = 0;
  SDL_Texture* tex = texture_for(key, make, &tw, &th);
  if (!tex) return;

  // Texts take their size from the raster; everything else from its box.
  float dw = n.kind == Kind::text ? tw / scale_ : w;
  float dh = n.kind == Kind::text ? th / scale_ : h;
  float ax = n.anchor_x * dw, ay = n.anchor_y * dh;
  SDL_FRect dst{t.x - ax, t.y - ay, dw, dh};
  SDL_FPoint centre{ax, ay};
  SDL_SetTextureBlendMode(tex,
                          n.blend == BlendMode::multiply ? SDL_BLENDMODE_MUL : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255));
  if (tint) {
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(n.fill.r * 255),
                           static_cast<Uint8>(n.fill.g * 255), static_cast<Uint8>(n.fill.b * 255));
  }
  if (!turned && flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
  else
    SDL_RenderCopyExF(r_, tex, nullptr, &dst, t.angle, &centre, flip);
}

bool save_screenshot(const std::string& path) {
  if (!TTF_WasInit()) TTF_Init();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(kCanvasW), static_cast<int>(kCanvasH), 32, SDL_PIXELFORMAT_RGBA32);
  if (!target) return false;
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 255));
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(target);
  bool ok = false;
  if (sr) {
    {
      Renderer r(sr, 1.0f);
      r.draw();
      SDL_RenderPresent(sr);
    }
    SDL_DestroyRenderer(sr);
    ok = IMG_SavePNG(target, path.c_str()) == 0;
    if (!ok) llog("Не удалось сохранить снимок: ", path);
  }
  SDL_FreeSurface(target);
  return ok;
}

}  // namespace kavra::engine::sdl
