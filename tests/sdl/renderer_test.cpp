// The renderer on an offscreen software target, as the window's software path uses it:
// where the canvas falls in windows of other shapes, redrawing only what changed (to the
// same pixels as a whole redraw), the surroundings, multiplied pictures, pictures decoded
// once and let go when idle, a window's frame that leaves out a picture still decoding, and
// a window refused where no real display exists.
#include "engine/sdl/renderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/decoded_pictures.h"

namespace kavra::engine::sdl {
namespace {

TEST(View, TheCanvasIsCentredAtTheLargestScaleThatShowsAllOfIt) {
  struct Case {
    int w, h;
    float scale, ox, oy;
  };
  const Case cases[] = {
      {2220, 1080, 1.0f, 0, 0},  // the canvas's own shape
      {1920, 1080, 1920 / 2220.0f, 0, (1080 - 1080 * 1920 / 2220.0f) / 2},  // 16:9
      {1440, 1080, 1440 / 2220.0f, 0, (1080 - 1080 * 1440 / 2220.0f) / 2},  // 4:3
      {2520, 1080, 1.0f, 150, 0},                                           // 21:9
  };
  for (const Case& c : cases) {
    View v = View::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(v.ox, c.ox, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(v.oy, c.oy, 0.01) << c.w << "x" << c.h;
    // A click maps back to the canvas point drawn there, inside the canvas and beyond it.
    for (Point p : {Point{0, 0}, Point{1110, 540}, Point{2220, 1080}, Point{-50, 1200}}) {
      Point back = v.to_canvas(v.ox + p.x * v.scale, v.oy + p.y * v.scale);
      EXPECT_NEAR(back.x, p.x, 0.01);
      EXPECT_NEAR(back.y, p.y, 0.01);
    }
  }
}

// A software renderer over a surface that keeps its pixels between frames; one that does
// not wait for pictures draws as the window does.
struct Target {
  explicit Target(int w = 2220, int h = 1080, bool waits = true) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    sr = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<Renderer>(sr, View::fit(w, h), waits);
  }
  ~Target() {
    renderer.reset();
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surface);
  }
  Uint32 pixel(int x, int y) const {
    return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sr = nullptr;
  std::unique_ptr<Renderer> renderer;
};

class Rendering : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeOptions o;
    o.resource_dir = KAVRA_ASSET_DIR;
    runtime_start(o);
    init_headless();
    release_sources();
  }
  void TearDown() override {
    release_sources();
    runtime_stop();
  }
};

bool same_pixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST_F(Rendering, AFrameRedrawsOnlyWhatChangedAndMatchesAWholeRedraw) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, 2220, 1080);
  Obj card = new_rounded_rect(600, 500, 150, 208, 10);
  card.set_fill(ImageSource::frame("k3-1", "1a"));
  card.set_stroke(kBlack, 2);
  Obj label = new_text("5000", 300, 100, 50, kYellow);
  new_image(ImageSource::frame("picture", "bank"), 1500, 400, 200, 200);
  Target kept, fresh;
  EXPECT_EQ(kept.renderer->draw(true).rects.size(), 1u);  // the first frame is whole

  EXPECT_TRUE(kept.renderer->draw(true).rects.empty());  // nothing changed: nothing drawn

  card.set_pos(640, 520);
  card.set_rotation(15);
  label.set_text("4900");
  Frame f = kept.renderer->draw(true);
  ASSERT_FALSE(f.rects.empty());
  long long area = 0;
  for (auto& r : f.rects) area += static_cast<long long>(r.w) * r.h;
  EXPECT_LT(area, 2220LL * 1080 / 10);  // the card's two places and the label, not the table

  card.to_back();  // under the table now: gone from sight
  kept.renderer->draw(true);
  label.remove();
  kept.renderer->draw(true);
  card.to_front();
  kept.renderer->draw(true);

  fresh.renderer->draw(false);
  EXPECT_TRUE(same_pixels(kept.surface, fresh.surface));
}

TEST_F(Rendering, TheTableIsDrawnOutIntoTheSurroundingsOfAWiderWindow) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, 2220, 1080);
  Target wide(2520, 1080);  // 21:9: 150 pixels each side
  wide.renderer->draw(false);
  Uint32 black = SDL_MapRGBA(wide.surface->format, 0, 0, 0, 255);
  for (int y : {100, 540, 1000}) {
    // Drawn out from the edge: the surroundings repeat the canvas's edge pixel.
    EXPECT_EQ(wide.pixel(0, y), wide.pixel(150, y)) << y;
    EXPECT_EQ(wide.pixel(149, y), wide.pixel(150, y)) << y;
    EXPECT_EQ(wide.pixel(2519, y), wide.pixel(2369, y)) << y;
  }
  int lit = 0;
  for (int y = 0; y < 1080; y += 20) lit += wide.pixel(20, y) != black;
  EXPECT_GT(lit, 0);
}

TEST_F(Rendering, AMultipliedPictureLeavesWhatLiesOutsideItsShapeAlone) {
  Obj ground = new_rect(1110, 540, 2220, 1080);
  ground.set_fill(Color{0.2f, 0.5f, 0.3f, 1});
  Obj disc = new_circle(1110, 540, 175);
  disc.set_fill(ImageSource::frame("picture", "def"));
  disc.set_blend(BlendMode::multiply);
  Target t;
  t.renderer->draw(false);
  Uint32 outside = t.pixel(300, 300);
  // Every corner of the disc's box is outside the disc.
  for (auto [x, y] : {std::pair{940, 370}, {1280, 370}, {940, 710}, {1280, 710}})
    EXPECT_EQ(t.pixel(x, y), outside) << x << "," << y;
  EXPECT_NE(t.pixel(1110, 540), outside);  // and inside it darkens
}

TEST_F(Rendering, APictureDrawnAgainWithinAMinuteIsNotDecodedAgain) {
  // A card sheet at a small size, then, seconds later, at the largest and for another card;
  // a seat's picture dimmed (another blend) and drawn at another size.
  Obj small = new_image(ImageSource::frame("k3-1", "1a"), 300, 300, 80, 124);
  Obj seat = new_circle(1110, 540, 175);
  seat.set_fill(ImageSource::file("p1.png"));
  Target t;
  std::size_t before = decodes_made();
  t.renderer->draw(true);
  advance(10000);
  Obj big = new_image(ImageSource::frame("k3-1", "2a"), 800, 500, 347, 522);
  seat.set_blend(BlendMode::multiply);
  t.renderer->draw(true);
  advance(40000);
  small.remove();
  seat.set_blend(BlendMode::normal);
  seat.set_scale(0.8f);
  Obj third = new_image(ImageSource::frame("k3-1", "3a"), 1500, 500, 200, 311);
  t.renderer->draw(true);
  EXPECT_EQ(decodes_made() - before, 2u);  // the sheet and the seat's picture, once each
}

TEST_F(Rendering, APictureStoredAgainUnderItsNameIsDecodedAgain) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kavra-stored-again-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "p5.png";
  fs::copy_file(fs::path(KAVRA_ASSET_DIR) / "p1.png", file);
  Obj seat = new_circle(1110, 540, 175);
  seat.set_fill(ImageSource::file(file.string()));
  Target t;
  t.renderer->draw(true);
  std::size_t before = decodes_made();
  seat.set_blend(BlendMode::multiply);  // a raster of the kept copy
  t.renderer->draw(true);
  EXPECT_EQ(decodes_made(), before);
  // The download of a newer picture lands under the same name.
  fs::copy_file(fs::path(KAVRA_ASSET_DIR) / "p2.png", file, fs::copy_options::overwrite_existing);
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  seat.set_blend(BlendMode::normal);
  seat.set_scale(0.9f);
  t.renderer->draw(true);
  EXPECT_EQ(decodes_made(), before + 1);
  fs::remove_all(dir);
}

TEST_F(Rendering, ASpritesPastFramesAndAFlyingCardsPastAnglesAreNotKept) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, 2220, 1080);
  Obj clock = new_sprite("small_clock", 144, 15000, 1110, 640, 160, 160);
  clock.play();
  Obj card = new_image(ImageSource::frame("k3-1", "1a"), 600, 500, 150, 233);
  Target t;
  t.renderer->draw(true);
  std::size_t shown = t.renderer->cached_textures();
  for (int i = 1; i <= 30; ++i) {
    advance(105);  // the clock's next frame
    card.set_rotation(static_cast<float>(i));
    t.renderer->draw(true);
    EXPECT_EQ(t.renderer->cached_textures(), shown + 1) << i;  // and the angle it has now
  }
  card.set_rotation(0);  // at rest again: its picture of before is still there
  t.renderer->draw(true);
  t.renderer->draw(true);
  EXPECT_EQ(t.renderer->cached_textures(), shown);
}

TEST_F(Rendering, PicturesNobodyDrawsForLongAreLetGo) {
  Obj card = new_image(ImageSource::frame("k3-1", "1a"), 300, 300, 329, 512);
  Target t;
  t.renderer->draw(true);
  EXPECT_GT(decoded_bytes(), 0u);
  EXPECT_LE(decoded_bytes(), kDecodedBudgetBytes);
  card.remove();
  advance(kDecodedIdleMs - 1000);
  t.renderer->draw(true);
  EXPECT_GT(decoded_bytes(), 0u);  // a hand later, the deck is still there
  advance(2000);
  t.renderer->draw(true);
  EXPECT_EQ(decoded_bytes(), 0u);
}

TEST_F(Rendering, TheWindowDrawsAPictureInTheFrameAfterItsDecodeLands) {
  Obj bank = new_image(ImageSource::frame("picture", "bank"), 1500, 400, 200, 200);
  new_text("5000", 300, 100, 50, kYellow);
  Target window(2220, 1080, false), screenshot;
  window.renderer->draw(true);
  Uint32 black = SDL_MapRGBA(window.surface->format, 0, 0, 0, 255);
  EXPECT_EQ(window.pixel(1500, 400), black);  // not decoded yet: left out, nothing waited
  wait_for_sources({{ImageSource::frame("picture", "bank"), 200, 200}});
  EXPECT_TRUE(take_decoded());  // the window's loop marks the scene dirty on this
  EXPECT_FALSE(take_decoded());
  window.renderer->draw(true);
  screenshot.renderer->draw(false);
  EXPECT_NE(window.pixel(1500, 400), black);
  EXPECT_TRUE(same_pixels(window.surface, screenshot.surface));
}

TEST(Window, WithoutARealDisplayItSaysSoAndFails) {
  // SDL would open an invisible window on its dummy driver and let the game play unseen.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  RuntimeOptions o;
  o.resource_dir = KAVRA_ASSET_DIR;
  runtime_start(o);
  clear_log_for_test();
  testing::internal::CaptureStderr();
  bool started = false;  // a hand begun unseen would take his stakes
  int rc = run_window({}, [&] { started = true; });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  EXPECT_FALSE(started);
  EXPECT_THAT(err, ::testing::HasSubstr("cannot open a window"));
  EXPECT_THAT(err, ::testing::HasSubstr("--screenshot"));
  EXPECT_THAT(get_log(), ::testing::HasSubstr("Окно не открылось"));
  runtime_stop();
}

}  // namespace
}  // namespace kavra::engine::sdl
