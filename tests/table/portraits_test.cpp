// The opponents' pictures at the table. Offline every opponent shows the shipped portrait
// of his picture number, so the turn light has a picture to outline; a downloaded picture
// of the same number takes the portrait's place; and which files exist is looked up once
// per table visit, not at every hand.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

#include "dll/table_geometry.h"
#include "engine/atlas.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "online/opponent_picture_files.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

namespace fs = std::filesystem;

class Portraits : public TableTest {
 protected:
  void TearDown() override {
    TableTest::TearDown();
    if (!data_dir.empty()) fs::remove_all(data_dir);
  }
  // Test processes of several builds may run at once: the directory is the process's own.
  void use_data_dir() {
    data_dir = fs::temp_directory_path() / ("kavra-portraits-" + std::to_string(::getpid()));
    fs::create_directories(data_dir);
  }
  // A visit on the first start time whose draws leave no seat of the six empty.
  bool start_full_table() {
    for (std::int64_t unix = 1'700'000'000; unix < 1'700'000'100; ++unix) {
      start(false, 6, unix);
      bool full = true;
      for (int seat = 1; seat <= 6; ++seat) full = full && !table->t_mesto_igroka_pustoe[seat];
      if (full) return true;
      TableTest::TearDown();
    }
    return false;
  }
  // Plays hands to their end; player one never answers, so his clock folds him.
  void play_hands(int n) {
    for (int h = 0; h < n; ++h) {
      play_hand();
      for (int i = 0; i < 1500 && !table->get_mozhno_uzhe_povtoryat(); ++i) engine::advance(100);
    }
  }
  int picture_number(int seat) {
    return table->nomera_fotografiy_igrokov.at(table->t_id_igroka[seat]);
  }
  std::string shown(int seat) {
    auto fill = table->vis.foto[seat].fill_image();
    return fill && fill->is_file() ? fill->name : "";
  }
  static std::string portrait(int n) {
    return engine::resource_path(dll::picture_file_name(n)).string();
  }
  // Saves the table as a picture in the build folder and reads it back as RGBA pixels;
  // null when either step failed. The caller frees it.
  static SDL_Surface* screenshot_rgba(const std::string& name) {
    const std::string file = std::string(KAVRA_BINARY_DIR) + "/" + name;
    engine::sdl::init_headless();
    if (!engine::sdl::save_screenshot(file)) return nullptr;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return nullptr;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return shot;
  }
};

TEST_F(Portraits, OfflineEveryOpponentShowsHisPortraitAndTheTurnLightFindsIt) {
  ASSERT_TRUE(start_full_table());
  play_hand();
  int lit = 0;
  for (int i = 0; i < 600 && lit == 0; ++i) {
    engine::advance(100);
    for (int seat = 2; seat <= 6; ++seat) {
      if (table->vis.foto[seat].stroke_width() == 10) lit = seat;
    }
  }
  ASSERT_NE(lit, 0) << "no opponent's turn was lit";
  EXPECT_EQ(table->vis.foto[lit].stroke_color(), engine::kYellow);
  std::set<int> numbers;
  for (int seat = 2; seat <= 6; ++seat) {
    ASSERT_TRUE(table->vis.foto[seat]) << "seat " << seat << " has no picture";
    EXPECT_EQ(shown(seat), portrait(picture_number(seat))) << "seat " << seat;
    numbers.insert(picture_number(seat));
  }
  EXPECT_EQ(numbers.size(), 5u);
  // On screen the light is a yellow band round the lit seat's ring, and only there.
  SDL_Surface* shot = screenshot_rgba("table-portraits.png");
  ASSERT_TRUE(shot);
  for (int seat = 2; seat <= 6; ++seat) {
    // Beside the ring on the side towards the middle of the table, clear of the held cards.
    const float x = dll::geo::seat_x(seat) + (dll::geo::seat_x(seat) < dll::geo::cx ? 170 : -170);
    const auto* p = static_cast<const uint8_t*>(shot->pixels) +
                    static_cast<int>(dll::geo::seat_y(seat)) * shot->pitch +
                    static_cast<int>(x) * 4;
    const bool yellow = p[0] > 200 && p[1] > 200 && p[2] < 90;
    EXPECT_EQ(yellow, seat == lit)
        << "seat " << seat << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  SDL_FreeSurface(shot);
}

// A seat that sits out with a backing disc under its multiplied picture (seats 3 to 5)
// shows its portrait darkened, not a plain dark disc.
TEST_F(Portraits, ASeatThatSitsOutShowsItsPortraitDarkened) {
  ASSERT_TRUE(start_full_table());
  play_hand();
  engine::advance(100);
  for (int seat = 2; seat <= 6; ++seat) {
    table->t_sbrosil_karty[seat] = true;
    table->pokazat_s4eta_igrokov(seat);
  }
  SDL_Surface* shot = screenshot_rgba("table-portraits-dimmed.png");
  ASSERT_TRUE(shot);
  for (int seat = 3; seat <= 5; ++seat) {
    // The disc's middle, below the balance label: lit pixels of more than one colour.
    int lit = 0;
    std::set<std::uint32_t> colours;
    for (int dy = -60; dy <= 60; dy += 4) {
      for (int dx = -60; dx <= 60; dx += 4) {
        const int x = static_cast<int>(dll::geo::seat_x(seat)) + dx;
        const int y = static_cast<int>(dll::geo::seat_y(seat)) + dy;
        if (x < 0 || y < 0 || x >= shot->w || y >= shot->h) continue;
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        if (std::max({p[0], p[1], p[2]}) > 24) ++lit;
        colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
      }
    }
    EXPECT_GT(lit, 100) << "seat " << seat << " is a dark disc";
    EXPECT_GT(colours.size(), 20u) << "seat " << seat << " is a plain disc";
  }
  SDL_FreeSurface(shot);
}

TEST_F(Portraits, ADownloadedPictureTakesThePlaceOfThePortrait) {
  use_data_dir();
  start(false);
  int seat = 2;
  while (seat <= 6 && table->t_mesto_igroka_pustoe[seat]) ++seat;
  ASSERT_LE(seat, 6);
  // The seat's player is given picture 7, which has been downloaded.
  table->nomera_fotografiy_igrokov[table->t_id_igroka[seat]] = 7;
  table->mas.insert(7);
  fs::copy_file(portrait(8), data_dir / "p7.png");
  play_hand();
  engine::advance(100);
  EXPECT_EQ(shown(seat), (data_dir / "p7.png").string());
  for (int other = seat + 1; other <= 6; ++other) {
    if (table->t_mesto_igroka_pustoe[other]) continue;
    EXPECT_EQ(shown(other), portrait(picture_number(other))) << "seat " << other;
  }
}

TEST_F(Portraits, EachPictureFileIsLookedUpOncePerVisit) {
  use_data_dir();
  start(false);
  std::map<fs::path, int> lookups;
  table->pictures = dll::OpponentPictures([&](const fs::path& p) {
    ++lookups[p];
    return fs::exists(p);
  });
  play_hands(30);
  ASSERT_GE(table->hands, 30);
  EXPECT_EQ(lookups.size(), 2 * table->nomera_fotografiy_igrokov.size());
  for (const auto& [path, count] : lookups) EXPECT_EQ(count, 1) << path;
}

}  // namespace
}  // namespace kavra::testing
