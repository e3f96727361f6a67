// Pictures decoded straight to a smaller size look like the full picture scaled down, and
// what the row decoder does not take is left to the general one.
#include "engine/sdl/scaled_decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/atlas.h"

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

bool same_pixels(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& in_a) {
  if (!a || !b || b->w != in_a.w || b->h != in_a.h) return false;
  for (int y = 0; y < in_a.h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + (in_a.y + y) * a->pitch + in_a.x * 4,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, in_a.w * 4) != 0)
      return false;
  return true;
}

// Each frame's own file, as the generator writes it, decoded alone gives the pixels the
// whole sheet scaled down gives that frame, at the canvas's size and at a window's.
TEST(ScaledDecode, AFrameReadFromItsOwnFileIsTheCutOfTheWholeSheetScaled) {
  atlas_set_resource_dir(KAVRA_ASSET_DIR);
  for (const char* atlas : {"k3-1", "small_clock", "picture", "rm-2"})
    for (double scale : {1.0, 0.6875, 0.5}) {
      auto frames = atlas_frames(atlas);
      ASSERT_FALSE(frames.empty()) << atlas;
      std::string sheet_bytes = asset_bytes(std::string(atlas) + ".png");
      SDL_Surface* whole = decoded_whole(sheet_bytes);
      ASSERT_NE(whole, nullptr) << atlas;
      SDL_Point scaled{static_cast<int>(std::lround(whole->w * scale)),
                       static_cast<int>(std::lround(whole->h * scale))};
      SDL_Surface* sheet =
          scale < 1 ? decode_scaled(sheet_bytes, [&](int, int) { return scaled; }) : whole;
      ASSERT_NE(sheet, nullptr);
      int checked = 0;
      for (const auto& [name, f] : frames) {
        EXPECT_EQ(f.sheet_w, whole->w);
        EXPECT_EQ(f.sheet_h, whole->h);
        auto edge = [&](int v, int side, int to) {
          return static_cast<int>(std::lround(v * (static_cast<double>(to) / side)));
        };
        SDL_Rect region{edge(f.x, whole->w, scaled.x), edge(f.y, whole->h, scaled.y), 0, 0};
        region.w = edge(f.x + f.w, whole->w, scaled.x) - region.x;
        region.h = edge(f.y + f.h, whole->h, scaled.y) - region.y;
        std::ifstream in(f.file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        PartOfWhole part{
            {std::max(f.x - 1, 0), std::max(f.y - 1, 0)}, {whole->w, whole->h}, scaled, region};
        SDL_Surface* alone = decode_part_scaled(bytes.str(), part);
        EXPECT_TRUE(same_pixels(sheet, alone, region)) << atlas << " " << name << " at " << scale;
        if (alone) SDL_FreeSurface(alone);
        ++checked;
      }
      EXPECT_EQ(checked, static_cast<int>(frames.size()));
      if (sheet != whole) SDL_FreeSurface(sheet);
      SDL_FreeSurface(whole);
    }
}

}  // namespace
}  // namespace kavra::engine::sdl
