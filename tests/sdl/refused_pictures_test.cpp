// A picture whose header claims a size beyond the bounds never reaches the decoder: the
// frame is drawn without it at once, and the log says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "tests/support/picture_bytes.h"

namespace kavra::engine {
namespace {

using kavra::testing::png_header;

TEST(RefusedPictures, AHugeHeaderIsRefusedBeforeDecoding) {
  auto dir =
      std::filesystem::temp_directory_path() / ("kavra-huge-picture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // 114 bytes that would ask for 65535 x 65535 pixels (16 GB) from the decoder.
  std::ofstream(dir / "stol.png", std::ios::binary)
      << png_header(65535, 65535) + std::string(80, '\0');
  RuntimeOptions o;
  o.resource_dir = dir;
  runtime_start(o);
  sdl::init_headless();
  clear_log_for_test();
  new_image(ImageSource::file("stol.png"), 1110, 540, 2220, 1080);
  new_text("still here", 1110, 540, 60, kYellow);
  EXPECT_TRUE(sdl::save_screenshot((dir / "shot.png").string()));
  std::string log = get_log();
  EXPECT_NE(log.find("Картинка не принята"), std::string::npos) << log;
  EXPECT_NE(log.find("65535"), std::string::npos) << log;
  runtime_stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavra::engine
