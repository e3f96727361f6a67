/*
 * Turns WAV files into samples in the device's own format and sums the playing ones into its
 * buffer. Loading reads and converts before taking the mutex, so the audio callback never waits on
 * a file, only on short changes to the map or the voice list. A voice shares its sound's samples
 * and keeps a byte offset into them, which each mix moves on until the voice is dropped at the
 * end.
 */
#include "engine/sdl/sound_mixer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kavra::engine::sdl {

SoundMixer::SoundMixer(const SDL_AudioSpec& device) : device_(device) {}

bool SoundMixer::load(const std::string& key, const std::string& path) {
  std::error_code ec;
  auto bytes = std::filesystem::file_size(path, ec);
  // A file whose size cannot be read, a missing one included, is refused here with the oversized
  // ones, before SDL reads it all into memory.
  if (ec || bytes > kMaxWavBytes) return false;
  SDL_AudioSpec spec{};
  Uint8* wav = nullptr;
  Uint32 wav_len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &wav, &wav_len)) return false;
  SDL_AudioCVT cvt{};
  int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, device_.format,
                                device_.channels, device_.freq);
  std::vector<Uint8> samples;
  if (built == 0) {
    samples.assign(wav, wav + wav_len);
  } else if (built > 0) {
    // SDL converts in place and may need more room on the way than the result takes: 1000 bytes
    // with a len_mult of 4 get 4000, cut afterwards to len_cvt.
    samples.resize(static_cast<std::size_t>(wav_len) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(samples.data(), wav, wav_len);
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(wav_len);
    if (SDL_ConvertAudio(&cvt) != 0) built = -1;
    samples.resize(static_cast<std::size_t>(std::max(cvt.len_cvt, 0)));
    samples.shrink_to_fit();
  }
  SDL_FreeWAV(wav);
  if (built < 0) return false;
  auto kept = std::make_shared<const std::vector<Uint8>>(std::move(samples));
  std::lock_guard lock(m_);
  sounds_[key] = std::move(kept);
  return true;
}

void SoundMixer::play(const std::string& key) {
  std::lock_guard lock(m_);
  auto it = sounds_.find(key);
  if (it == sounds_.end() || it->second->empty() || voices_.size() >= kVoices) return;
  voices_.push_back({it->second, 0});
}

void SoundMixer::mix(Uint8* stream, int len) {
  if (!stream || len <= 0) return;
  // SDL_MixAudioFormat adds to what the buffer holds, so it must start as silence.
  std::memset(stream, SDL_AUDIO_ISSIGNED(device_.format) ? 0 : 0x80, static_cast<std::size_t>(len));
  std::lock_guard lock(m_);
  for (Voice& v : voices_) {
    // With a len of 4096, a sound of 5000 bytes gives 4096 now and 904 next time; the rest of that
    // buffer keeps what was there.
    std::size_t n = std::min(static_cast<std::size_t>(len), v.samples->size() - v.at);
    SDL_MixAudioFormat(stream, v.samples->data() + v.at, device_.format, static_cast<Uint32>(n),
                       SDL_MIX_MAXVOLUME);
    v.at += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
}

std::size_t SoundMixer::playing() const {
  std::lock_guard lock(m_);
  return voices_.size();
}

}  // namespace kavra::engine::sdl
