// Pictures decoded straight to a smaller size look like the full picture scaled down, and
// what the row decoder does not take is left to the general one.
#include "engine/sdl/scaled_decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    SDL_Surface* scaled = decode_scaled(bytes, [&](int w, int h) {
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

TEST(ScaledDecode, WhatItDoesNotTakeIsLeftToTheGeneralDecoder) {
  std::string png = asset_bytes("p1.png"), jpeg = asset_bytes("stol.jpg");
  auto own = [](int w, int h) { return SDL_Point{w, h}; };
  auto half = [](int w, int h) { return SDL_Point{w / 2, h / 2}; };
  EXPECT_EQ(decode_scaled(png, own), nullptr);  // not smaller
  EXPECT_EQ(decode_scaled(jpeg, own), nullptr);
  EXPECT_EQ(decode_scaled("GIF89a" + std::string(100, '\0'), half), nullptr);
  // Cut short: the decoders' errors come back as no picture, not as a crash.
  EXPECT_EQ(decode_scaled(png.substr(0, png.size() / 2), half), nullptr);
  EXPECT_EQ(decode_scaled(png.substr(0, 40), half), nullptr);
  EXPECT_EQ(decode_scaled(jpeg.substr(0, 300), half), nullptr);
}

}  // namespace
}  // namespace kavra::engine::sdl
