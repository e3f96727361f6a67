// Sounds by key. A backend plays them; without a device (or headless) a play is only
// counted, which tests read. A missing device is never an error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kavra::engine {

struct AudioBackend {
  std::function<bool(const std::string& key, const std::string& path)> load;
  std::function<void(const std::string& key)> play;
};
void set_audio_backend(AudioBackend b);

// `file` is a name in the resource directory.
void sound_load(const std::string& key, const std::string& file);
void sound_play(const std::string& key);
int sound_play_count(const std::string& key);
void audio_reset_counts();

// One sound for several events close together: play() sounds unless this lock sounded
// within the last `lock_ms` (cards landing together make one slap).
class SoundLock {
 public:
  void play(const std::string& key, std::int64_t lock_ms);

 private:
  std::int64_t last_ms_ = -1'000'000;
};

void set_muted(bool m);
bool muted();

}  // namespace kavra::engine
