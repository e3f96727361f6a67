#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/display_node.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/sdl/raster.h"
#include "engine/sdl/screenshot.h"

namespace kavra::engine::sdl {

namespace {

// Enough for a full table (27 card faces, avatars, labels) and its animations, with room
// for the sizes a transition passes through. What this frame draws always stays, however
// large the window; of the rest, what weighs more than a few seats' pictures is made again
// cheaply from the decoded pictures, which are kept.
constexpr std::size_t kCacheLimit = 400;
constexpr std::size_t kCacheBeyondFrameBytes = 2u << 20;
// Evicted textures leave holes in the heap; once this much has gone, free pages go back.
constexpr std::size_t kTrimAfterBytes = 4u << 20;
// Flat pictures kept for turning: the cards in flight at once.
constexpr std::size_t kFlatLimit = 8;

// The parts of a picture's key, appended in place.
void put(std::string& key, long v) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  key.append(digits, end);
}
// Numbers to a hundredth, joined by commas.
void put_f2(std::string& key, std::initializer_list<float> values) {
  const char* sep = "";
  for (float v : values) {
    key += sep;
    put(key, std::lround(v * 100));
    sep = ",";
  }
}
void put_size(std::string& key, int w, int h) {
  put(key, w);
  key += 'x';
  put(key, h);
}
void put_color(std::string& key, Color c) {
  put_f2(key, {c.r, c.g, c.b, c.a});
}
void put_source(std::string& key, const ImageSource& s) {
  key += s.atlas;
  key += '|';
  key += s.name;
}

// Whether every pixel of a 32-bit surface has full alpha; looked at once, when its texture
// is made, and most pictures with a transparent corner answer at their first pixel.
bool fully_opaque(SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4) return false;
  Uint32 a = s->format->Amask;
  if (a == 0) return true;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & a) != a) return false;
  }
  return true;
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

// What the output shows of a picture drawn unturned at pw x ph, in its pixels: the whole,
// or of a picture under the whole canvas that reaches past the output (the backdrop in a
// window of about the canvas's shape) the part inside the output, which is all its texture
// needs to hold.
SDL_Rect shown_part(const View& view, const Node& n, const Decomposed& t, int pw, int ph) {
  const float scale = view.scale;
  float px = view.ox + t.x * scale, py = view.oy + t.y * scale;
  SDL_Rect whole{static_cast<int>(std::round(px - n.anchor_x * pw)),
                 static_cast<int>(std::round(py - n.anchor_y * ph)), pw, ph};
  SDL_Rect output{0, 0, view.w, view.h}, shown;
  bool under_canvas = whole.x <= view.ox + 1 && whole.y <= view.oy + 1 &&
                      whole.x + pw >= view.ox + kCanvasW * scale - 1 &&
                      whole.y + ph >= view.oy + kCanvasH * scale - 1;
  if (!under_canvas || !SDL_IntersectRect(&whole, &output, &shown)) return {0, 0, pw, ph};
  return {shown.x - whole.x, shown.y - whole.y, shown.w, shown.h};
}

// A sprite's frame at the clock time `now`.
int sprite_frame_of(const Node& n, std::int64_t now) {
  if (n.frames <= 0) return 1;
  if (!n.play_start || n.duration_ms <= 0) return 1;
  std::int64_t at = n.paused_at.value_or(now);
  auto f = static_cast<int>((at - *n.play_start) * n.frames / n.duration_ms) + 1;
  return std::clamp(f, 1, n.frames);
}

// The clock time at which a playing sprite shows its next frame; none on its last, and
// none while it is paused.
std::optional<std::int64_t> next_sprite_frame_of(const Node& n, std::int64_t now) {
  if (n.kind != Kind::sprite || !n.play_start || n.paused_at || n.frames <= 0 || n.duration_ms <= 0)
    return {};
  std::int64_t elapsed = std::max<std::int64_t>(now - *n.play_start, 0);
  std::int64_t shown = elapsed * n.frames / n.duration_ms;  // frames passed
  if (shown + 1 >= n.frames) return {};
  return *n.play_start + ((shown + 1) * n.duration_ms + n.frames - 1) / n.frames;
}

}  // namespace

View View::fit(int w, int h) {
  View v;
  v.w = std::max(w, 1);
  v.h = std::max(h, 1);
  v.scale = std::max(0.05f, std::min(v.w / kCanvasW, v.h / kCanvasH));
  v.ox = (v.w - kCanvasW * v.scale) / 2;
  v.oy = (v.h - kCanvasH * v.scale) / 2;
  return v;
}

Point View::to_canvas(float px, float py) const {
  return {(px - ox) / scale, (py - oy) / scale};
}

Renderer::Renderer(SDL_Renderer* r, View view, bool waits_for_pictures)
    : r_(r), view_(view), waits_(waits_for_pictures) {
  set_sheet_scale(view.scale);
  SDL_RendererInfo info;
  if (r_ && SDL_GetRendererInfo(r_, &info) == 0)
    prerotate_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
  drop_cache();
}

SDL_Surface* Renderer::flat_surface(const std::string& key,
                                    const std::function<SDL_Surface*()>& make) {
  for (auto it = flats_.begin(); it != flats_.end(); ++it)
    if (it->first == key) {
      flats_.splice(flats_.begin(), flats_, it);
      return it->second;
    }
  flats_.emplace_front(key, make());
  while (flats_.size() > kFlatLimit) {
    if (flats_.back().second) SDL_FreeSurface(flats_.back().second);
    flats_.pop_back();
  }
  return flats_.front().second;
}

void Renderer::drop_cache() {
  for (auto& [k, surface] : flats_)
    if (surface) SDL_FreeSurface(surface);
  flats_.clear();
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  cache_.clear();
  draws_.clear();
  last_draws_.clear();
  lru_.clear();
  passing_.clear();
  cache_bytes_ = 0;
}

void Renderer::set_view(View v) {
  bool rescaled = std::fabs(v.scale - view_.scale) >= 1e-3f;
  view_ = v;
  set_sheet_scale(v.scale);
  drawn_once_ = false;
  if (rescaled) drop_cache();
}

void Renderer::forget(Cache::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  std::size_t bytes = static_cast<std::size_t>(it->second.w) * it->second.h * 4;
  cache_bytes_ -= bytes;
  evicted_bytes_ += bytes;
  lru_.erase(it->second.lru);
  cache_.erase(it);
}

void Renderer::evict() {
  std::erase_if(passing_, [this](const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return true;
    if (it->second.used == frame_) return false;
    forget(it);
    return true;
  });
  // Never what this frame drew: it is at the front of the list.
  while ((cache_bytes_ > frame_bytes_ + kCacheBeyondFrameBytes || cache_.size() > kCacheLimit) &&
         !lru_.empty()) {
    auto it = cache_.find(lru_.back());
    if (it == cache_.end()) {
      lru_.pop_back();
      continue;
    }
    if (it->second.used == frame_) break;
    forget(it);
  }
  if (evicted_bytes_ >= kTrimAfterBytes) {
    malloc_trim(0);
    evicted_bytes_ = 0;
  }
}

Renderer::Cache::iterator Renderer::make_texture(const std::string& key,
                                                 const std::function<SDL_Surface*()>& make,
                                                 bool passing) {
  SDL_Surface* s = make();
  Entry e;
  if (s) {
    e.tex = SDL_CreateTextureFromSurface(r_, s);
    e.w = s->w;
    e.h = s->h;
    e.opaque = fully_opaque(s);
    SDL_FreeSurface(s);
  }
  e.used = frame_;
  frame_bytes_ += static_cast<std::size_t>(e.w) * e.h * 4;
  if (passing) passing_.push_back(key);
  lru_.push_front(key);
  e.lru = lru_.begin();
  cache_bytes_ += static_cast<std::size_t>(e.w) * e.h * 4;
  return cache_.insert_or_assign(key, e).first;
}

bool Renderer::Draw::same_look(const Draw& o) const {
  return key == o.key && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
         dst.h == o.dst.h && angle == o.angle && flip == o.flip && alpha == o.alpha &&
         blend == o.blend && tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b &&
         extends == o.extends;
}

Frame Renderer::draw(bool keeps_pixels, std::optional<std::int64_t> shows) {
  ++frame_;
  frame_bytes_ = 0;
  shows_ = shows.value_or(now_ms());
  Frame f;
  draws_.clear();
  for (auto& c : stage_node().children) collect(*c, stage_node().alpha, &f);
  f.rects = damage(keeps_pixels, &f);
  for (const SDL_Rect& rect : f.rects) {
    SDL_RenderSetClipRect(r_, &rect);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderFillRect(r_, &rect);
    for (const Draw& d : draws_)
      if (SDL_HasIntersection(&d.bounds, &rect)) paint(d);
  }
  SDL_RenderSetClipRect(r_, nullptr);
  std::swap(draws_, last_draws_);
  drawn_once_ = true;
  evict();
  release_idle_sources();
  return f;
}

// The rectangles to draw again: the old and the new place of every object that looks
// different, appeared, went, or rose in paint order; merged where they touch, and the
// whole output when that is most of it anyway.
std::vector<SDL_Rect> Renderer::damage(bool keeps_pixels, Frame* f) {
  SDL_Rect all{0, 0, view_.w, view_.h};
  if (!keeps_pixels || !drawn_once_) return {all};
  // Each object's draw in the last frame: mostly at its own place in the order, so the
  // objects are looked up by a table only once the orders part.
  std::unordered_map<const Node*, std::size_t> before;
  auto last_of = [&](std::size_t i, const Node* node) -> std::optional<std::size_t> {
    if (before.empty() && i < last_draws_.size() && last_draws_[i].node == node) return i;
    if (before.empty())
      for (std::size_t j = 0; j < last_draws_.size(); ++j) before[last_draws_[j].node] = j;
    auto it = before.find(node);
    if (it == before.end()) return std::nullopt;
    return it->second;
  };
  std::vector<bool> matched(last_draws_.size(), false);
  std::vector<SDL_Rect> rects;
  std::size_t highest = 0;
  bool any = false;
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    const Draw& d = draws_[i];
    std::optional<std::size_t> last = last_of(i, d.node);
    if (!last) {
      rects.push_back(d.bounds);
      continue;
    }
    const Draw& p = last_draws_[*last];
    matched[*last] = true;
    bool rose = any && p.order < highest;
    if (!d.same_look(p) || rose) {
      rects.push_back(d.bounds);
      rects.push_back(p.bounds);
      bool moved = d.dst.x != p.dst.x || d.dst.y != p.dst.y || d.angle != p.angle;
      if (trace_moves_ && moved && d.key && d.key->rfind("txt|", 0) != 0)
        f->moved.push_back(*d.key);
    }
    highest = std::max(highest, p.order);
    any = true;
  }
  for (std::size_t i = 0; i < last_draws_.size(); ++i)
    if (!matched[i]) rects.push_back(last_draws_[i].bounds);

  std::vector<SDL_Rect> merged;
  for (SDL_Rect r : rects) {
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &all, &clipped)) continue;
    merged.push_back(clipped);
  }
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < merged.size() && !again; ++i)
      for (std::size_t j = i + 1; j < merged.size() && !again; ++j) {
        SDL_Rect grown{merged[i].x - 8, merged[i].y - 8, merged[i].w + 16, merged[i].h + 16};
        if (!SDL_HasIntersection(&grown, &merged[j])) continue;
        SDL_UnionRect(&merged[i], &merged[j], &merged[i]);
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
        again = true;
      }
  }
  long long area = 0;
  for (auto& r : merged) area += static_cast<long long>(r.w) * r.h;
  if (merged.size() > 16 || 2 * area > static_cast<long long>(all.w) * all.h) return {all};
  return merged;
}

void Renderer::collect(const Node& n, float parent_alpha, Frame* f) {
  if (!n.visible || n.removed) return;
  float alpha = parent_alpha * n.alpha;
  if (n.kind == Kind::group) {
    for (auto& c : n.children) collect(*c, alpha, f);
    return;
  }
  if (alpha <= 0.002f) return;
  add_draw(n, alpha, f);
}

void Renderer::add_draw(const Node& n, float alpha, Frame* f) {
  const float scale = view_.scale;
  Decomposed t = decompose(world_transform(n));
  float w = n.width() * std::fabs(t.sx), h = n.height() * std::fabs(t.sy);
  if (w < 0.5f || h < 0.5f) return;
  int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
  int ph = std::max(1, static_cast<int>(std::lround(h * scale)));

  Draw d;
  d.node = &n;
  d.order = draws_.size();
  d.alpha = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255);
  d.blend = n.blend == BlendMode::multiply ? SDL_BLENDMODE_MUL : SDL_BLENDMODE_BLEND;
  d.flip = static_cast<SDL_RendererFlip>((t.sx < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                         (t.sy < 0 ? SDL_FLIP_VERTICAL : 0));
  bool turned = std::fabs(t.angle) >= 0.01f;
  float px = view_.ox + t.x * scale, py = view_.oy + t.y * scale;
  bool prerotated = prerotate_ && turned && d.flip == SDL_FLIP_NONE && n.kind != Kind::text;
  // Angles are kept to a tenth of a degree, so a card at rest reuses one picture.
  float angle = std::round(t.angle * 10.0f) / 10.0f;
  const int frame = n.kind == Kind::sprite ? sprite_frame_of(n, shows_) : 0;
  if (n.kind == Kind::sprite)
    if (auto next = next_sprite_frame_of(n, shows_))
      f->next_sprite_frame = std::min(f->next_sprite_frame.value_or(*next), *next);
  const float k = scale * std::fabs(t.sx);  // a shape's sizes, canvas to pixels
  // A vertex's height in pixels, multiplied in the order the shape is rasterised with.
  auto vertex_y = [&](const Point& v) { return v.y * std::fabs(t.sy) * scale; };
  const int text_px =
      std::max(1, static_cast<int>(std::lround(n.font_size * std::fabs(t.sy) * scale)));
  SDL_Rect part{0, 0, pw, ph};  // what the texture holds of the picture drawn
  if (n.kind == Kind::image && !turned && t.sx > 0 && t.sy > 0)
    part = shown_part(view_, n, t, pw, ph);
  const bool whole = part.x == 0 && part.y == 0 && part.w == pw && part.h == ph;

  // The picture's key, written into one buffer: a frame at rest makes no strings, and only
  // a picture not cached yet gets its maker.
  std::string& key = key_;
  key.clear();
  switch (n.kind) {
    case Kind::image:
    case Kind::sprite:
      key += "img|";
      if (n.kind == Kind::sprite) {
        key += n.sheet;
        key += '|';
        put(key, frame);
      } else if (n.fill_image) {
        put_source(key, *n.fill_image);
      } else {
        key += '|';
      }
      key += '|';
      put_size(key, pw, ph);
      if (!whole) {
        key += "|part";
        put(key, part.x);
        key += ',';
        put(key, part.y);
        key += ',';
        put_size(key, part.w, part.h);
      }
      break;
    case Kind::text:
      key += "txt|";
      put(key, text_px);
      key += '|';
      key += n.text;
      d.tint = {static_cast<Uint8>(n.fill.r * 255), static_cast<Uint8>(n.fill.g * 255),
                static_cast<Uint8>(n.fill.b * 255), 255};
      break;
    default:
      key += "shp|";
      put(key, static_cast<int>(n.kind));
      key += '|';
      put_size(key, pw, ph);
      key += '|';
      put_f2(key, {n.radius * k});
      key += '|';
      if (n.fill_image)
        put_source(key, *n.fill_image);
      else
        put_color(key, n.fill);
      key += '|';
      put_f2(key, {n.fill_scale_x, n.fill_scale_y});
      key += '|';
      put_color(key, n.stroke);
      key += '|';
      put_f2(key, {n.stroke_width * k});
      if (n.kind == Kind::polygon)
        for (auto& v : n.vertices) {
          key += '|';
          put_f2(key, {v.x * k, vertex_y(v)});
        }
      break;
  }
  const std::size_t flat_length = key.size();
  if (prerotated) {
    key += "|rot";
    put(key, static_cast<int>(std::lround(angle * 10)));
  }
  if (n.blend == BlendMode::multiply) key += "|pm";

  // An object mostly draws the picture it drew in the last frame, in the same place among
  // the frame's objects: that entry is looked at first, and the key is not hashed.
  Cache::value_type* found = nullptr;
  if (const std::size_t i = draws_.size(); i < last_draws_.size() && last_draws_[i].node == &n &&
                                           last_draws_[i].entry &&
                                           last_draws_[i].entry->first == key)
    found = last_draws_[i].entry;
  else if (auto it = cache_.find(key); it != cache_.end())
    found = &*it;
  if (!found) {
    std::function<SDL_Surface*()> make;
    std::optional<SourceSize> picture;  // what the raster is made from
    switch (n.kind) {
      case Kind::image:
      case Kind::sprite: {
        ImageSource src = n.kind == Kind::sprite
                              ? ImageSource::frame(n.sheet, std::to_string(frame))
                              : n.fill_image.value_or(ImageSource{});
        picture = SourceSize{src, pw, ph};
        make = [src, pw, ph, part, whole]() -> SDL_Surface* {
          SDL_Rect region;
          SDL_Surface* s = source_surface(src, &region, pw, ph);
          SDL_Surface* out = nullptr;
          if (s && whole && region.x == 0 && region.y == 0 && region.w == pw && region.h == ph &&
              s->w == pw && s->h == ph) {
            // Decoded at the size it is drawn (a picture under the whole canvas): the texture
            // is made from the kept picture itself, not from a copy of it.
            ++s->refcount;
            out = s;
          } else if (s) {
            out = scaled_part(s, region, pw, ph, part);
          }
          source_used(src);
          return out;
        };
        break;
      }
      case Kind::text: {
        std::string text = n.text;
        make = [text, px = text_px] { return rasterise_text(text, px); };
        break;
      }
      default: {
        ShapeDesc shape;
        shape.kind = n.kind;
        shape.w = pw;
        shape.h = ph;
        shape.radius = n.radius * k;
        shape.fill = n.fill;
        shape.image = n.fill_image;
        shape.fill_scale_x = n.fill_scale_x;
        shape.fill_scale_y = n.fill_scale_y;
        shape.stroke = n.stroke;
        shape.stroke_width = n.stroke_width * k;
        for (auto& v : n.vertices) shape.vertices.push_back({v.x * k, vertex_y(v)});
        if (shape.image)
          picture = SourceSize{*shape.image,
                               std::max(1, static_cast<int>(std::lround(pw * shape.fill_scale_x))),
                               std::max(1, static_cast<int>(std::lround(ph * shape.fill_scale_y)))};
        make = [shape] {
          SDL_Surface* out = rasterise_shape(shape);
          if (shape.image) source_used(*shape.image);
          return out;
        };
        break;
      }
    }
    if (prerotated) {
      // A card turning in flight needs a new angle every frame, but its flat picture once.
      make = [this, make, flat_key = key.substr(0, flat_length), angle]() -> SDL_Surface* {
        return rotated_copy(flat_surface(flat_key, make), angle);
      };
    }
    if (n.blend == BlendMode::multiply) {
      // Multiplying adds the colour of a texel in proportion to its alpha, so the colour must
      // be premultiplied: a transparent texel's left-over colour would brighten the table.
      make = [make]() -> SDL_Surface* {
        SDL_Surface* s = make();
        premultiply_alpha(s);
        return s;
      };
    }
    if (picture && !waits_ && !source_ready(picture->source, picture->w, picture->h)) return;
    found = &*make_texture(key, make, n.kind == Kind::sprite || prerotated);
  } else if (found->second.used != frame_) {
    lru_.splice(lru_.begin(), lru_, found->second.lru);
    found->second.used = frame_;
    frame_bytes_ += static_cast<std::size_t>(found->second.w) * found->second.h * 4;
  }
  d.entry = found;
  d.key = &found->first;
  d.tex = found->second.tex;
  d.tw = found->second.w;
  d.th = found->second.h;
  d.opaque = found->second.opaque;
  if (!d.tex) return;
  if (prerotated) {
    // The turned box is centred where the object's centre goes after the turn about its anchor.
    float rad = angle * 3.14159265358979f / 180.0f;
    float ox = (0.5f - n.anchor_x) * w * scale, oy = (0.5f - n.anchor_y) * h * scale;
    float cx = px + ox * std::cos(rad) - oy * std::sin(rad);
    float cy = py + ox * std::sin(rad) + oy * std::cos(rad);
    d.dst = {std::round(cx - d.tw / 2.0f), std::round(cy - d.th / 2.0f), static_cast<float>(d.tw),
             static_cast<float>(d.th)};
  } else {
    // Drawn at the raster's own size, on whole pixels, so nothing is stretched per frame
    // and a part drawn again matches the rest to the pixel.
    float ax = n.anchor_x * (d.tw + pw - part.w), ay = n.anchor_y * (d.th + ph - part.h);
    d.dst = {std::round(px - ax) + static_cast<float>(part.x),
             std::round(py - ay) + static_cast<float>(part.y), static_cast<float>(d.tw),
             static_cast<float>(d.th)};
    if (turned || d.flip != SDL_FLIP_NONE) {
      d.angle = t.angle;
      d.centre = {px - d.dst.x, py - d.dst.y};
    }
  }
  d.bounds = {static_cast<int>(d.dst.x) - 2, static_cast<int>(d.dst.y) - 2, d.tw + 4, d.th + 4};
  if (d.angle != 0) {
    // The turned rectangle's box about its centre of turning.
    float rad = static_cast<float>(d.angle) * 3.14159265358979f / 180.0f;
    float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    float cx = d.dst.x + d.tw / 2.0f, cy = d.dst.y + d.th / 2.0f;
    float ccx = d.dst.x + d.centre.x, ccy = d.dst.y + d.centre.y;
    float dx = cx - ccx, dy = cy - ccy;
    float c = std::cos(rad), s = std::sin(rad);
    float rcx = ccx + dx * c - dy * s, rcy = ccy + dx * s + dy * c;
    float hw = (d.tw * cs + d.th * sn) / 2 + 2, hh = (d.tw * sn + d.th * cs) / 2 + 2;
    d.bounds = {static_cast<int>(std::floor(rcx - hw)), static_cast<int>(std::floor(rcy - hh)),
                static_cast<int>(std::ceil(2 * hw)) + 1, static_cast<int>(std::ceil(2 * hh)) + 1};
  }
  // The picture under the whole canvas also fills the surroundings, its edges drawn out.
  bool surroundings = view_.ox >= 0.5f || view_.oy >= 0.5f;
  if (surroundings && n.kind == Kind::image && d.angle == 0 && d.flip == SDL_FLIP_NONE &&
      d.dst.x <= view_.ox + 1 && d.dst.y <= view_.oy + 1 &&
      d.dst.x + d.dst.w >= view_.ox + kCanvasW * scale - 1 &&
      d.dst.y + d.dst.h >= view_.oy + kCanvasH * scale - 1) {
    d.extends = true;
    d.bounds = {0, 0, view_.w, view_.h};
  }
  draws_.push_back(std::move(d));
}

void Renderer::paint(const Draw& d) {
  // An opaque picture at full strength covers what is under it whatever the blending, and
  // copying it is much cheaper than blending it: the table's picture under every change.
  bool covers = d.opaque && d.alpha == 255 && d.blend == SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(d.tex, covers ? SDL_BLENDMODE_NONE : d.blend);
  SDL_SetTextureAlphaMod(d.tex, d.alpha);
  SDL_SetTextureColorMod(d.tex, d.tint.r, d.tint.g, d.tint.b);
  if (d.extends) paint_surroundings(d);
  if (d.angle == 0 && d.flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(r_, d.tex, nullptr, &d.dst);
  else
    SDL_RenderCopyExF(r_, d.tex, nullptr, &d.dst, d.angle, &d.centre, d.flip);
}

// The outermost row or column of the picture, drawn out to the window's edge: the table's
// dark surround goes on without a seam.
void Renderer::paint_surroundings(const Draw& d) {
  int x = static_cast<int>(d.dst.x), y = static_cast<int>(d.dst.y);
  int right = x + d.tw, bottom = y + d.th;
  auto stretch = [&](SDL_Rect src, SDL_Rect dst) {
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_RenderCopy(r_, d.tex, &src, &dst);
  };
  stretch({0, 0, 1, d.th}, {0, y, x, d.th});
  stretch({d.tw - 1, 0, 1, d.th}, {right, y, view_.w - right, d.th});
  stretch({0, 0, d.tw, 1}, {x, 0, d.tw, y});
  stretch({0, d.th - 1, d.tw, 1}, {x, bottom, d.tw, view_.h - bottom});
}

std::vector<SourceSize> prefetch_stage(const View& view) {
  std::vector<SourceSize> under, rest;
  std::function<void(const Node&)> walk = [&](const Node& n) {
    if (!n.visible || n.removed) return;
    if (n.kind == Kind::group) {
      for (auto& c : n.children) walk(*c);
      return;
    }
    std::optional<ImageSource> src = n.fill_image;
    if (n.kind == Kind::sprite)
      src = ImageSource::frame(n.sheet, std::to_string(sprite_frame_of(n, now_ms())));
    if (!src || n.kind == Kind::text) return;
    // The sizes drawing will ask for, rounded as drawing rounds them.
    Decomposed t = decompose(world_transform(n));
    float w = n.width() * std::fabs(t.sx), h = n.height() * std::fabs(t.sy);
    int pw = std::max(1, static_cast<int>(std::lround(w * view.scale)));
    int ph = std::max(1, static_cast<int>(std::lround(h * view.scale)));
    if (n.kind != Kind::image && n.kind != Kind::sprite) {
      pw = std::max(1, static_cast<int>(std::lround(pw * n.fill_scale_x)));
      ph = std::max(1, static_cast<int>(std::lround(ph * n.fill_scale_y)));
    }
    bool whole_canvas = src->is_file() && w >= kCanvasW - 1 && h >= kCanvasH - 1;
    (whole_canvas ? under : rest).push_back({*src, pw, ph});
  };
  walk(stage_node());
  set_sheet_scale(view.scale);
  prefetch_sources(under);
  prefetch_sources(rest);
  return under;
}

namespace {

// SDL_image writes a PNG through an SDL_RWops; this one gathers it into a string.
std::optional<std::string> png_bytes(SDL_Surface* surface) {
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(ops->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ops, Sint64, int whence) -> Sint64 {
    auto* out = static_cast<std::string*>(ops->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(out->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(ops->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    SDL_FreeRW(ops);
    return 0;
  };
  bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
  if (!ok) return std::nullopt;
  return bytes;
}

// A file is replaced whole; a device or a pipe named on the command line (/dev/stdout) is
// written straight, each write checked, so /dev/full fails as a full disk does.
std::string write_picture(const std::string& path, const std::string& png) {
  std::error_code ec;
  auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular)
    return write_file_atomic(path, png);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string_view left = png;
  std::string failed;
  while (!left.empty() && failed.empty()) {
    ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed = n < 0 ? std::strerror(errno) : "запись не идёт";
    if (n > 0) left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && failed.empty()) failed = std::strerror(errno);
  return failed;
}

}  // namespace

bool save_screenshot(const std::string& path, std::string* why, int window_w, int window_h) {
  auto refuse = [&](std::string reason) {
    llog("Не удалось сохранить снимок: ", path, ": ", reason);
    if (why) *why = std::move(reason);
    return false;
  };
  if (!TTF_WasInit()) TTF_Init();
  bool window = window_w > 0 && window_h > 0;
  View view = window ? View::fit(window_w, window_h) : View{};
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!target) return refuse(SDL_GetError());
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 255));
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(target);
  std::optional<std::string> png;
  if (sr) {
    {
      Renderer r(sr, view);
      r.draw(false);
      SDL_RenderPresent(sr);
    }
    SDL_DestroyRenderer(sr);
    png = png_bytes(target);
  }
  SDL_FreeSurface(target);
  if (!png) return refuse(sr ? "PNG не получился" : "нет отрисовщика");
  if (std::string failed = write_picture(path, *png); !failed.empty()) return refuse(failed);
  return true;
}

}  // namespace kavra::engine::sdl
