// Pictures are checked from their first bytes before any decoder runs, and files named by
// stored preferences must be plain names of regular files of bounded size.
#include "engine/image_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/runtime.h"
#include "tests/support/picture_bytes.h"

namespace kavra::engine {
namespace {

namespace fs = std::filesystem;

using kavra::testing::png_header;

// Builds small PNG and JPEG byte strings and checks what the header reader makes of them, first in
// memory and then through files. The in-memory tests set accepted sizes against refused ones,
// where a refusal must carry a reason. The file tests run with a started runtime whose data
// directory lies inside a temporary one, and cover stored names, bounded reads and sizes taken
// from the head of a file. The header reader's answer for the full bytes serves there as the
// expected value.
std::string be16(int v) {
  // High byte first: 1677 is 6 * 256 + 141, so it becomes the bytes 0x06 and 0x8D.
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A JPEG with a metadata segment before its frame header.
std::string jpeg(int w, int h, int app_bytes = 100) {
  // A segment's length counts its own two bytes, hence app_bytes + 2. The frame marker therefore
  // sits at offset 6 + app_bytes: 106 by default, 60006 for 60000 bytes of metadata. The frame
  // header stores height before width, the reverse of this function's parameters.
  return std::string("\xFF\xD8", 2) + "\xFF\xE1" + be16(app_bytes + 2) +
         std::string(app_bytes, 'x') + "\xFF\xC0" + be16(17) + "\x08" + be16(h) + be16(w) +
         std::string(12, '\1');
}

TEST(ImageHeader, DimensionsWithinTheBoundsAreRead) {
  struct Case {
    std::string bytes;
    int w, h;
  } cases[] = {{png_header(1021, 1677), 1021, 1677},
               {png_header(4032, 3024), 4032, 3024},
               {png_header(60, 240), 60, 240},
               {jpeg(2220, 1080), 2220, 1080},
               {jpeg(350, 350, 60000), 350, 350}};
  for (auto& c : cases) {
    ImageHeader h = read_image_header(c.bytes);
    // Fatal, because the next lines dereference size.
    ASSERT_TRUE(h.size) << h.why;
    EXPECT_EQ(h.size->w, c.w);
    EXPECT_EQ(h.size->h, c.h);
  }
}

TEST(ImageHeader, OversizedOrUnreadableHeadersAreRefused) {
  // Some cases are cut short on purpose: 20 bytes of a PNG end after the width, before the height,
  // and 40 bytes of the default JPEG end inside its metadata, before the frame at 106.
  const std::string cases[] = {
      png_header(65535, 65535),  // 114 bytes that would ask 16 GB
      png_header(1, 8000),       // a strip that costs gigabytes to stretch over a disc
      png_header(20000, 1),
      png_header(1, 65535),
      png_header(0, 10),
      png_header(5000, 5000),
      png_header(8193, 100),
      png_header(0xFFFFFFFF, 0xFFFFFFFF),
      jpeg(65535, 65535),
      jpeg(0, 100),
      jpeg(100, 1700),
      png_header(100, 100).substr(0, 20),
      jpeg(100, 100).substr(0, 40),
      std::string("\x89PNG\r\n\x1a\n", 8),
      "GIF89a" + std::string(20, '\0'),
      std::string("\xFF\xD8\xFF\xD9", 4),
      "",
      "BM"};
  for (auto& bytes : cases) {
    ImageHeader h = read_image_header(bytes);
    EXPECT_FALSE(h.size) << bytes.size() << " bytes read as " << (h.size ? h.size->w : 0) << "×"
                         << (h.size ? h.size->h : 0);
    EXPECT_FALSE(h.why.empty());
  }
}

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavra-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    RuntimeOptions o;
    // The data directory is a child of dir_, which leaves room beside it for a file that stored
    // names must not reach.
    o.data_dir = dir_ / "data";
    fs::create_directories(o.data_dir);
    runtime_start(o);
  }
  void TearDown() override {
    // The runtime stops before the directory it was given is deleted.
    runtime_stop();
    fs::remove_all(dir_);
  }
  void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(DataFiles, AStoredNameIsAPlainNameOfARegularFileOfBoundedSize) {
  fs::path data = dir_ / "data";
  write(data / "avatar_1_2", png_header(350, 350));
  write(data / "big", std::string(5000, 'x'));
  // This picture exists and is small enough, so "../outside.png" and the link are refused for how
  // they lead to it, not for a missing or oversized target.
  write(dir_ / "outside.png", png_header(350, 350));
  fs::create_symlink(dir_ / "outside.png", data / "link");
  ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
  fs::create_directories(data / "folder");

  EXPECT_EQ(data_file("avatar_1_2", 4000), data / "avatar_1_2");
  // An absolute name matters because joining it to a directory with the path operator drops the
  // directory altogether. "big" has 5000 bytes against the bound of 4000.
  for (const char* refused : {"", ".", "..", "../outside.png", "/etc/passwd", "a/b", "a\\b", "big",
                              "link", "fifo", "folder", "missing"})
    EXPECT_FALSE(data_file(refused, 4000)) << refused;
}

TEST_F(DataFiles, PictureFilesAreReadOnlyWhenTheyPass) {
  fs::path data = dir_ / "data";
  // Zeros follow the header instead of picture data, and the file still passes: reading judges the
  // header and the file's size, and does not decode.
  write(data / "p1.png", png_header(256, 256) + std::string(100, '\0'));
  write(data / "huge.png", png_header(65535, 65535));
  ASSERT_EQ(::mkfifo((data / "p2.png").c_str(), 0600), 0);
  ASSERT_TRUE(read_image_file(data / "p1.png"));
  EXPECT_EQ(image_file_size(data / "p1.png")->w, 256);
  std::string why;
  EXPECT_FALSE(read_image_file(data / "huge.png", kMaxImageFileBytes, &why));
  EXPECT_NE(why.find("65535"), std::string::npos) << why;
  EXPECT_FALSE(read_image_file(data / "p2.png", kMaxImageFileBytes, &why)) << "a FIFO never blocks";
  // The same file passed above under the default bound; here its 100 trailing zeros plus the
  // header exceed 100 bytes.
  EXPECT_FALSE(read_image_file(data / "p1.png", 100, &why)) << "bounded size";
  EXPECT_FALSE(read_image_file(data / "missing.png"));
}

// The size is read from the file's first bytes; a JPEG whose frame header lies past them,
// or a file that does not pass, gives what the whole file gives.
TEST_F(DataFiles, TheSizeFromTheHeadIsTheSizeOfTheWholeFile) {
  fs::path data = dir_ / "data";
  // The names carry no usable extension, so the format has to come from the bytes. With 60000
  // bytes of metadata the frame starts at 60006, and cutting that JPEG at 50000 leaves it without
  // one.
  const std::pair<const char*, std::string> cases[] = {
      {"png", png_header(350, 350) + std::string(20000, '\0')},
      {"png, short", png_header(60, 240)},
      {"png, refused", png_header(65535, 65535) + std::string(9000, '\0')},
      {"jpeg", jpeg(2220, 1080)},
      {"jpeg, frame past the head", jpeg(350, 350, 60000)},
      {"jpeg, refused past the head", jpeg(100, 1700, 60000)},
      {"jpeg, no frame", jpeg(350, 350, 60000).substr(0, 50000)},
      {"neither", std::string(9000, 'x')},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : cases) {
    write(data / name, bytes);
    auto whole = read_image_header(bytes).size;
    auto size = image_file_size(data / name);
    // Fatal on a mismatch, so that whole can be dereferenced below whenever size is set.
    ASSERT_EQ(size.has_value(), whole.has_value()) << name;
    if (size) {
      EXPECT_EQ(size->w, whole->w) << name;
      EXPECT_EQ(size->h, whole->h) << name;
    }
    // One byte less than the file's length is already too little, even where the size could be
    // read from the head. The empty file gets a bound of 0, which avoids wrapping below zero, and
    // is refused as no picture.
    EXPECT_FALSE(image_file_size(data / name, bytes.size() > 0 ? bytes.size() - 1 : 0))
        << name << ": bounded size";
  }
}

}  // namespace
}  // namespace kavra::engine
