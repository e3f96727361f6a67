// Sound synthesis: struck-metal clinks from inharmonic partials, card noises from shaped
// noise, a small bell and a click. Every sound is normalised, faded at both ends so it
// never pops, and written as a plain RIFF/WAVE file.
#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/assetgen/raster.h"

namespace kavra::assetgen {

namespace {

// Builds six short effects in memory and saves them as WAV files. Each builder starts from a
// zeroed buffer whose length fixes the duration, and the helpers add into it, so layers mix by
// summing and whatever runs past the end is cut off. Gains matter only relative to each other
// within one sound, because writeWav rescales the finished buffer by its peak. Fixed seeds drive
// the noise and random placement.
constexpr int kRate = 44100;
using Samples = std::vector<double>;

Samples silence(double seconds) {
  return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// A struck metal partial set: ratios of a small coin, each decaying at its own rate.
void clink(Samples& s, double at, double f0, double gain, double decay) {
  static const double ratios[] = {1.0, 1.59, 2.14, 2.92, 3.61};
  static const double amps[] = {1.0, 0.6, 0.45, 0.3, 0.2};
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    double v = 0;
    for (int k = 0; k < 5; ++k) {
      // Higher partials die sooner: with decay 14 the rates run 14, 22.4, 30.8, 39.2 and 47.6 per
      // second, so the tail thins down to the fundamental.
      v += amps[k] * std::sin(2 * kPi * f0 * ratios[k] * t) * std::exp(-t * decay * (1 + k * 0.6));
    }
    s[i] += gain * v * std::min(1.0, t * kRate / 20.0);
  }
}

// Noise through a one-pole band between `low` and `high` Hz, shaped by an envelope.
template <class Envelope>
void noise(Samples& s, double at, double seconds, double low, double high, double gain,
           Envelope env, uint64_t seed) {
  Rng rng(seed);
  const double aLow = std::exp(-2 * kPi * low / kRate), aHigh = std::exp(-2 * kPi * high / kRate);
  double lp1 = 0, lp2 = 0;
  const size_t start = static_cast<size_t>(at * kRate);
  const size_t n = static_cast<size_t>(seconds * kRate);
  // The envelope gets i / n, so u runs from 0 to just under 1 whatever the length in seconds.
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    const double x = rng.uniform() * 2 - 1;
    lp1 = (1 - aHigh) * x + aHigh * lp1;  // removes what lies above `high`
    lp2 = (1 - aLow) * lp1 + aLow * lp2;  // the part below `low`, taken away next
    s[start + i] += gain * (lp1 - lp2) * env(static_cast<double>(i) / n);
  }
}

// Adds a decaying sine of falling pitch. The phase f * t * (1 - 2t) gives a momentary frequency of
// f * (1 - 4t), so 160 Hz drops to about 58 Hz after 0.16 s. Past 0.25 s it would climb again, so
// a longer buffer needs a decay that has silenced it by then.
void thump(Samples& s, double at, double f, double gain, double decay) {
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    s[i] += gain * std::sin(2 * kPi * f * t * (1 - t * 2)) * std::exp(-t * decay);
  }
}

Samples coinDrop() {
  Samples s = silence(0.55);
  clink(s, 0.0, 2450, 1.0, 14);
  clink(s, 0.085, 2450 * 1.02, 0.5, 18);
  clink(s, 0.15, 2450 * 0.99, 0.25, 22);
  noise(
      s, 0.0, 0.02, 2000, 9000, 0.6, [](double u) { return 1 - u; }, 1);
  return s;
}

// The 0.6 power makes the rise quicker than the fall: the sine factor peaks near u = 0.31, about
// 63 ms into the 200 ms.
Samples dealSwish() {
  Samples s = silence(0.22);
  noise(
      s, 0.0, 0.2, 900, 7000, 2.4,
      [](double u) { return std::sin(kPi * std::pow(u, 0.6)) * (1 - u * 0.5); }, 2);
  return s;
}

Samples cardSlap() {
  Samples s = silence(0.16);
  noise(
      s, 0.0, 0.09, 300, 6000, 3.0, [](double u) { return std::exp(-u * 7); }, 3);
  thump(s, 0.0, 160, 0.5, 45);
  return s;
}

Samples bell() {
  Samples s = silence(1.3);
  static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  static const double amps[] = {1.0, 0.35, 0.5, 0.2, 0.12};
  const double f0 = 1320;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 0; k < 5; ++k) {
      v += amps[k] * std::sin(2 * kPi * f0 * ratios[k] * t) * std::exp(-t * (3.2 + k * 1.8));
    }
    s[i] = v * std::min(1.0, t * kRate / 60.0);
  }
  return s;
}

Samples click() {
  Samples s = silence(0.06);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = std::sin(2 * kPi * 1900 * t) * std::exp(-t * 160) +
           0.4 * std::sin(2 * kPi * 3800 * t) * std::exp(-t * 260);
  }
  noise(
      s, 0.0, 0.004, 1500, 12000, 1.0, [](double u) { return 1 - u; }, 4);
  return s;
}

Samples coinsSliding() {
  Samples s = silence(0.9);
  noise(
      s, 0.0, 0.7, 1500, 8000, 0.35, [](double u) { return std::sin(kPi * u); }, 5);
  Rng rng(6);
  for (int k = 0; k < 26; ++k) {
    // Starts fall between 0.02 and 0.64 s, which leaves the last clink at least 0.26 s to ring.
    const double at = 0.02 + 0.62 * std::pow(rng.uniform(), 0.8);
    clink(s, at, rng.range(2100, 3600), rng.range(0.2, 0.55), rng.range(16, 30));
  }
  return s;
}

bool writeWav(const Samples& raw, const std::string& file) {
  Samples s = raw;
  // The floor keeps the gain from dividing by zero on an all-zero buffer.
  double peak = 1e-9;
  for (double v : s) peak = std::max(peak, std::abs(v));
  // 220 samples, about 5 ms, or a quarter of a shorter sound. Below four samples it is zero, and
  // the closing fade's test then never passes, so nothing is divided by it.
  const size_t fade = std::min<size_t>(s.size() / 4, kRate / 200);
  for (size_t i = 0; i < s.size(); ++i) {
    double g = 0.8 / peak;
    if (i < 32) g *= static_cast<double>(i) / 32;
    if (i + fade >= s.size()) g *= static_cast<double>(s.size() - i) / fade;
    s[i] *= g;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  auto u32 = [&out](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  auto u16 = [&out](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto dataBytes = static_cast<uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  // This size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
  // header, then the samples.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (double v : s) {
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  }
  return static_cast<bool>(out);
}

}  // namespace

// Stops at the first sound that fails and leaves the earlier files in place. The directory must
// already exist, since opening a stream does not create it.
bool writeSounds(const std::string& dir) {
  return writeWav(coinDrop(), dir + "/padenie_monety.wav") &&
         writeWav(dealSwish(), dir + "/razda4a_karty.wav") &&
         writeWav(cardSlap(), dir + "/hlopok_kart.wav") &&
         writeWav(bell(), dir + "/kolokol4ik.wav") && writeWav(click(), dir + "/vkl.wav") &&
         writeWav(coinsSliding(), dir + "/perenos_banka.wav");
}

}  // namespace kavra::assetgen
