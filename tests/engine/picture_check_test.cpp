// The whole-picture check of downloads: the shipped pictures pass, and everything a broken
// or hostile server sends instead is refused with a reason, whatever its header says.
#include "engine/picture_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/picture_bytes.h"

namespace kavra::engine {
namespace {

std::string asset(const char* name) {
  std::ifstream in(std::string(KAVRA_ASSET_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PictureCheck, OnlyAWholePictureWithinItsBoundsPasses) {
  const std::string png = asset("p1.png");     // 350 x 350
  const std::string jpeg = asset("stol.jpg");  // 2520 x 1666, the backdrop
  ASSERT_GT(png.size(), 1000u);
  ASSERT_GT(jpeg.size(), 1000u);
  std::string damaged = png;
  damaged[damaged.size() / 2] ^= 0x5A;  // inside the picture data: its checksum no longer holds
  const PictureBounds seat{1024, 1024}, avatar{kMaxImageSide, 350}, any{};
  struct Case {
    const char* what;
    std::string bytes;
    PictureBounds bounds;
    const char* fault;  // the start of the reason, or null for a picture that passes
  };
  for (const auto& c : std::vector<Case>{
           {"a seat picture", png, seat, nullptr},
           {"a scaled avatar", png, avatar, nullptr},
           {"a JPEG", jpeg, any, nullptr},
           {"half a PNG", png.substr(0, png.size() / 2), seat, "PNG: "},
           {"a PNG without its end", png.substr(0, png.size() - 12), seat, "PNG: "},
           {"a damaged PNG", damaged, seat, "PNG: "},
           {"most of a JPEG", jpeg.substr(0, jpeg.size() * 3 / 5), any, "JPEG: "},
           {"a JPEG larger than a seat's", jpeg, seat, "слишком большая картинка 2520 × 1666"},
           {"a JPEG too large for an avatar", jpeg, avatar, "слишком большая картинка"},
           {"a PNG larger than asked", png, PictureBounds{100, 100}, "слишком большая картинка"},
           {"a header claiming 4096 x 4096", testing::png_header(4096, 4096), seat,
            "слишком большая картинка 4096 × 4096"},
           {"a header and nothing else", testing::png_header(300, 300), seat, "PNG: "},
           {"a captive portal's page", "<!DOCTYPE html><html></html>", seat, "не PNG и не JPEG"},
           {"nothing", "", seat, "не PNG и не JPEG"},
       }) {
    auto fault = picture_fault(c.bytes, c.bounds);
    if (!c.fault) {
      EXPECT_FALSE(fault) << c.what << ": " << fault.value_or("");
    } else {
      ASSERT_TRUE(fault) << c.what;
      EXPECT_EQ(fault->rfind(c.fault, 0), 0u) << c.what << ": " << *fault;
    }
  }
}

}  // namespace
}  // namespace kavra::engine
