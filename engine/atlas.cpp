/*
 * Loads atlas descriptors on first request and answers frame lookups from memory. A lookup goes
 * through loaded(), which calls load(); that reads the JSON, has parse_atlas_descriptor() check
 * it, and turns the sheet name into a full path. Results, failures included, stay in g_atlases
 * until the resource directory changes or atlas_release_all() runs. The shared maps have no lock,
 * so callers must not use them from two threads at once.
 */
#include "engine/atlas.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/codec.h"
#include "engine/log.h"
#include "engine/system.h"

namespace kavra::engine {

namespace {

std::filesystem::path g_dir;

// Descriptors are a few kilobytes; a frame larger than any sheet is damage.
constexpr std::uintmax_t kMaxDescriptorBytes = 1 << 20;
constexpr int kMaxFrameSide = 16384;

struct Atlas {
  std::string image;
  std::map<std::string, AtlasFrame> frames;
};
// An empty optional records an atlas that failed to load, so its file is neither read nor logged
// again at each lookup.
std::map<std::string, std::optional<Atlas>> g_atlases;
std::set<std::string> g_reported;

// A missing field counts as 0, while one of the wrong type or outside 0 to 16384 gives nothing. So
// {"w": 32} yields w = 32 with x, y and h at 0, but a value of 1.5 or -1 spoils the whole frame.
std::optional<int> coordinate(const Json& frame, const char* key) {
  auto it = frame.find(key);
  if (it == frame.end()) return 0;
  if (!it->is_number_integer()) return std::nullopt;
  auto v = it->get<long long>();
  if (v < 0 || v > kMaxFrameSide) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<Atlas> load(const std::string& name) {
  auto path = resource_path(name + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    llog("Нет описания атласа: ", path.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  auto d = parse_atlas_descriptor(text.str(), name + ".png", &why);
  if (!d) {
    llog("Повреждено описание атласа: ", path.string(), ": ", why);
    return std::nullopt;
  }
  Atlas a;
  a.image = resource_path(d->image).string();
  for (auto& [k, f] : d->frames) a.frames[k] = AtlasFrame{a.image, f.x, f.y, f.w, f.h};
  return a;
}

// Map nodes do not move on insertion, so the returned reference survives the loading of other
// atlases; it dies when g_atlases is cleared.
const std::optional<Atlas>& loaded(const std::string& atlas) {
  auto it = g_atlases.find(atlas);
  if (it == g_atlases.end()) it = g_atlases.emplace(atlas, load(atlas)).first;
  return it->second;
}

}  // namespace

std::optional<AtlasDescriptor> parse_atlas_descriptor(std::string_view text,
                                                      const std::string& default_image,
                                                      std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<AtlasDescriptor> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > kMaxDescriptorBytes) return fail("слишком большое");
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) return fail("не JSON-объект");
  const Json& j = *parsed;
  auto frames = j.find("frames");
  if (frames == j.end() || !frames->is_object()) return fail("нет кадров");
  AtlasDescriptor d;
  d.image = default_image;
  if (auto image = j.find("image"); image != j.end()) {
    if (!image->is_string()) return fail("имя листа не текст");
    d.image = image->get<std::string>();
  }
  // The sheet sits beside its descriptor: a plain file name.
  if (d.image.empty() || d.image == "." || d.image == ".." ||
      d.image.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return fail("имя листа не простое");
  for (auto& [k, f] : frames->items()) {
    // A frame that is not an object leaves all four empty and is skipped by the same test as a bad
    // field; the other frames still load.
    std::optional<int> x, y, w, h;
    if (f.is_object()) {
      x = coordinate(f, "x");
      y = coordinate(f, "y");
      w = coordinate(f, "w");
      h = coordinate(f, "h");
    }
    if (!x || !y || !w || !h) {
      llog("Повреждён кадр атласа, пропущен: ", k);
      continue;
    }
    d.frames[k] = AtlasFrame{d.image, *x, *y, *w, *h};
  }
  return d;
}

void atlas_set_resource_dir(const std::filesystem::path& dir) {
  // Cached frames hold full paths under the old directory, so a change drops them; setting the
  // same directory again keeps the cache.
  if (dir != g_dir) g_atlases.clear();
  g_dir = dir;
}

const std::filesystem::path& resource_dir() {
  return g_dir;
}

std::filesystem::path resource_path(const std::string& name) {
  std::filesystem::path p(name);
  return p.is_absolute() ? p : g_dir / p;
}

namespace {

bool lies_in(const std::filesystem::path& dir, const std::filesystem::path& path) {
  if (dir.empty()) return false;
  std::filesystem::path rel = path.lexically_normal().lexically_relative(dir.lexically_normal());
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

}  // namespace

bool is_resource_file(const std::filesystem::path& path) {
  return lies_in(g_dir, path) && !lies_in(data_dir(), path);
}

std::map<std::string, AtlasFrame> atlas_frames(const std::string& atlas) {
  const auto& a = loaded(atlas);
  return a ? a->frames : std::map<std::string, AtlasFrame>{};
}

std::optional<AtlasFrame> atlas_frame(const std::string& atlas, const std::string& frame) {
  const auto& a = loaded(atlas);
  if (!a) return std::nullopt;
  auto f = a->frames.find(frame);
  if (f == a->frames.end()) {
    if (g_reported.insert(atlas + "/" + frame).second)
      llog("Нет кадра атласа: ", atlas, " / ", frame);
    return std::nullopt;
  }
  return f->second;
}

void atlas_release_all() {
  g_atlases.clear();
}

}  // namespace kavra::engine
