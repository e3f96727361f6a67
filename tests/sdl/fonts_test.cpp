// The font chain finds a face for every script the game writes in, a few faces a font
// for every size.
#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sdl/raster.h"

namespace kavra::engine::sdl {
namespace {

TEST(FontChain, EveryScriptOfTheGameHasAFont) {
  ASSERT_FALSE(font_chain().empty());
  for (char32_t cp : {U'K', U'Ш', U'♥', U'♦', U'♠', U'表', U'宝'})
    EXPECT_FALSE(font_for_codepoint(cp).empty()) << static_cast<unsigned>(cp);
}

TEST(FontChain, ChineseGoesToACjkFaceAndLatinStaysOnTheFirst) {
  std::string latin = font_for_codepoint(U'A');
  std::string cjk = font_for_codepoint(U'表');
  EXPECT_EQ(latin, font_chain().front().path);
  EXPECT_NE(cjk, latin);
  EXPECT_NE(cjk.find("wqy"), std::string::npos) << cjk;
}

// A few faces of a font serve every size: asked again at a size after a dozen others, it
// measures and draws as it did the first time.
TEST(FontChain, AFewFacesServeEverySizeAsIfOpenedAtIt) {
  close_fonts();
  Point at20 = measure_text_px("Bank 800", 20);
  SDL_Surface* first = rasterise_text("Bank 800", 20);
  for (int px = 21; px <= 60; px += 3) {
    TTF_Font* f = open_font(0, px);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(TTF_FontHeight(f), px) << px;
    EXPECT_LE(open_font_faces(), kFacesPerFont);
  }
  EXPECT_GT(measure_text_px("Bank 800", 60).x, 2 * at20.x);
  EXPECT_EQ(measure_text_px("Bank 800", 20).x, at20.x);
  SDL_Surface* again = rasterise_text("Bank 800", 20);
  ASSERT_TRUE(first && again);
  ASSERT_EQ(first->w, again->w);
  ASSERT_EQ(first->h, again->h);
  for (int y = 0; y < first->h; ++y)
    EXPECT_EQ(std::memcmp(static_cast<char*>(first->pixels) + y * first->pitch,
                          static_cast<char*>(again->pixels) + y * again->pitch,
                          static_cast<std::size_t>(first->w) * 4),
              0)
        << y;
  SDL_FreeSurface(first);
  SDL_FreeSurface(again);
}

}  // namespace
}  // namespace kavra::engine::sdl
