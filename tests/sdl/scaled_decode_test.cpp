// Pictures decoded straight to a smaller size look like the full picture scaled down, and
// what the row decoder does not take is left to the general one.
#include "engine/sdl/scaled_decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kavra::engine::sdl {
namespace {

std::string asset_bytes(const std::string& name) {
  std::ifstream in(std::string(KAVRA_ASSET_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SDL_Surface* decoded_whole(const std::string& bytes) {
  SDL_Surface* raw =
      IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  return rgba;
}

// The mean difference of the channels, over 255.
double mean_difference(SDL_Surface* a, SDL_Surface* b) {
  double sum = 0;
  for (int y = 0; y < a->h; ++y) {
    auto* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    auto* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int i = 0; i < a->w * 4; ++i) sum += std::abs(p[i] - q[i]);
  }
  return sum / (255.0 * a->w * a->h * 4);
}

TEST(ScaledDecode, ACopyDecodedRowByRowMatchesTheWholePictureScaledDown) {
  struct Case {
    const char* file;
    double scale;
  };
  for (Case c : {Case{"k3-1.png", 0.6875}, Case{"small_clock.png", 0.5}, Case{"stol.jpg", 0.865},
                 Case{"mbg.jpg", 0.3}, Case{"p1.png", 0.9}}) {
    std::string bytes = asset_bytes(c.file);
    SDL_Surface* whole = decoded_whole(bytes);
    ASSERT_NE(whole, nullptr) << c.file;
    SDL_Point size{static_cast<int>(std::lround(whole->w * c.scale)),
                   static_cast<int>(std::lround(whole->h * c.scale))};
    SDL_Surface* scaled = decode_scaled(bytes, PictureOrigin::outside, [&](int w, int h) {
      EXPECT_EQ(w, whole->w);
      EXPECT_EQ(h, whole->h);
      return size;
    });
    ASSERT_NE(scaled, nullptr) << c.file;
    EXPECT_EQ(scaled->w, size.x);
    EXPECT_EQ(scaled->h, size.y);
    EXPECT_EQ(scaled->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    SDL_Surface* reference =
        SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SoftStretchLinear(whole, nullptr, reference, nullptr), 0);
    EXPECT_LT(mean_difference(scaled, reference), 0.01) << c.file;
    SDL_FreeSurface(reference);
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(whole);
  }
}

// The copy as a plain loop over the channels makes it, in floats: each source pixel's share
// of the one or two cells it covers along each side, summed across each source row in
// order, the rows' sums added into the copy's rows in order, divided by the cell's area.
// The row decoder must give these very bytes, whatever it does to be quicker.
struct Share {
  int cell = 0;
  float first = 1, second = 0;
};

std::vector<Share> shares(int from, int to) {
  std::vector<Share> out(static_cast<std::size_t>(from));
  double k = static_cast<double>(to) / from;
  for (int i = 0; i < from; ++i) {
    double a = i * k, b = (i + 1) * k;
    Share& s = out[static_cast<std::size_t>(i)];
    s.cell = std::min(static_cast<int>(std::floor(a)), to - 1);
    s.first = static_cast<float>(std::min(b, s.cell + 1.0) - a);
    s.second = static_cast<float>(b - a) - s.first;
    if (s.cell + 1 >= to) {
      s.first += s.second;
      s.second = 0;
    }
  }
  return out;
}

float share_in(const Share& s, int cell) {
  return s.cell == cell ? s.first : s.cell + 1 == cell ? s.second : 0.0f;
}

std::vector<Uint8> plain_area_scale(SDL_Surface* src, int w, int h) {
  std::vector<Share> across = shares(src->w, w), down = shares(src->h, h);
  std::vector<float> column_weight(static_cast<std::size_t>(w), 0.0f);
  for (const Share& s : across) {
    column_weight[static_cast<std::size_t>(s.cell)] += s.first;
    if (s.second > 0) column_weight[static_cast<std::size_t>(s.cell) + 1] += s.second;
  }
  std::vector<Uint8> out(static_cast<std::size_t>(w) * h * 4);
  std::vector<float> line(static_cast<std::size_t>(w) * 4), sum(line.size());
  for (int r = 0; r < h; ++r) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    float row_weight = 0;
    for (int y = 0; y < src->h; ++y) {
      float weight = share_in(down[static_cast<std::size_t>(y)], r);
      if (weight <= 0) continue;
      auto* p = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
      std::fill(line.begin(), line.end(), 0.0f);
      for (int x = 0; x < src->w; ++x) {
        const Share& s = across[static_cast<std::size_t>(x)];
        for (int c = 0; c < 4; ++c) {
          line[static_cast<std::size_t>(s.cell) * 4 + c] += p[4 * x + c] * s.first;
          if (s.second > 0)
            line[static_cast<std::size_t>(s.cell) * 4 + 4 + c] += p[4 * x + c] * s.second;
        }
      }
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += line[i] * weight;
      row_weight += weight;
    }
    for (int x = 0; x < w; ++x) {
      float area = column_weight[static_cast<std::size_t>(x)] * row_weight;
      for (int c = 0; c < 4; ++c) {
        std::size_t i = static_cast<std::size_t>(r * w + x) * 4 + c;
        float v = area > 0 ? sum[static_cast<std::size_t>(x) * 4 + c] / area : 0.0f;
        out[i] = static_cast<Uint8>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      }
    }
  }
  return out;
}

TEST(ScaledDecode, ACopyHasTheBytesOfThePlainAreaAverage) {
  struct Case {
    const char* file;
    int w, h;
  };
  // Near the picture's own size (almost every pixel split between two cells), odd
  // fractions, and the smallest copies.
  for (Case c : {Case{"p1.png", 349, 349}, Case{"p1.png", 117, 53}, Case{"p1.png", 97, 337},
                 Case{"p1.png", 3, 2}, Case{"p1.png", 1, 1}, Case{"k3-1.png", 1985, 771}}) {
    std::string bytes = asset_bytes(c.file);
    SDL_Surface* whole = decoded_whole(bytes);
    ASSERT_NE(whole, nullptr) << c.file;
    SDL_Surface* scaled = decode_scaled(bytes, PictureOrigin::outside, [&](int, int) {
      return SDL_Point{c.w, c.h};
    });
    ASSERT_NE(scaled, nullptr) << c.file;
    std::vector<Uint8> got(static_cast<std::size_t>(c.w) * c.h * 4);
    for (int y = 0; y < c.h; ++y)
      std::memcpy(&got[static_cast<std::size_t>(y) * c.w * 4],
                  static_cast<const Uint8*>(scaled->pixels) + y * scaled->pitch,
                  static_cast<std::size_t>(c.w) * 4);
    EXPECT_TRUE(got == plain_area_scale(whole, c.w, c.h)) << c.file << " " << c.w << "x" << c.h;
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(whole);
  }
}

TEST(ScaledDecode, WhatItDoesNotTakeIsLeftToTheGeneralDecoder) {
  std::string png = asset_bytes("p1.png"), jpeg = asset_bytes("stol.jpg");
  auto own = [](int w, int h) { return SDL_Point{w, h}; };
  auto half = [](int w, int h) { return SDL_Point{w / 2, h / 2}; };
  EXPECT_EQ(decode_scaled(png, PictureOrigin::outside, own), nullptr);  // not smaller
  EXPECT_EQ(decode_scaled(jpeg, PictureOrigin::outside, own), nullptr);
  EXPECT_EQ(decode_scaled("GIF89a" + std::string(100, '\0'), PictureOrigin::outside, half),
            nullptr);
  // Cut short: the decoders' errors come back as no picture, not as a crash.
  EXPECT_EQ(decode_scaled(png.substr(0, png.size() / 2), PictureOrigin::outside, half), nullptr);
  EXPECT_EQ(decode_scaled(png.substr(0, 40), PictureOrigin::outside, half), nullptr);
  EXPECT_EQ(decode_scaled(jpeg.substr(0, 300), PictureOrigin::outside, half), nullptr);
}

// The first IDAT chunk's stored CRC changed: libpng refuses the chunk of a picture from
// outside, and reads the game's own file as the damage-free one.
TEST(ScaledDecode, OnlyTheGamesOwnFilesAreReadWithoutTheirChecksums) {
  std::string png = asset_bytes("p1.png");
  std::size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<Uint8>(png[idat - 4 + i]);
  std::string damaged = png;
  damaged[idat + 4 + length] = static_cast<char>(damaged[idat + 4 + length] ^ 0x5A);
  auto half = [](int w, int h) { return SDL_Point{w / 2, h / 2}; };
  EXPECT_EQ(decode_scaled(damaged, PictureOrigin::outside, half), nullptr);
  SDL_Surface* good = decode_scaled(png, PictureOrigin::outside, half);
  SDL_Surface* shipped = decode_scaled(damaged, PictureOrigin::shipped, half);
  ASSERT_NE(good, nullptr);
  ASSERT_NE(shipped, nullptr);
  ASSERT_EQ(good->h, shipped->h);
  for (int y = 0; y < good->h; ++y)
    EXPECT_EQ(std::memcmp(static_cast<const Uint8*>(good->pixels) + y * good->pitch,
                          static_cast<const Uint8*>(shipped->pixels) + y * shipped->pitch,
                          static_cast<std::size_t>(good->w) * 4),
              0);
  SDL_FreeSurface(good);
  SDL_FreeSurface(shipped);
}

}  // namespace
}  // namespace kavra::engine::sdl
