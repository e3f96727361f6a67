// The stored avatar name is taken only as a plain name of a picture in the data directory:
// anything else (a path out of it, a FIFO, an oversized or stretched picture) leaves the
// default picture, and the hand goes on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs.h"
#include "engine/runtime.h"
#include "mig/table.h"

namespace kavra::testing {
namespace {

namespace fs = std::filesystem;

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string png(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

TEST(AvatarFile, OnlyAPlainNameOfASoundPictureIsShown) {
  std::string pattern = (fs::temp_directory_path() / "kavra-avatar-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern, data = root / "data";
  fs::create_directories(data);
  std::ofstream(data / "avatar_1_2", std::ios::binary) << png(300, 200);
  std::ofstream(data / "tall", std::ios::binary) << png(1, 8000);
  std::ofstream(data / "vast", std::ios::binary) << png(65535, 65535);
  std::ofstream(root / "outside.png", std::ios::binary) << png(300, 200);
  ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);

  struct Case {
    const char* name;
    bool shown;
  } cases[] = {{"avatar_1_2", true}, {"../outside.png", false}, {"fifo", false},
               {"tall", false},      {"vast", false},           {"missing", false}};
  for (auto c : cases) {
    engine::RuntimeOptions o;
    o.data_dir = data;
    o.simulator = true;
#ifdef KAVRA_ASSET_DIR
    o.resource_dir = KAVRA_ASSET_DIR;
#endif
    engine::runtime_start(o);
    engine::prefs_close();
    engine::pref_set("AVATAR", c.name);
    auto table = std::make_unique<mig::Table>();
    table->reinicial();
    table->pokazat_avatar_1_igroka();
    auto fill = table->vis.foto[1].fill_image();
    ASSERT_TRUE(fill) << c.name;
    EXPECT_EQ(fill->name == (data / "avatar_1_2").string(), c.shown)
        << c.name << ": " << fill->name;
    table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_stop();
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace kavra::testing
