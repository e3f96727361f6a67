// Checks the generated assets against what the game looks up: every atlas frame by name
// and size, the sheet sizes of the descriptors and of the images themselves, the cell
// pitch of the card atlases, non-overlapping UI frames, the clock's 144 frames, the two
// backgrounds and the six sounds.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display.h"

namespace {

const std::string kDir = KAVRA_ASSET_DIR;

struct Rect {
  int x, y, w, h;
};

// A missing file gives a null value and broken JSON a discarded one, because parse is told not to
// throw. Neither is an object, so the is_object checks in the tests catch both.
nlohmann::json loadDescriptor(const std::string& name) {
  std::ifstream in(kDir + "/" + name + ".json");
  if (!in) return {};
  return nlohmann::json::parse(in, nullptr, false);
}

Rect frameOf(const nlohmann::json& d, const std::string& name) {
  const auto& f = d["frames"][name];
  // A missing field becomes -1, which no size check accepts. As a card position it fails the pitch
  // check too: -1 less 1 is -2, not a multiple of the pitch.
  return {f.value("x", -1), f.value("y", -1), f.value("w", -1), f.value("h", -1)};
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The image converted to RGBA bytes, so alpha can be read at any pixel.
Surface loadImage(const std::string& file) {
  SDL_Surface* raw = IMG_Load((kDir + "/" + file).c_str());
  // The deleter is passed even with a null pointer, because a unique_ptr whose deleter is a
  // function pointer cannot be built without one. It is not called for null.
  if (raw == nullptr) return {nullptr, SDL_FreeSurface};
  // The conversion makes a new surface, so the loaded one is freed here and the caller owns the
  // copy. A failed conversion also comes back as null.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return {rgba, SDL_FreeSurface};
}

uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
  // Rows are stepped by pitch, the row length in bytes, which may exceed 4 times the width. With a
  // pitch of 4000, pixel (2, 1) has its alpha at 4000 + 8 + 3 = 4011. Nothing checks the range, so
  // x and y must lie inside the image.
  return static_cast<const uint8_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch + x * 4 + 3];
}

bool overlap(const Rect& a, const Rect& b) {
  // Frames that merely touch do not overlap: one at x 0 with width 10 and one at x 10 share no
  // column.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// ---- Card atlases ---------------------------------------------------------------------

struct CardAtlas {
  const char* name;
  int sheetW, sheetH, frameW, frameH;
  // Both ranks are included, and they are characters because they form the first half of a frame
  // name.
  char firstRank, lastRank;
};

class CardAtlasTest : public testing::TestWithParam<CardAtlas> {};

// ASSERT guards what the later lines depend on, such as the parsed descriptor and the loaded
// image; EXPECT lets the remaining checks run and report together.
TEST_P(CardAtlasTest, NamesEveryCodeOnTheCellPitchAndFillsEachFrame) {
  const CardAtlas& a = GetParam();
  const nlohmann::json d = loadDescriptor(a.name);
  ASSERT_TRUE(d.is_object()) << a.name;
  EXPECT_EQ(d.value("image", ""), std::string(a.name) + ".png");
  EXPECT_EQ(d.value("width", 0), a.sheetW);
  EXPECT_EQ(d.value("height", 0), a.sheetH);
  const Surface img = loadImage(std::string(a.name) + ".png");
  ASSERT_TRUE(img) << IMG_GetError();
  EXPECT_EQ(img->w, a.sheetW);
  EXPECT_EQ(img->h, a.sheetH);

  // Three suits to a rank: '1' to '6' gives 6 * 3 = 18 frames. The exact count, together with the
  // lookup of each code below, leaves no room for an extra name.
  const int count = (a.lastRank - a.firstRank + 1) * 3;
  EXPECT_EQ(static_cast<int>(d["frames"].size()), count);
  std::vector<Rect> seen;
  for (char rank = a.firstRank; rank <= a.lastRank; ++rank) {
    for (char suit : {'a', 'b', 'c'}) {
      const std::string code{rank, suit};
      // Asserted before frameOf, since operator[] on a const json needs the key to exist.
      ASSERT_TRUE(d["frames"].contains(code)) << a.name << " lacks " << code;
      const Rect f = frameOf(d, code);
      EXPECT_EQ(f.w, a.frameW) << code;
      EXPECT_EQ(f.h, a.frameH) << code;
      // Each cell is the frame plus a border of one pixel on every side, so frames start at 1 and
      // repeat every width + 2. For width 329 the positions are 1, 332 and 663.
      EXPECT_EQ((f.x - 1) % (a.frameW + 2), 0) << code << " x " << f.x;
      EXPECT_EQ((f.y - 1) % (a.frameH + 2), 0) << code << " y " << f.y;
      // Fatal, so the test stops before alphaAt reads the far corners of a frame that runs off the
      // sheet.
      ASSERT_LE(f.x + f.w, a.sheetW) << code;
      ASSERT_LE(f.y + f.h, a.sheetH) << code;
      for (const Rect& other : seen) EXPECT_FALSE(overlap(f, other)) << code;
      seen.push_back(f);
      // The game rounds the corners itself, so the face must reach every corner.
      for (const auto& [x, y] :
           {std::pair{f.x, f.y}, std::pair{f.x + f.w - 1, f.y}, std::pair{f.x, f.y + f.h - 1},
            std::pair{f.x + f.w - 1, f.y + f.h - 1}, std::pair{f.x + f.w / 2, f.y + f.h / 2}}) {
        EXPECT_EQ(alphaAt(img.get(), x, y), 255) << code << " at " << x << "," << y;
      }
    }
  }
}

// Each sheet is a full grid of cells. For k3-1, 1986 / 331 = 6 columns and 1542 / 514 = 3 rows
// give the 18 frames of ranks 1 to 6; for rm-2, 1396 / 349 = 4 columns and 1572 / 524 = 3 rows
// give 12.
INSTANTIATE_TEST_SUITE_P(Decks, CardAtlasTest,
                         testing::Values(CardAtlas{"k3-1", 1986, 1542, 329, 512, '1', '6'},
                                         CardAtlas{"k3-2", 993, 1542, 329, 512, '7', '9'},
                                         CardAtlas{"rm-1", 1745, 1572, 347, 522, '1', '5'},
                                         CardAtlas{"rm-2", 1396, 1572, 347, 522, '6', '9'}),
                         [](const testing::TestParamInfo<CardAtlas>& p) {
                           std::string n = p.param.name;
                           // Test names may hold letters, digits and underscores, so "k3-1"
                           // becomes "k3_1".
                           for (char& c : n) c = c == '-' ? '_' : c;
                           return n;
                         });

// ---- UI atlas -------------------------------------------------------------------------

struct UiFrame {
  const char* name;
  int w, h;
};

const UiFrame kUiFrames[] = {
    {"0", 253, 393},       {"bank", 228, 242},    {"bb", 230, 83},       {"bbs", 140, 139},
    {"rb", 140, 139},      {"r", 60, 260},        {"def", 350, 350},     {"koloda", 414, 287},
    {"krv", 232, 157},     {"moneta", 296, 128},  {"s1", 350, 350},      {"s2", 350, 350},
    {"s3", 350, 350},      {"s4", 350, 350},      {"s5", 350, 350},      {"s6", 350, 350},
    {"GB_Flag", 325, 245}, {"RU_Flag", 325, 245}, {"CN_Flag", 325, 245}, {"strelka", 90, 70},
    {"o_strelka", 90, 70}, {"fa", 206, 160},
};

// The names in the list must be present at their exact sizes. Unlike the card atlases, the total
// is not compared, so a further frame in the descriptor does not fail the test.
TEST(UiAtlas, HoldsEveryFrameAtItsSizeApartInsideTheSheet) {
  const nlohmann::json d = loadDescriptor("picture");
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d.value("image", ""), "picture.png");
  EXPECT_EQ(d.value("width", 0), 1021);
  EXPECT_EQ(d.value("height", 0), 1677);
  const Surface img = loadImage("picture.png");
  ASSERT_TRUE(img) << IMG_GetError();
  EXPECT_EQ(img->w, 1021);
  EXPECT_EQ(img->h, 1677);

  std::vector<std::pair<std::string, Rect>> frames;
  for (const UiFrame& u : kUiFrames) {
    ASSERT_TRUE(d["frames"].contains(u.name)) << u.name;
    const Rect f = frameOf(d, u.name);
    EXPECT_EQ(f.w, u.w) << u.name;
    EXPECT_EQ(f.h, u.h) << u.name;
    EXPECT_GE(f.x, 0) << u.name;
    EXPECT_GE(f.y, 0) << u.name;
    EXPECT_LE(f.x + f.w, 1021) << u.name;
    EXPECT_LE(f.y + f.h, 1677) << u.name;
    frames.emplace_back(u.name, f);
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a frame with itself.
    for (size_t j = i + 1; j < frames.size(); ++j) {
      EXPECT_FALSE(overlap(frames[i].second, frames[j].second))
          << frames[i].first << " overlaps " << frames[j].first;
    }
  }
}

TEST(UiAtlas, EveryFrameIsDrawnAndTheRingsAreHollow) {
  const nlohmann::json d = loadDescriptor("picture");
  const Surface img = loadImage("picture.png");
  ASSERT_TRUE(d.is_object());
  ASSERT_TRUE(img);
  for (const UiFrame& u : kUiFrames) {
    const Rect f = frameOf(d, u.name);
    // Checked before any pixel is read. The failure is recorded and the loop goes on, so one bad
    // frame does not hide the state of the others.
    if (f.x < 0 || f.y < 0 || f.x + f.w > img->w || f.y + f.h > img->h) {
      ADD_FAILURE() << u.name << " lies outside the sheet";
      continue;
    }
    int opaque = 0;
    for (int y = f.y; y < f.y + f.h; y += 3) {
      // Every third pixel in both directions is enough to tell a drawn frame from a blank one. The
      // 90 by 70 arrow still gives 30 * 24 = 720 samples, of which more than 30 must be nearly
      // opaque.
      for (int x = f.x; x < f.x + f.w; x += 3) opaque += alphaAt(img.get(), x, y) > 200;
    }
    EXPECT_GT(opaque, 30) << u.name << " is blank";
  }
  // The avatar picture shows through the middle of a seat ring, and the turn light, an
  // outline 10 wide inside the picture disc's edge, round it.
  for (const char* ring : {"s1", "s2", "s3", "s4", "s5", "s6"}) {
    const Rect f = frameOf(d, ring);
    // The probes run down the middle column, x + 175 for a ring 350 wide: clear at the centre,
    // solid 16 rows below the top, and clear in rows 0 to 9, where the light shows.
    EXPECT_EQ(alphaAt(img.get(), f.x + f.w / 2, f.y + f.h / 2), 0) << ring;
    EXPECT_GT(alphaAt(img.get(), f.x + f.w / 2, f.y + 16), 200) << ring;
    for (int edge = 0; edge < 10; ++edge)
      EXPECT_EQ(alphaAt(img.get(), f.x + f.w / 2, f.y + edge), 0) << ring << " covers the light";
  }
}

// ---- Turn clock and backgrounds -------------------------------------------------------

TEST(TurnClock, Has144EqualFramesNamedInOrderInsideTheSheet) {
  const nlohmann::json d = loadDescriptor("small_clock");
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d.value("image", ""), "small_clock.png");
  const Surface img = loadImage("small_clock.png");
  ASSERT_TRUE(img) << IMG_GetError();
  EXPECT_EQ(img->w, d.value("width", 0));
  EXPECT_EQ(img->h, d.value("height", 0));
  // 144 entries, with each name from "1" to "144" found below, mean that there are no gaps and no
  // other names.
  EXPECT_EQ(d["frames"].size(), 144u);
  // No fixed frame size is expected; the first frame sets the size that the others must share.
  const Rect first = frameOf(d, "1");
  std::vector<Rect> seen;
  for (int i = 1; i <= 144; ++i) {
    const std::string name = std::to_string(i);
    ASSERT_TRUE(d["frames"].contains(name)) << name;
    const Rect f = frameOf(d, name);
    EXPECT_EQ(f.w, first.w) << name;
    EXPECT_EQ(f.h, first.h) << name;
    EXPECT_LE(f.x + f.w, img->w) << name;
    EXPECT_LE(f.y + f.h, img->h) << name;
    // Also catches two names that point at the same cell.
    for (const Rect& other : seen) EXPECT_FALSE(overlap(f, other)) << name;
    seen.push_back(f);
  }
}

// Each is drawn at the backdrop's size round the canvas, one picture pixel to a canvas unit.
TEST(Backgrounds, TableAndMenuAreBackdropsFromFourThirdsToTwentyOneNinths) {
  // Multiplying first keeps the integer result exact: 1080 * 21 / 9 is 2520, whereas 21 / 9 alone
  // would be cut to 2. At 4:3 a width of 2220 needs 1665 rows, so the height may be larger but not
  // smaller.
  EXPECT_EQ(kavra::engine::kBackdropW, 1080 * 21 / 9);
  EXPECT_GE(kavra::engine::kBackdropH, 2220 * 3 / 4);
  for (const char* file : {"stol.jpg", "mbg.jpg"}) {
    const Surface img = loadImage(file);
    ASSERT_TRUE(img) << file << ": " << IMG_GetError();
    EXPECT_EQ(img->w, kavra::engine::kBackdropW) << file;
    EXPECT_EQ(img->h, kavra::engine::kBackdropH) << file;
  }
}

// ---- Sounds ---------------------------------------------------------------------------

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // Builds the number byte by byte, so the result does not depend on the host's byte order: 44 AC
  // 00 00 in hex gives 44100. The top byte is widened to unsigned first, because shifting it as an
  // int could reach the sign bit. The caller makes sure that four bytes are there.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(Sounds, AreShortAudible16BitMonoWaves) {
  for (const char* file : {"padenie_monety.wav", "razda4a_karty.wav", "hlopok_kart.wav",
                           "kolokol4ik.wav", "vkl.wav", "perenos_banka.wav"}) {
    std::ifstream in(kDir + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    // The extra parentheses round the first argument keep the line from being parsed as a function
    // declaration.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // 44 bytes is the smallest plain wave: 12 for the RIFF header, 24 for the format chunk and 8
    // for the data header. It also makes the fixed reads below valid.
    ASSERT_GE(b.size(), 44u) << file;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << file;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << file;
    // The RIFF size leaves out the first 8 bytes, so a file of 1044 bytes states 1036.
    EXPECT_EQ(le32(b, 4), b.size() - 8) << file;
    // Walk the chunks for the format and the samples.
    bool fmt = false;
    size_t dataAt = 0, dataSize = 0;
    // The sample data need not begin at byte 44, as other chunks may come before it. The condition
    // keeps the 8-byte chunk header inside the file.
    for (size_t at = 12; at + 8 <= b.size();) {
      const std::string id(b.begin() + at, b.begin() + at + 4);
      const uint32_t size = le32(b, at + 4);
      // The fields read here end 24 bytes from the chunk's start: 8 of header and 16 of format.
      if (id == "fmt " && at + 24 <= b.size()) {
        fmt = true;
        EXPECT_EQ(le16(b, at + 8), 1) << file << " is not PCM";
        EXPECT_EQ(le16(b, at + 10), 1) << file << " is not mono";
        EXPECT_EQ(le32(b, at + 12), 44100u) << file;
        EXPECT_EQ(le16(b, at + 22), 16) << file;
      }
      if (id == "data") dataAt = at + 8, dataSize = size;
      // Chunks are padded to an even length, and the pad byte is not part of the stated size: a
      // size of 5 moves on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    ASSERT_TRUE(fmt) << file;
    ASSERT_GT(dataAt, 0u) << file;
    // Fatal, because the peak loop below trusts this range.
    ASSERT_LE(dataAt + dataSize, b.size()) << file;
    // One mono sample takes 2 bytes, so 88200 bytes last one second.
    const double seconds = dataSize / 2.0 / 44100.0;
    EXPECT_GT(seconds, 0.02) << file;
    EXPECT_LT(seconds, 3.0) << file;
    int peak = 0;
    for (size_t i = dataAt; i + 1 < dataAt + dataSize; i += 2) {
      // The cast to int16_t restores the sign, so FFFF in hex counts as -1 and not 65535. Widening
      // to int before abs lets -32768 become 32768 without overflow.
      peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(le16(b, i)))));
    }
    // 8000 is about a quarter of the 16-bit full scale of 32767.
    EXPECT_GT(peak, 8000) << file << " is nearly silent";
  }
}

}  // namespace
