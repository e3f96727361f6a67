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
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/atlas.h"
#include "engine/clock.h"
#include "engine/image_file.h"
#include "engine/log.h"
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

// What a source asks of its decoded copy: a sheet at a scale, a file at a size (0 x 0: its
// own size).
struct Need {
  std::string path;
  bool sheet = false;
  float scale = 1;
  int w = 0, h = 0;
  Stamp stamp;  // a file's
};

// One decoded picture, owned by the event thread.
struct Entry {
  SDL_Surface* surface = nullptr;
  float scale = 1;             // a sheet's copy against the image on disk
  int full_w = 0, full_h = 0;  // the image on disk
  bool missing = false;
  bool queued = false;
  std::int64_t used_ms = 0;
  Stamp stamp;  // of the file decoded
};

std::size_t bytes_of(const SDL_Surface* s) {
  return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

struct Decoded {
  SDL_Surface* surface = nullptr;
  int full_w = 0, full_h = 0;
};

SDL_Surface* new_rgba(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                        SDL_PIXELFORMAT_RGBA32);
}

std::atomic<std::size_t> g_decodes{0};

// The picture on disk as RGBA, scaled down to the need's scale (a sheet) or size (a file);
// no surface when it cannot be read. Safe on any thread.
Decoded decode(const Need& need) {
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
  SDL_Surface* small = decode_scaled(*bytes, [&](int w, int h) -> SDL_Point {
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

// Never destroyed: an exit handler frees what is left, which may run after the destructors
// of function-local statics.
struct Store {
  std::map<std::string, Entry> entries;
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
  return n;
}

void free_entry(Entry& e) {
  if (e.surface) SDL_FreeSurface(e.surface);
  e.surface = nullptr;
}

void keep(Entry& e, const Need& need, Decoded d) {
  e.queued = false;
  e.used_ms = now_ms();  // so that the frame it was decoded for finds it
  e.stamp = need.stamp;
  free_entry(e);
  e.missing = !d.surface;
  if (e.missing) {
    llog("Нет картинки: ", need.path);
    return;
  }
  e.surface = d.surface;
  e.full_w = d.full_w;
  e.full_h = d.full_h;
  // The scale asked, not the sides' ratio, which rounding leaves a little short of it.
  e.scale = d.surface->w < d.full_w ? need.scale : 1.0f;
}

void collect() {
  for (Job& j : store().worker.take()) {
    keep(store().entries[j.need.path], j.need, j.result);
    store().landed = true;
  }
}

// Whether the kept copy serves the need: a sheet at the scale asked or above, a file at its
// own size or at least the size asked.
bool serves(const Entry& e, const Need& n) {
  if (!n.sheet && e.stamp != n.stamp) return false;
  if (e.missing) return true;
  if (!e.surface) return false;
  if (n.sheet) return e.scale >= n.scale - 1e-4f;
  if (e.surface->w >= e.full_w && e.surface->h >= e.full_h) return true;
  return n.w > 0 && n.h > 0 && e.surface->w >= n.w && e.surface->h >= n.h;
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
    store().worker.queue(*need);
  }
  return false;
}

SDL_Surface* source_surface(const ImageSource& src, SDL_Rect* region, int w, int h) {
  auto need = need_of(src, w, h);
  if (!need) return nullptr;
  collect();
  Entry* e = &store().entries[need->path];
  if (e->queued) {
    store().worker.wait(need->path);
    collect();
    e = &store().entries[need->path];
  }
  if (!serves(*e, *need)) keep(*e, *need, decode(*need));
  if (e->missing || !e->surface) return nullptr;
  e->used_ms = now_ms();
  if (region) {
    *region = {0, 0, e->surface->w, e->surface->h};
    if (need->sheet) {
      auto f = atlas_frame(src.atlas, src.name);
      float kx = static_cast<float>(e->surface->w) / static_cast<float>(std::max(e->full_w, 1));
      float ky = static_cast<float>(e->surface->h) / static_cast<float>(std::max(e->full_h, 1));
      int x0 = static_cast<int>(std::lround(f->x * kx)),
          y0 = static_cast<int>(std::lround(f->y * ky));
      int x1 = static_cast<int>(std::lround((f->x + f->w) * kx)),
          y1 = static_cast<int>(std::lround((f->y + f->h) * ky));
      *region = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    }
  }
  return e->surface;
}

void source_used(const ImageSource& src) {
  if (!src.is_file()) return;
  auto it = store().entries.find(resource_path(src.name).string());
  if (it != store().entries.end() && bytes_of(it->second.surface) > kKeptFileBytes)
    free_entry(it->second);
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
  std::size_t total = 0;
  for (auto& [path, e] : store().entries) {
    if (e.surface && now - e.used_ms > kDecodedIdleMs) free_entry(e);
    total += bytes_of(e.surface);
  }
  // Over the budget, the least recently drawn go first; what was drawn this last second
  // stays, or the frame being made would decode it again.
  while (total > kDecodedBudgetBytes) {
    Entry* oldest = nullptr;
    for (auto& [path, e] : store().entries)
      if (e.surface && now - e.used_ms > 1000 && (!oldest || e.used_ms < oldest->used_ms))
        oldest = &e;
    if (!oldest) break;
    total -= bytes_of(oldest->surface);
    free_entry(*oldest);
  }
}

void release_sources() {
  store().worker.stop();
  for (auto& [k, e] : store().entries) free_entry(e);
  store().entries.clear();
}

std::size_t decodes_made() {
  return g_decodes.load();
}

std::size_t decoded_bytes() {
  std::size_t total = 0;
  for (auto& [k, e] : store().entries) total += bytes_of(e.surface);
  return total;
}

}  // namespace kavra::engine::sdl
