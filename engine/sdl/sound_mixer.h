// The game's sounds mixed for SDL's audio device: each WAV converted once, when it is
// loaded, to the device's format; played sounds summed (clipped at full scale) by the
// device's callback, at most eight at once, as a mixer's channels would be.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kavra::engine::sdl {

class SoundMixer {
 public:
  static constexpr std::size_t kVoices = 8;
  // A WAV file larger than this is no sound of the game's.
  static constexpr std::uintmax_t kMaxWavBytes = 16u << 20;

  // `device`: the format, channels and rate the callback fills.
  explicit SoundMixer(const SDL_AudioSpec& device);

  // The sound of the WAV file, replacing one under the same key (one still playing plays
  // on); false when the file is no WAV SDL reads or cannot be converted.
  bool load(const std::string& key, const std::string& path);
  // Starts the sound; nothing when it is unknown or every voice is busy.
  void play(const std::string& key);
  // Fills `len` bytes of the device's buffer: silence and the voices playing. Called on
  // the audio thread.
  void mix(Uint8* stream, int len);
  std::size_t playing() const;

 private:
  using Samples = std::shared_ptr<const std::vector<Uint8>>;
  struct Voice {
    Samples samples;
    std::size_t at = 0;
  };
  SDL_AudioSpec device_;
  mutable std::mutex m_;
  std::map<std::string, Samples> sounds_;
  std::vector<Voice> voices_;
};

}  // namespace kavra::engine::sdl
