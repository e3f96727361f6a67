#include "engine/atlas.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/log.h"

namespace kavra::engine {

namespace {

std::filesystem::path g_dir;

struct Atlas {
  std::string image;
  std::map<std::string, AtlasFrame> frames;
};
std::map<std::string, std::optional<Atlas>> g_atlases;
std::set<std::string> g_reported;

std::optional<Atlas> load(const std::string& name) {
  auto path = resource_path(name + ".json");
  std::ifstream in(path);
  if (!in) {
    llog("Нет описания атласа: ", path.string());
    return std::nullopt;
  }
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("frames")) {
    llog("Повреждено описание атласа: ", path.string());
    return std::nullopt;
  }
  Atlas a;
  a.image = resource_path(j.value("image", name + ".png")).string();
  for (auto& [k, f] : j["frames"].items()) {
    if (!f.is_object()) continue;
    a.frames[k] =
        AtlasFrame{a.image, f.value("x", 0), f.value("y", 0), f.value("w", 0), f.value("h", 0)};
  }
  return a;
}

}  // namespace

void atlas_set_resource_dir(const std::filesystem::path& dir) {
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

std::optional<AtlasFrame> atlas_frame(const std::string& atlas, const std::string& frame) {
  auto it = g_atlases.find(atlas);
  if (it == g_atlases.end()) it = g_atlases.emplace(atlas, load(atlas)).first;
  if (!it->second) return std::nullopt;
  auto f = it->second->frames.find(frame);
  if (f == it->second->frames.end()) {
    if (g_reported.insert(atlas + "/" + frame).second)
      llog("Нет кадра атласа: ", atlas, " / ", frame);
    return std::nullopt;
  }
  return f->second;
}

void atlas_release_all() {
  g_atlases.clear();
}

std::optional<std::pair<int, int>> image_file_size(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  unsigned char h[32] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto be32 = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  if (in.gcount() >= 24 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G')
    return std::pair{be32(16), be32(20)};
  if (h[0] == 0xFF && h[1] == 0xD8) {
    // Walk the JPEG segments to the first start-of-frame marker.
    in.clear();
    in.seekg(2);
    while (in) {
      unsigned char m[4];
      if (!in.read(reinterpret_cast<char*>(m), 4) || m[0] != 0xFF) return std::nullopt;
      int len = (m[2] << 8) | m[3];
      if (m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC) {
        unsigned char s[5];
        if (!in.read(reinterpret_cast<char*>(s), 5)) return std::nullopt;
        return std::pair{(s[3] << 8) | s[4], (s[1] << 8) | s[2]};
      }
      in.seekg(len - 2, std::ios::cur);
    }
  }
  return std::nullopt;
}

}  // namespace kavra::engine
