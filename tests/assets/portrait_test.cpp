// Checks the opponents' portraits the table shows without downloaded pictures: one for
// every picture number, each at the seat's picture size and opaque, a figure in the part
// of the disc the seat ring leaves visible, and no two alike.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "online/opponent_picture_files.h"

namespace {

const std::string kDir = KAVRA_ASSET_DIR;
constexpr int kSize = 350;      // the seat's picture disc has a radius of 175
constexpr int kVisible = 140;   // the seat ring covers the disc beyond this radius
constexpr int kBlock = 7;       // comparisons look at the average colour of 7 x 7 blocks
constexpr int kGroundTol = 40;  // sum of channel differences still read as the ground

struct Rgb {
  int r = 0, g = 0, b = 0;
};
int distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A portrait seen in blocks over the visible disc: each block's colour and whether it
// belongs to the figure (differs from the ground, read beside the head).
struct Samples {
  std::vector<Rgb> colour;
  std::vector<char> figure;
  int figureBlocks = 0;
};

struct Loaded {
  int w = 0, h = 0;
  bool opaque = true;
  Samples s;
};

Loaded load(int n) {
  Loaded out;
  SDL_Surface* raw = IMG_Load((kDir + "/" + kavra::dll::picture_file_name(n)).c_str());
  if (raw == nullptr) return out;
  SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  out.w = img->w;
  out.h = img->h;
  auto at = [img](int x, int y) {
    return static_cast<const uint8_t*>(img->pixels) + static_cast<size_t>(y) * img->pitch + x * 4;
  };
  for (int y = 0; y < img->h; ++y)
    for (int x = 0; x < img->w; ++x) out.opaque = out.opaque && at(x, y)[3] == 255;
  if (img->w == kSize && img->h == kSize) {
    const uint8_t* g = at(34, 140);  // beside the head, inside the ring
    const Rgb ground{g[0], g[1], g[2]};
    for (int by = 0; by + kBlock <= kSize; by += kBlock) {
      for (int bx = 0; bx + kBlock <= kSize; bx += kBlock) {
        const double cx = bx + kBlock / 2.0, cy = by + kBlock / 2.0;
        if (std::hypot(cx - kSize / 2.0, cy - kSize / 2.0) > kVisible) continue;
        Rgb sum;
        for (int y = by; y < by + kBlock; ++y) {
          for (int x = bx; x < bx + kBlock; ++x) {
            const uint8_t* p = at(x, y);
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
          }
        }
        const int k = kBlock * kBlock;
        const Rgb c{sum.r / k, sum.g / k, sum.b / k};
        const bool figure = distance(c, ground) > kGroundTol;
        out.s.colour.push_back(c);
        out.s.figure.push_back(figure);
        out.s.figureBlocks += figure;
      }
    }
  }
  SDL_FreeSurface(img);
  return out;
}

// The share of the figures' pixels where the two portraits differ: one shows the figure and
// the other the ground, or both the figure in clearly different colours.
double figureDifference(const Samples& a, const Samples& b) {
  int differ = 0, either = 0;
  for (size_t i = 0; i < a.colour.size(); ++i) {
    if (!a.figure[i] && !b.figure[i]) continue;
    ++either;
    differ += a.figure[i] != b.figure[i] || distance(a.colour[i], b.colour[i]) > 60;
  }
  return either ? static_cast<double>(differ) / either : 0.0;
}

class Portraits : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int n = 1; n <= kavra::dll::kPictureCount; ++n) all_.push_back(load(n));
  }
  static void TearDownTestSuite() { all_.clear(); }
  static std::vector<Loaded> all_;
};
std::vector<Loaded> Portraits::all_;

TEST_F(Portraits, OneForEveryPictureNumberAtTheSeatSizeAndOpaque) {
  ASSERT_EQ(static_cast<int>(all_.size()), kavra::dll::kPictureCount);
  for (int n = 1; n <= kavra::dll::kPictureCount; ++n) {
    const Loaded& p = all_[n - 1];
    EXPECT_EQ(p.w, kSize) << "p" << n << ".png";
    EXPECT_EQ(p.h, kSize) << "p" << n << ".png";
    EXPECT_TRUE(p.opaque) << "p" << n << ".png";
  }
  EXPECT_FALSE(std::filesystem::exists(
      kDir + "/" + kavra::dll::picture_file_name(kavra::dll::kPictureCount + 1)));
}

TEST_F(Portraits, EachShowsAFigureInTheVisibleDisc) {
  for (int n = 1; n <= kavra::dll::kPictureCount; ++n) {
    const Samples& s = all_[n - 1].s;
    if (s.colour.empty()) continue;  // reported by the size check
    const double share = static_cast<double>(s.figureBlocks) / s.colour.size();
    EXPECT_GT(share, 0.2) << "p" << n << ".png shows little but its ground";
    EXPECT_LT(share, 0.9) << "p" << n << ".png leaves no ground round the figure";
  }
}

TEST_F(Portraits, NoTwoFiguresAlike) {
  double closest = 1;
  int closestA = 0, closestB = 0;
  for (size_t a = 0; a < all_.size(); ++a) {
    for (size_t b = a + 1; b < all_.size(); ++b) {
      const double d = figureDifference(all_[a].s, all_[b].s);
      if (d < closest)
        closest = d, closestA = static_cast<int>(a) + 1, closestB = static_cast<int>(b) + 1;
    }
  }
  EXPECT_GT(closest, 0.2) << "p" << closestA << ".png and p" << closestB << ".png look alike";
}

}  // namespace
