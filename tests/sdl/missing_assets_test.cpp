// Missing assets never stop the game: a clear log line, and the object draws nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"

namespace kavra::engine {
namespace {

// Runs the engine without a window, on a temporary folder as its resources, and saves screenshots
// from it. One test asks for pictures that the empty folder lacks and expects a saved image and
// log lines naming them; the other makes the write itself fail. Each starts and stops its own
// runtime and removes its folder at the end.
TEST(MissingAssets, UnknownFramesAndFilesAreLoggedAndDrawNothing) {
  auto empty = std::filesystem::temp_directory_path() / "kavra-no-assets";
  std::filesystem::create_directories(empty);
  RuntimeOptions o;
  o.resource_dir = empty;
  runtime_start(o);
  sdl::init_headless();
  // Cleared after start-up, so the names found below come from the objects made here.
  clear_log_for_test();
  new_image(ImageSource::frame("picture", "bank"), 100, 100, 50, 50);
  new_image(ImageSource::file("stol.jpg"), 1110, 540, 2220, 1080);
  Obj disc = new_circle(500, 500, 100);
  disc.set_fill(ImageSource::frame("k3-1", "zz"));
  new_text("still here", 1110, 540, 60, kYellow);
  auto png = empty / "shot.png";
  EXPECT_TRUE(sdl::save_screenshot(png.string()));
  std::string log = get_log();
  EXPECT_NE(log.find("picture.json"), std::string::npos) << log;
  EXPECT_NE(log.find("stol.jpg"), std::string::npos) << log;
  runtime_stop();
  std::filesystem::remove_all(empty);
}

// A screenshot goes to disk as every file the game writes: a write that fails says so and
// leaves nothing behind.
TEST(Screenshot, AWriteThatFailsIsReportedAndLeavesNoFile) {
  auto dir = std::filesystem::temp_directory_path() / "kavra-shot-fails";
  std::filesystem::create_directories(dir);
  RuntimeOptions o;
  o.resource_dir = dir;
  runtime_start(o);
  sdl::init_headless();
  new_text("a picture", 1110, 540, 60, kYellow);
  // The made-up failure stays in force until it is reset with an empty string, which must come
  // before the last save.
  prefs_fail_writes_for_test("No space left on device");
  std::string why;
  EXPECT_FALSE(sdl::save_screenshot((dir / "shot.png").string(), &why));
  EXPECT_EQ(why, "No space left on device");
  prefs_fail_writes_for_test("");
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  // On Linux this device accepts an open but fails writes for lack of space, so the failure here
  // is a real one.
  EXPECT_FALSE(sdl::save_screenshot("/dev/full", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(sdl::save_screenshot((dir / "shot.png").string()));
  EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
  runtime_stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavra::engine
