#include "engine/audio.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/atlas.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace kavra::engine {

namespace {
AudioBackend g_backend;
// Counted at every play (a hand plays over a hundred), among a handful of names: a short
// list looked through costs less than a tree or a hash of the name.
std::vector<std::pair<std::string, int>> g_counts;
std::map<std::string, std::string> g_loaded;
bool g_muted = false;
// The window opens the device once the first frame is shown; a sound played just before
// (the table's switch-on) is played then instead of lost.
constexpr std::int64_t kLateSoundMs = 1000;
constexpr std::size_t kLateSounds = 4;
std::vector<std::pair<std::string, std::int64_t>> g_before_device;
int* count_of(const std::string& key) {
  for (auto& [name, count] : g_counts)
    if (name == key) return &count;
  return nullptr;
}
}  // namespace

void SoundLock::play(const std::string& key, std::int64_t lock_ms) {
  std::int64_t now = now_ms();
  if (now - last_ms_ < lock_ms) return;
  last_ms_ = now;
  sound_play(key);
}

void set_audio_backend(AudioBackend b) {
  g_backend = std::move(b);
  // Sounds loaded before the device opened are handed over now.
  if (g_backend.load)
    for (auto& [k, path] : g_loaded) g_backend.load(k, path);
  auto late = std::move(g_before_device);
  g_before_device.clear();
  if (g_backend.play && !g_muted)
    for (auto& [key, at] : late)
      if (now_ms() - at <= kLateSoundMs) g_backend.play(key);
}

void sound_load(const std::string& key, const std::string& file) {
  std::string path = resource_path(file).string();
  g_loaded[key] = path;
  if (g_backend.load && !g_backend.load(key, path)) llog("Звук не загружен: ", file);
}

void sound_play(const std::string& key) {
  if (int* count = count_of(key))
    ++*count;
  else
    g_counts.emplace_back(key, 1);
  if (!g_backend.play) {
    if (g_before_device.size() < kLateSounds) g_before_device.emplace_back(key, now_ms());
    return;
  }
  if (!g_muted) g_backend.play(key);
}

int sound_play_count(const std::string& key) {
  const int* count = count_of(key);
  return count ? *count : 0;
}

void audio_reset_counts() {
  g_counts.clear();
  g_before_device.clear();
}
void set_muted(bool m) {
  g_muted = m;
}
bool muted() {
  return g_muted;
}

}  // namespace kavra::engine
