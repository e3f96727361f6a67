// Input scripts are read whole before a run: every line that does not read is refused
// with its line number and what was expected; times stay within a day.
#include "main/tools/scripted_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace kavra::main {
namespace {

TEST(InputScript, GoodLinesBecomeEvents) {
  InputScript s = parse_input_script(
      "# a comment\n\n500 tap 1110 540\n900 key back\r\n1200 drag 1947 1025 1947 900\n"
      "86400000 key 1\n  30   tap   -5.5 0.25  ");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.events.size(), 5u);
  EXPECT_EQ(s.events[0].kind, InputEvent::Kind::tap);
  EXPECT_EQ(s.events[0].x1, 1110);
  EXPECT_EQ(s.events[1].key, "back");
  EXPECT_EQ(s.events[2].kind, InputEvent::Kind::drag);
  EXPECT_EQ(s.events[2].y2, 900);
  EXPECT_EQ(s.events[3].at_ms, 86'400'000);
  EXPECT_EQ(s.events[4].x1, -5.5f);
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"9223372036854775807 drag 1 2 3 4", "a time in milliseconds"},
      {"86400001 tap 1 1", "a time in milliseconds"},
      {"-1 tap 1 1", "a time in milliseconds"},
      {"+5 tap 1 1", "a time in milliseconds"},
      {"5.5 tap 1 1", "a time in milliseconds"},
      {"tap 1 1", "a time in milliseconds"},
      {"500", "'tap', 'key' or 'drag'"},
      {"500 swipe 1 1", "'tap', 'key' or 'drag', found 'swipe'"},
      {"500 tap 1", "2 numbers after 'tap'"},
      {"500 tap 1 2 3", "2 numbers after 'tap'"},
      {"500 drag 1 2 3", "4 numbers after 'drag'"},
      {"500 tap nan 1", "canvas coordinate"},
      {"500 tap inf 1", "canvas coordinate"},
      {"500 tap 1e30 1", "canvas coordinate"},
      {"500 tap 1x 1", "canvas coordinate"},
      {"500 key", "one key name"},
      {"500 key escape", "one key name"},
      {"500 key a b", "one key name"},
  };
  for (auto c : cases) {
    InputScript s = parse_input_script(std::string("100 key back\n# fine\n") + c.line + "\n");
    EXPECT_EQ(s.error.rfind("line 3: ", 0), 0u) << c.line << " gave: " << s.error;
    EXPECT_NE(s.error.find(c.expected), std::string::npos) << c.line << " gave: " << s.error;
    EXPECT_TRUE(s.events.empty()) << "nothing of a refused script runs";
  }
}

TEST(InputScript, AMissingFileIsNamed) {
  InputScript s = read_input_script("/nonexistent/script.txt");
  EXPECT_EQ(s.error, "/nonexistent/script.txt: cannot be read");
}

// A script that is no small file stops the run at once, saying why, before any of it is
// read: a FIFO would wait for a writer for ever, /dev/zero never ends.
TEST(InputScript, AScriptThatIsNoSmallFileIsRefusedWithoutReadingIt) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavra-script-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::path dir = pattern;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "huge") << "";
  std::filesystem::resize_file(dir / "huge", std::uintmax_t{1} << 30);
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "fifo").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.string(), "not a regular file"},
      {(dir / "huge").string(), "larger than 1048576 bytes"}};
  for (const auto& [path, why] : cases) {
    InputScript s = read_input_script(path);
    EXPECT_EQ(s.error, path + ": " + why);
    EXPECT_TRUE(s.events.empty());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavra::main
