#include "engine/sdl/decoded_pictures.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/atlas.h"
#include "engine/clock.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/sdl/packed_pixels.h"
#include "engine/sdl/raster.h"
#include "engine/sdl/scaled_decode.h"

namespace kavra::engine::sdl {

namespace {

// A file picture decoded at the size it is drawn is kept for its other blends and sizes
// only up to this weight (a seat's picture); a larger one lives on in its texture.
constexpr std::size_t kKeptFileBytes = 1u << 20;

// A file as it stands on disk: a picture stored again under its name (a download that
// arrived, a replaced file) is decoded again.
struct Stamp {
  std::filesystem::file_time_type written{};
  std::uintmax_t bytes = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const std::string& path) {
  std::error_code ec;
  Stamp s;
  s.written = std::filesystem::last_write_time(path, ec);
  s.bytes = std::filesystem::file_size(path, ec);
  if (ec) s.bytes = 0;
  return s;
}

// A frame of a sheet, in the pixels of the image on disk.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
  auto operator<=>(const FrameRect&) const = default;
};

// What a source asks of its decoded copy: a sheet at a scale (with the frames its atlas
// cuts it into), a file at a size (0 x 0: its own size).
struct Need {
  std::string path;
  bool sheet = false;
  float scale = 1;
  FrameRect frame;                // the sheet's frame drawn
  std::vector<FrameRect> frames;  // all of its atlas's, filled when it is decoded
  int w = 0, h = 0;
  Stamp stamp;  // a file's
};

// A sheet's frames as kept: each frame's pixels at the sheet's kept scale, packed. A visit
// draws a few frames of a sheet at a time, each made into a texture once, so the sheet is
// kept in a form a fraction of its pixels and a frame is unpacked when a texture is made
// from it.
using PackedFrames = std::map<FrameRect, PackedPixels>;

// One decoded picture, owned by the event thread: a file's surface or a sheet's frames.
struct Entry {
  SDL_Surface* surface = nullptr;
  PackedFrames frames;
  std::size_t packed_bytes = 0;  // of the frames
  float scale = 1;               // a sheet's copy against the image on disk
  int full_w = 0, full_h = 0;    // the image on disk
  int kept_w = 0, kept_h = 0;    // a file's copy
  bool missing = false;
  bool queued = false;
  std::int64_t used_ms = 0;
  Stamp stamp;  // of the file decoded
};

std::size_t bytes_of(const SDL_Surface* s) {
  return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

std::size_t bytes_of(const PackedFrames& frames) {
  std::size_t total = 0;
  for (auto& [rect, f] : frames) total += f.bytes.capacity();
  return total;
}

std::size_t bytes_of(const Entry& e) {
  return bytes_of(e.surface) + e.packed_bytes;
}

bool holds(const Entry& e) {
  return e.surface || !e.frames.empty();
}

struct Decoded {
  SDL_Surface* surface = nullptr;
  PackedFrames frames;
  int full_w = 0, full_h = 0;
  int kept_w = 0, kept_h = 0;
  bool smaller = false;  // than the image on disk
};

// The one frame a file picture kept packed is.
constexpr FrameRect kWholeFile{};

SDL_Surface* new_rgba(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                        SDL_PIXELFORMAT_RGBA32);
}

// Where a frame falls in a copy of its sheet of w x h, the image on disk being full_w x
// full_h: its edges scaled and rounded, so neighbouring frames share no pixel.
SDL_Rect region_in(const FrameRect& f, int w, int h, int full_w, int full_h) {
  float kx = static_cast<float>(w) / static_cast<float>(std::max(full_w, 1));
  float ky = static_cast<float>(h) / static_cast<float>(std::max(full_h, 1));
  int x0 = static_cast<int>(std::lround(f.x * kx)), y0 = static_cast<int>(std::lround(f.y * ky));
  int x1 = static_cast<int>(std::lround((f.x + f.w) * kx)),
      y1 = static_cast<int>(std::lround((f.y + f.h) * ky));
  x0 = std::clamp(x0, 0, std::max(w - 1, 0));
  y0 = std::clamp(y0, 0, std::max(h - 1, 0));
  return {x0, y0, std::clamp(x1 - x0, 1, w - x0), std::clamp(y1 - y0, 1, h - y0)};
}

// A sheet's copy cut into its frames, each packed; the copy itself is freed.
PackedFrames pack_frames(SDL_Surface* sheet, const std::vector<FrameRect>& frames, int full_w,
                         int full_h) {
  PackedFrames out;
  for (const FrameRect& f : frames) {
    if (out.count(f)) continue;
    if (auto p = pack_pixels(sheet, region_in(f, sheet->w, sheet->h, full_w, full_h)))
      out.emplace(f, std::move(*p));
  }
  SDL_FreeSurface(sheet);
  return out;
}

std::atomic<std::size_t> g_decodes{0};

Decoded scaled_picture(const Need& need);

// The picture on disk as RGBA, scaled down to the need's scale and cut into its frames (a
// sheet) or to its size (a file); nothing when it cannot be read. Safe on any thread.
Decoded decode(const Need& need) {
  Decoded out = scaled_picture(need);
  if (!out.surface) return out;
  out.smaller = out.surface->w < out.full_w;
  out.kept_w = out.surface->w;
  out.kept_h = out.surface->h;
  if (need.sheet) {
    out.frames = pack_frames(out.surface, need.frames, out.full_w, out.full_h);
    out.surface = nullptr;
  } else if (bytes_of(out.surface) <= kKeptFileBytes) {
    // A file kept for its other blends and sizes (a seat's picture) is kept packed too.
    if (auto packed = pack_pixels(out.surface, {0, 0, out.kept_w, out.kept_h})) {
      out.frames.emplace(kWholeFile, std::move(*packed));
      SDL_FreeSurface(out.surface);
      out.surface = nullptr;
    }
  }
  return out;
}

Decoded scaled_picture(const Need& need) {
  Decoded out;
  ++g_decodes;
  // Only bytes whose header passed reach the decoder, so a header claiming 65535 x 65535
  // costs nothing.
  std::string why;
  auto bytes = read_image_file(need.path, kMaxImageFileBytes, &why);
  if (!bytes) {
    if (why != kNoImageFile) llog("Картинка не принята: ", need.path, ": ", why);
    return out;
  }
  // A smaller copy is decoded straight to its size, without a full-size one.
  PictureOrigin origin =
      is_resource_file(need.path) ? PictureOrigin::shipped : PictureOrigin::outside;
  SDL_Surface* small = decode_scaled(*bytes, origin, [&](int w, int h) -> SDL_Point {
    out.full_w = w;
    out.full_h = h;
    if (!need.sheet) return {need.w, need.h};
    return {std::max(1, static_cast<int>(std::lround(w * need.scale))),
            std::max(1, static_cast<int>(std::lround(h * need.scale)))};
  });
  if (small) {
    out.surface = small;
    return out;
  }
  SDL_Surface* raw = IMG_LoadTyped_RW(
      SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, image_kind(*bytes));
  if (!raw) return out;
  SDL_Surface* rgba = raw;
  if (raw->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  if (!rgba) return out;
  out.full_w = rgba->w;
  out.full_h = rgba->h;
  out.surface = rgba;
  int w = need.w, h = need.h;
  if (need.sheet) {
    w = std::max(1, static_cast<int>(std::lround(rgba->w * need.scale)));
    h = std::max(1, static_cast<int>(std::lround(rgba->h * need.scale)));
  }
  if (w <= 0 || h <= 0 || w >= rgba->w || h >= rgba->h) return out;
  // A format the row decoder does not take: the full-size copy is a temporary of its own
  // mapping (see run_window), returned to the system when freed.
  small = new_rgba(w, h);
  if (small && SDL_SoftStretchLinear(rgba, nullptr, small, nullptr) == 0) {
    SDL_FreeSurface(rgba);
    out.surface = small;
  } else if (small) {
    SDL_FreeSurface(small);
  }
  return out;
}

// The decoding thread: jobs in, decoded pictures out, under one mutex. It starts with the
// first job and ends at exit.
struct Job {
  Need need;
  Decoded result;
};

class Worker {
 public:
  void queue(Need need) {
    std::lock_guard lock(m_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    jobs_.push_back({std::move(need), {}});
    work_.notify_one();
  }
  // Waits until no job for the path is queued or under way.
  void wait(const std::string& path) {
    std::unique_lock lock(m_);
    finished_.wait(lock, [&] {
      return current_ != path && std::none_of(jobs_.begin(), jobs_.end(),
                                              [&](const Job& j) { return j.need.path == path; });
    });
  }
  std::vector<Job> take() {
    std::lock_guard lock(m_);
    return std::exchange(done_, {});
  }
  void stop() {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
      jobs_.clear();
      work_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    for (Job& j : take())
      if (j.result.surface) SDL_FreeSurface(j.result.surface);
    stopping_ = false;
  }
  std::atomic<std::uint32_t> event_type{0};

 private:
  void run() {
    std::unique_lock lock(m_);
    while (true) {
      work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      current_ = job.need.path;
      lock.unlock();
      job.result = decode(job.need);
      lock.lock();
      done_.push_back(std::move(job));
      current_.clear();
      bool burst_over = jobs_.empty();
      finished_.notify_all();
      lock.unlock();
      if (std::uint32_t type = event_type.load(); type != 0) {
        SDL_Event ev{};
        ev.type = type;
        SDL_PushEvent(&ev);
      }
      // The decoders' buffers are given back at the end of each burst of decodes.
      if (burst_over) malloc_trim(0);
      lock.lock();
    }
  }

  std::mutex m_;
  std::condition_variable work_, finished_;
  std::deque<Job> jobs_;
  std::vector<Job> done_;
  std::string current_;
  bool stopping_ = false;
  std::thread thread_;
};

// A frame unpacked to be drawn, kept for the textures made of it next: a card flying
// through its sizes asks for the same frame every frame.
struct Unpacked {
  std::string path;
  FrameRect rect;
  SDL_Surface* surface = nullptr;
};
constexpr std::size_t kUnpackedBytes = 1u << 20;

// Never destroyed: an exit handler frees what is left, which may run after the destructors
// of function-local statics.
struct Store {
  std::map<std::string, Entry> entries;
  std::list<Unpacked> unpacked;  // the most recently drawn first
  Worker worker;
  float sheet_scale = 1;
  bool landed = false;
};

Store& store() {
  static auto* s = [] {
    auto* st = new Store();
    std::atexit(release_sources);
    return st;
  }();
  return *s;
}

// Sheet scales are kept in sixteenths, so that nearby window sizes share one copy.
float kept_scale(float need) {
  return std::clamp(std::ceil(need * 16.0f - 1e-3f) / 16.0f, 1.0f / 16.0f, 1.0f);
}

std::optional<Need> need_of(const ImageSource& src, int w, int h) {
  Need n;
  if (src.is_file()) {
    n.path = resource_path(src.name).string();
    n.w = std::max(w, 0);
    n.h = std::max(h, 0);
    n.stamp = stamp_of(n.path);
    return n;
  }
  auto f = atlas_frame(src.atlas, src.name);
  if (!f) return std::nullopt;
  n.path = f->image;
  n.sheet = true;
  n.scale = store().sheet_scale;
  n.frame = {f->x, f->y, f->w, f->h};
  return n;
}

// A sheet is cut into every frame of the atlas that asked for it.
Need with_frames(Need n, const ImageSource& src) {
  if (n.sheet)
    for (const auto& [name, f] : atlas_frames(src.atlas)) n.frames.push_back({f.x, f.y, f.w, f.h});
  return n;
}

std::size_t unpacked_bytes() {
  std::size_t total = 0;
  for (auto& i : store().unpacked) total += bytes_of(i.surface);
  return total;
}

void forget_unpacked(const std::string& path) {
  std::erase_if(store().unpacked, [&](Unpacked& i) {
    if (i.path != path) return false;
    SDL_FreeSurface(i.surface);
    return true;
  });
}

void free_entry(const std::string& path, Entry& e) {
  if (e.surface) SDL_FreeSurface(e.surface);
  e.surface = nullptr;
  e.frames.clear();
  e.packed_bytes = 0;
  forget_unpacked(path);
}

void keep(const std::string& path, Entry& e, const Need& need, Decoded d) {
  e.queued = false;
  e.used_ms = now_ms();  // so that the frame it was decoded for finds it
  e.stamp = need.stamp;
  free_entry(path, e);
  e.missing = !d.surface && d.frames.empty();
  if (e.missing) {
    llog("Нет картинки: ", need.path);
    return;
  }
  e.surface = d.surface;
  e.frames = std::move(d.frames);
  e.packed_bytes = bytes_of(e.frames);
  e.full_w = d.full_w;
  e.full_h = d.full_h;
  e.kept_w = d.kept_w;
  e.kept_h = d.kept_h;
  // The scale asked, not the sides' ratio, which rounding leaves a little short of it.
  e.scale = d.smaller ? need.scale : 1.0f;
}

void collect() {
  for (Job& j : store().worker.take()) {
    keep(j.need.path, store().entries[j.need.path], j.need, std::move(j.result));
    store().landed = true;
  }
}

// Whether the kept copy serves the need: a sheet's frame at the scale asked or above, a
// file at its own size or at least the size asked.
bool serves(const Entry& e, const Need& n) {
  if (!n.sheet && e.stamp != n.stamp) return false;
  if (e.missing) return true;
  if (n.sheet) return e.scale >= n.scale - 1e-4f && e.frames.count(n.frame);
  if (!holds(e)) return false;
  if (e.kept_w >= e.full_w && e.kept_h >= e.full_h) return true;
  return n.w > 0 && n.h > 0 && e.kept_w >= n.w && e.kept_h >= n.h;
}

// Room for a frame of w x h: where it would push the oldest frame unpacked out, that one's
// pixels when they have its size and nothing else holds them (his clock's next frame), so
// that nothing is allocated; else a new surface.
SDL_Surface* room_for(int w, int h) {
  auto& unpacked = store().unpacked;
  std::size_t bytes = 4u * static_cast<std::size_t>(std::max(w, 1)) * std::max(h, 1);
  if (!unpacked.empty() && unpacked_bytes() + bytes > kUnpackedBytes) {
    SDL_Surface* oldest = unpacked.back().surface;
    if (oldest->w == w && oldest->h == h && oldest->refcount == 1) {
      unpacked.pop_back();
      return oldest;
    }
  }
  return new_rgba(w, h);
}

// The packed frame unpacked, from the frames unpacked last or anew; nullptr when it is not
// kept or does not unpack.
SDL_Surface* unpacked_frame(const std::string& path, const FrameRect& rect, const Entry& e) {
  auto& unpacked = store().unpacked;
  auto it = std::find_if(unpacked.begin(), unpacked.end(),
                         [&](const Unpacked& i) { return i.path == path && i.rect == rect; });
  if (it != unpacked.end()) {
    unpacked.splice(unpacked.begin(), unpacked, it);
    return it->surface;
  }
  auto packed = e.frames.find(rect);
  SDL_Surface* s =
      packed == e.frames.end() ? nullptr : room_for(packed->second.w, packed->second.h);
  if (s && !unpack_pixels(packed->second, s->pixels, s->pitch)) {
    SDL_FreeSurface(s);
    s = nullptr;
  }
  if (!s) {
    llog("Кадр не распаковался: ", path);
    return nullptr;
  }
  unpacked.push_front({path, rect, s});
  // The one just unpacked always stays; older ones go while they weigh too much.
  for (std::size_t total = unpacked_bytes(); total > kUnpackedBytes && unpacked.size() > 1;) {
    total -= bytes_of(unpacked.back().surface);
    SDL_FreeSurface(unpacked.back().surface);
    unpacked.pop_back();
  }
  return s;
}

// The part of a kept copy a need draws.
FrameRect frame_of(const Need& need) {
  return need.sheet ? need.frame : kWholeFile;
}

// The kept copy that serves the need, decoded on this thread when it is not there yet
// (waiting for a decode already on its way); nullptr when the picture cannot be read.
Entry* kept_entry(const ImageSource& src, const Need& need) {
  collect();
  Entry* e = &store().entries[need.path];
  if (e->queued) {
    store().worker.wait(need.path);
    collect();
    e = &store().entries[need.path];
  }
  if (!serves(*e, need)) keep(need.path, *e, need, decode(with_frames(need, src)));
  if (e->missing) return nullptr;
  e->used_ms = now_ms();
  return e;
}

}  // namespace

void set_sheet_scale(float scale) {
  store().sheet_scale = kept_scale(std::min(scale, 1.0f));
}

bool source_ready(const ImageSource& src, int w, int h) {
  auto need = need_of(src, w, h);
  if (!need) return true;  // drawing says it is missing
  collect();
  Entry& e = store().entries[need->path];
  if (serves(e, *need)) return true;
  if (!e.queued) {
    e.queued = true;
    store().worker.queue(with_frames(*need, src));
  }
  return false;
}

SDL_Surface* source_surface(const ImageSource& src, SDL_Rect* region, int w, int h) {
  auto need = need_of(src, w, h);
  Entry* e = need ? kept_entry(src, *need) : nullptr;
  if (!e) return nullptr;
  SDL_Surface* s = e->surface;
  if (!s) s = unpacked_frame(need->path, frame_of(*need), *e);
  if (s && region) *region = {0, 0, s->w, s->h};
  return s;
}

bool draw_source(const ImageSource& src, SDL_Surface* out) {
  if (!out) return false;
  auto need = need_of(src, out->w, out->h);
  Entry* e = need ? kept_entry(src, *need) : nullptr;
  if (!e) return false;
  if (!e->surface) {
    // Kept packed at the size drawn (a window at the scale its sheet is kept at): its pixels
    // go straight into out's, with nothing unpacked beside them.
    auto packed = e->frames.find(frame_of(*need));
    if (packed != e->frames.end() && packed->second.w == out->w && packed->second.h == out->h) {
      if (unpack_pixels(packed->second, out->pixels, out->pitch)) return true;
      llog("Кадр не распаковался: ", need->path);
      return false;
    }
  }
  SDL_Surface* s = e->surface ? e->surface : unpacked_frame(need->path, frame_of(*need), *e);
  return s && scale_into(s, {0, 0, s->w, s->h}, out);
}

void source_used(const ImageSource& src) {
  if (!src.is_file()) return;
  std::string path = resource_path(src.name).string();
  auto it = store().entries.find(path);
  if (it != store().entries.end() && bytes_of(it->second.surface) > kKeptFileBytes)
    free_entry(path, it->second);
}

void prefetch_sources(const std::vector<SourceSize>& wanted) {
  for (auto& w : wanted) source_ready(w.source, w.w, w.h);
}

void wait_for_sources(const std::vector<SourceSize>& wanted) {
  for (auto& w : wanted)
    if (auto need = need_of(w.source, w.w, w.h)) store().worker.wait(need->path);
  collect();
}

bool take_decoded() {
  collect();
  return std::exchange(store().landed, false);
}

std::uint32_t decoded_event_type() {
  auto& type = store().worker.event_type;
  if (type.load() == 0) {
    std::uint32_t t = SDL_RegisterEvents(1);
    if (t != static_cast<std::uint32_t>(-1)) type = t;
  }
  return type.load();
}

void release_idle_sources() {
  std::int64_t now = now_ms();
  std::size_t total = unpacked_bytes();
  for (auto& [path, e] : store().entries) {
    if (holds(e) && now - e.used_ms > kDecodedIdleMs) free_entry(path, e);
    total += bytes_of(e);
  }
  // Over the budget, the least recently drawn go first; what was drawn this last second
  // stays, or the frame being made would decode it again.
  while (total > kDecodedBudgetBytes) {
    std::pair<const std::string, Entry>* oldest = nullptr;
    for (auto& entry : store().entries)
      if (holds(entry.second) && now - entry.second.used_ms > 1000 &&
          (!oldest || entry.second.used_ms < oldest->second.used_ms))
        oldest = &entry;
    if (!oldest) break;
    total -= bytes_of(oldest->second);
    free_entry(oldest->first, oldest->second);
  }
}

void release_sources() {
  store().worker.stop();
  for (auto& [path, e] : store().entries) free_entry(path, e);
  store().entries.clear();
}

std::size_t decodes_made() {
  return g_decodes.load();
}

std::size_t decoded_bytes() {
  std::size_t total = unpacked_bytes();
  for (auto& [k, e] : store().entries) total += bytes_of(e);
  return total;
}

}  // namespace kavra::engine::sdl
