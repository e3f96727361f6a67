// Sounds by key. A backend plays them; without a device (or headless) a play is only
// counted, which tests read. A missing device is never an error.
#pragma once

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

void set_muted(bool m);
bool muted();

}  // namespace kavra::engine
