// The desktop photo picker: the dialog tool runs as a child with an argument vector, so a
// title with shell syntax stays text; its answer, a cancelled tool and a drop on the window
// each end a pick once.
#include "engine/photo_picker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/input.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

namespace fs = std::filesystem;

class PhotoPickerTest : public kavra::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("kavra-picker-" + std::to_string(rd()));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "pictures");
    if (const char* p = std::getenv("PATH")) old_path_ = p;
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    set_pictures_dir(dir_ / "pictures");
  }
  void TearDown() override {
    cancel_photo_pick();
    setenv("PATH", old_path_.c_str(), 1);
    set_chooser(Chooser::in_engine);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    HeadlessTest::TearDown();
  }
  // A stand-in for the dialog tool: it writes its arguments, one a line, and answers.
  void fake_tool(const std::string& answer, int exit_code) {
    fs::path tool = dir_ / "bin" / "zenity";
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << (dir_ / "args")
                        << "\nprintf '%s\\n' '" << answer << "'\nexit " << exit_code << "\n";
    fs::permissions(tool, fs::perms::owner_all);
  }
  // Lets the child run in real time while the loop's clock moves on.
  void wait_for_answer() {
    for (int i = 0; i < 300 && photo_pick_open(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      advance(100);
    }
  }

  fs::path dir_;
  std::string old_path_;
};

TEST_F(PhotoPickerTest, TheDialogToolAnswersWithThePickedFile) {
  fake_tool("/home/someone/Pictures/cat.jpg", 0);
  set_chooser(Chooser::desktop);
  std::optional<fs::path> got;
  int answers = 0;
  pick_photo({"Pick $(touch " + (dir_ / "owned").string() + ") now", "Cancel", ""},
             [&](std::optional<fs::path> p) {
               got = p;
               ++answers;
             });
  EXPECT_FALSE(photo_list_object());  // the tool, not the list
  wait_for_answer();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(got, fs::path("/home/someone/Pictures/cat.jpg"));
  EXPECT_FALSE(fs::exists(dir_ / "owned"));
  std::ifstream args(dir_ / "args");
  std::string first, title;
  std::getline(args, first);
  std::getline(args, title);
  EXPECT_EQ(first, "--file-selection");
  EXPECT_EQ(title, "--title=Pick $(touch " + (dir_ / "owned").string() + ") now");
}

TEST_F(PhotoPickerTest, ACancelledToolAnswersNothing) {
  fake_tool("", 1);
  set_chooser(Chooser::desktop);
  int answers = 0;
  std::optional<fs::path> got = fs::path("x");
  pick_photo({}, [&](std::optional<fs::path> p) {
    got = p;
    ++answers;
  });
  wait_for_answer();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(got);
}

TEST_F(PhotoPickerTest, WithoutAToolTheListShowsThePicturesFolder) {
  set_chooser(Chooser::desktop);  // none on PATH: the list stands in
  for (const char* name : {"b.PNG", "a.jpg", "notes.txt", "c.jpeg"})
    std::ofstream(dir_ / "pictures" / name) << "x";
  std::optional<fs::path> got;
  pick_photo({}, [&](std::optional<fs::path> p) { got = p; });
  ASSERT_TRUE(photo_list_object());
  EXPECT_FALSE(find_text("notes.txt", photo_list_object()));
  ASSERT_TRUE(tap_object(find_text("b.PNG", photo_list_object())));
  EXPECT_EQ(got, dir_ / "pictures" / "b.PNG");
  EXPECT_FALSE(photo_pick_open());
  EXPECT_EQ(pictures_in(dir_ / "pictures", 10),
            (std::vector<fs::path>{dir_ / "pictures" / "a.jpg", dir_ / "pictures" / "b.PNG",
                                   dir_ / "pictures" / "c.jpeg"}));
}

TEST_F(PhotoPickerTest, ADropAnswersAnOpenPickElseTheListener) {
  std::optional<fs::path> got;
  pick_photo({}, [&](std::optional<fs::path> p) { got = p; });
  deliver_dropped_file("/tmp/dropped.png");
  EXPECT_EQ(got, fs::path("/tmp/dropped.png"));
  EXPECT_FALSE(photo_pick_open());
  fs::path heard;
  set_dropped_file_listener([&](const fs::path& p) { heard = p; });
  deliver_dropped_file("/tmp/second.png");
  EXPECT_EQ(heard, fs::path("/tmp/second.png"));
  set_dropped_file_listener({});
}

TEST_F(PhotoPickerTest, TheListTurnsPagesOfTen) {
  for (int i = 0; i < 23; ++i)
    std::ofstream(dir_ / "pictures" / ("p" + std::to_string(100 + i) + ".png")) << "x";
  std::optional<fs::path> got;
  pick_photo({}, [&](std::optional<fs::path> p) { got = p; });
  EXPECT_TRUE(find_text("p109.png", photo_list_object()));
  EXPECT_FALSE(find_text("p110.png", photo_list_object()));
  EXPECT_FALSE(find_named("photo list page <"));
  ASSERT_TRUE(tap_object(find_named("photo list page >")));
  ASSERT_TRUE(tap_object(find_named("photo list page >")));
  EXPECT_FALSE(find_named("photo list page >"));
  ASSERT_TRUE(tap_object(find_text("p122.png", photo_list_object())));
  EXPECT_EQ(got, dir_ / "pictures" / "p122.png");
}

// What the dialog tool prints is taken as a chosen file only when it is one absolute path
// on one line; its output is read up to a bound, so a tool that floods costs nothing.
TEST(DialogToolAnswer, OneAbsolutePathOnOneLine) {
  const std::pair<std::string, std::optional<fs::path>> cases[] = {
      {"/home/a/cat.png\n", fs::path("/home/a/cat.png")},
      {"/home/a/cat.png\r\n", fs::path("/home/a/cat.png")},
      {"/home/a/my cat.png", fs::path("/home/a/my cat.png")},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"cat.png", std::nullopt},
      {"/a.png\n/b.png", std::nullopt},
      {std::string("/a\0b.png", 8), std::nullopt},
      {"/" + std::string(kMaxToolOutputBytes, 'a'), std::nullopt},
  };
  for (const auto& [output, path] : cases)
    EXPECT_EQ(dialog_tool_answer(output, true), path) << output;
  EXPECT_FALSE(dialog_tool_answer("/home/a/cat.png\n", false)) << "cancelled";
}

}  // namespace
}  // namespace kavra::engine
