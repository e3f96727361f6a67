// Pixels kept packed: a frame's rows, taken from inside its sheet, come back as they were
// into rows laid out any way, and bytes that do not make exactly the pixels asked are
// refused without writing past them.
#include "engine/sdl/packed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kavra::engine::sdl {
namespace {

// A sheet of pixels that differ, with flat runs as a drawn picture has.
SDL_Surface* sheet(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
          (x / 7 == 3) ? 0xff00ff00u : static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
  return s;
}

bool region_matches(const SDL_Surface* s, const SDL_Rect& r, const unsigned char* pixels,
                    int pitch) {
  for (int y = 0; y < r.h; ++y)
    if (std::memcmp(static_cast<const unsigned char*>(s->pixels) + (r.y + y) * s->pitch + r.x * 4,
                    pixels + y * pitch, static_cast<std::size_t>(r.w) * 4) != 0)
      return false;
  return true;
}

TEST(PackedPixels, AFramesRowsComeBackAsTheyWereWhateverTheRowsPitch) {
  SDL_Surface* s = sheet(97, 61);
  const SDL_Rect frames[] = {{0, 0, 97, 61}, {13, 5, 40, 30}, {96, 60, 1, 1}};
  for (const SDL_Rect& r : frames) {
    auto packed = pack_pixels(s, r);
    ASSERT_TRUE(packed) << r.x << "," << r.y;
    EXPECT_EQ(packed->w, r.w);
    EXPECT_EQ(packed->h, r.h);
    for (int gap : {0, 12}) {  // rows back to back, and rows with room after each
      int pitch = r.w * 4 + gap;
      std::vector<unsigned char> out(static_cast<std::size_t>(pitch) * r.h + 16, 0xAB);
      ASSERT_TRUE(unpack_pixels(*packed, out.data(), pitch)) << r.w << " gap " << gap;
      EXPECT_TRUE(region_matches(s, r, out.data(), pitch)) << r.w << " gap " << gap;
      EXPECT_EQ(out.back(), 0xAB) << "nothing written past the last row";
    }
  }
  SDL_FreeSurface(s);
}

TEST(PackedPixels, ARegionOutsideTheSurfaceIsNotPacked) {
  SDL_Surface* s = sheet(20, 20);
  for (SDL_Rect r : {SDL_Rect{-1, 0, 5, 5}, SDL_Rect{16, 0, 5, 5}, SDL_Rect{0, 0, 0, 5}})
    EXPECT_FALSE(pack_pixels(s, r)) << r.x << "," << r.w;
  EXPECT_FALSE(pack_pixels(nullptr, {0, 0, 1, 1}));
  SDL_FreeSurface(s);
}

TEST(PackedPixels, BytesThatDoNotMakeExactlyThePixelsAskedAreRefused) {
  SDL_Surface* s = sheet(50, 40);
  auto good = pack_pixels(s, {0, 0, 50, 40});
  ASSERT_TRUE(good);
  struct Case {
    const char* what;
    PackedPixels p;
  };
  PackedPixels cut = *good, taller = *good, shorter = *good, none = *good;
  cut.bytes.resize(cut.bytes.size() / 2);
  taller.h += 1;
  shorter.h -= 1;
  none.bytes.clear();
  const Case cases[] = {{"cut short", cut},
                        {"more rows claimed", taller},
                        {"fewer rows claimed", shorter},
                        {"no bytes", none}};
  for (const Case& c : cases) {
    // Exactly the room the claimed size takes, so that a write past it is caught.
    std::vector<unsigned char> out(static_cast<std::size_t>(c.p.w) * 4 * c.p.h);
    EXPECT_FALSE(unpack_pixels(c.p, out.data(), c.p.w * 4)) << c.what;
  }
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace kavra::engine::sdl
