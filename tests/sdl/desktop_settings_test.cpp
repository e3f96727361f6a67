// desktop.txt: what it holds reads as settings within bounds, and a file that is no small
// regular one is refused without being read, so the window still opens.
#include "engine/sdl/desktop_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace kavra::engine::sdl {
namespace {

namespace fs = std::filesystem;

// Checks the reader of the window's settings from two sides: text is parsed directly, and paths
// are read from disk. The first test writes settings out and parses them back, then feeds in
// values out of range. The second builds awkward files in a temporary folder and tells a refusal
// from a missing file by the log, which it clears before each read.
TEST(DesktopSettings, ReadBackAsWrittenAndWithinBounds) {
  DesktopSettings s;
  s.w = 1600;
  s.h = 900;
  s.fullscreen = true;
  s.muted = true;
  s.renderer = "software";
  DesktopSettings again = parse_desktop_settings(desktop_settings_text(s));
  EXPECT_EQ(again.w, 1600);
  EXPECT_EQ(again.h, 900);
  EXPECT_TRUE(again.fullscreen);
  EXPECT_TRUE(again.muted);
  EXPECT_EQ(again.renderer, "software");
  // Lines apply in order: -3 is raised to 200, and a width too big for an int is lowered to 8000.
  DesktopSettings odd = parse_desktop_settings("height -3\nwidth 99999999999\nmuted 1");
  EXPECT_EQ(odd.w, 8000);
  EXPECT_EQ(odd.h, 200);
  EXPECT_FALSE(odd.muted) << "reading stops at the first value that does not read";
  EXPECT_EQ(parse_desktop_settings("renderer " + std::string(100, 'x')).renderer, "auto");
}

TEST(DesktopSettings, AFileThatIsNoSmallRegularOneGivesTheDefaults) {
  std::string pattern = (fs::temp_directory_path() / "kavra-desktop-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "huge") << "width 1600\n";
  fs::resize_file(dir / "huge", std::uintmax_t{1} << 30);
  // Opening a fifo without a writer can block, and /dev/zero has no end, so a reader that did not
  // refuse them could hang here.
  for (fs::path path : {dir / "fifo", dir / "huge", fs::path("/dev/zero"), dir}) {
    clear_log_for_test();
    DesktopSettings s = read_desktop_settings(path);
    EXPECT_EQ(s.w, DesktopSettings{}.w) << path;
    EXPECT_NE(get_log().find("Не читаем"), std::string::npos) << path;
  }
  clear_log_for_test();
  read_desktop_settings(dir / "absent");
  EXPECT_EQ(get_log(), "") << "a first start has no file: nothing to say";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kavra::engine::sdl
