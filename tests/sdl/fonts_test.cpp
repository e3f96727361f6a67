// The font chain finds a face for every script the game writes in.
#include "engine/sdl/fonts.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kavra::engine::sdl
