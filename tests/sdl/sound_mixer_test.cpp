// The sounds mixed for the audio device: converted once to its format, summed and clipped,
// eight at once, a replaced sound still playing on, a file that is no WAV refused.
#include "engine/sdl/sound_mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kavra::engine::sdl {
namespace {

namespace fs = std::filesystem;

// The device the game opens: 16-bit stereo at 44.1 kHz.
SDL_AudioSpec device() {
  SDL_AudioSpec s{};
  s.freq = 44100;
  s.format = AUDIO_S16SYS;
  s.channels = 2;
  s.samples = 1024;
  return s;
}

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit WAV at 44.1 kHz of these samples (interleaved, for two channels): the game's
// sounds are mono.
std::string wav(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1) {
  std::string data;
  for (std::int16_t s : samples) put16(data, static_cast<std::uint16_t>(s));
  std::string w = "RIFF";
  put32(w, static_cast<std::uint32_t>(36 + data.size()));
  w += "WAVEfmt ";
  put32(w, 16);
  put16(w, 1);  // PCM
  put16(w, channels);
  put32(w, 44100);
  put32(w, 44100u * 2 * channels);
  put16(w, static_cast<std::uint16_t>(2 * channels));
  put16(w, 16);
  w += "data";
  put32(w, static_cast<std::uint32_t>(data.size()));
  return w + data;
}

class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kavra-mixer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // `frames` stereo frames of the device's buffer, as the callback fills it.
  static std::vector<std::int16_t> mixed(SoundMixer& m, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 1234);
    m.mix(reinterpret_cast<Uint8*>(out.data()), frames * 4);
    return out;
  }
  fs::path dir_;
};

TEST_F(SoundMixerTest, AMonoSoundPlaysOnBothChannelsAndThenSilence) {
  SoundMixer m(device());
  ASSERT_TRUE(m.load("slap", file("slap.wav", wav({1000, -2000, 3000}))));
  m.play("slap");
  auto out = mixed(m, 5);
  // SDL converts through floating point, which may leave the last bit short.
  const std::vector<std::int16_t> want = {1000, 1000, -2000, -2000, 3000, 3000, 0, 0, 0, 0};
  ASSERT_EQ(out.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(out[i], want[i], 1) << i;
  EXPECT_EQ(m.playing(), 0u);  // done, its voice free again
  EXPECT_EQ(mixed(m, 2), (std::vector<std::int16_t>{0, 0, 0, 0}));
}

TEST_F(SoundMixerTest, SoundsTogetherAreSummedAndClippedAtFullScale) {
  struct Case {
    std::int16_t a, b, sum;
  };
  const Case cases[] = {{1000, 2000, 3000}, {30000, 10000, 32767}, {-30000, -10000, -32768}};
  for (const Case& c : cases) {
    SoundMixer m(device());
    ASSERT_TRUE(m.load("a", file("a.wav", wav({c.a, c.a}, 2))));
    ASSERT_TRUE(m.load("b", file("b.wav", wav({c.b, c.b}, 2))));
    m.play("a");
    m.play("b");
    EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{c.sum, c.sum})) << c.a << " + " << c.b;
  }
}

TEST_F(SoundMixerTest, AtMostEightSoundsAtOnce) {
  SoundMixer m(device());
  ASSERT_TRUE(m.load("coin", file("coin.wav", wav({100, 100, 100, 100}, 2))));
  for (std::size_t i = 0; i < SoundMixer::kVoices + 3; ++i) m.play("coin");
  EXPECT_EQ(m.playing(), SoundMixer::kVoices);
  EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{800, 800}));
}

TEST_F(SoundMixerTest, ASoundReplacedWhilePlayingPlaysOnAndTheNewOneIsPlayedNext) {
  SoundMixer m(device());
  ASSERT_TRUE(m.load("bell", file("old.wav", wav({10, 10, 20, 20}, 2))));
  m.play("bell");
  ASSERT_TRUE(m.load("bell", file("new.wav", wav({50, 50}, 2))));
  EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{10, 10}));
  m.play("bell");
  EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{70, 70}));
}

TEST_F(SoundMixerTest, WhatIsNoWavIsRefusedAndAnUnknownSoundIsNotPlayed) {
  SoundMixer m(device());
  EXPECT_FALSE(m.load("x", file("x.wav", "RIFF....not a wave at all")));
  EXPECT_FALSE(m.load("y", (dir_ / "missing.wav").string()));
  m.play("x");
  m.play("never loaded");
  EXPECT_EQ(m.playing(), 0u);
  EXPECT_EQ(mixed(m, 1), (std::vector<std::int16_t>{0, 0}));
}

}  // namespace
}  // namespace kavra::engine::sdl
