// The renderer on an offscreen software target, as the window's software path uses it:
// where the canvas falls in windows of other shapes, redrawing only what changed (to the
// same pixels as a whole redraw), the surroundings, multiplied pictures, pictures decoded
// once and let go when idle, a window's frame that leaves out a picture still decoding, and
// a window refused where no real display exists.
#include "engine/sdl/renderer.h"

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/atlas.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/decoded_pictures.h"
#include "engine/widgets/widgets.h"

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

// A paused sprite (his turn clock under a guide card) is drawn at the frame it stopped on
// and asks for no frame to come; resumed, it goes on from there.
TEST_F(Rendering, APausedSpriteKeepsItsFrameOnScreen) {
  Obj clock = new_sprite("small_clock", 144, 15000, 1110, 540, 300, 300);
  clock.play();
  advance(2000);
  clock.set_paused(true);
  Target paused;
  EXPECT_FALSE(paused.renderer->draw(false).next_sprite_frame);
  advance(6000);
  Target later;
  later.renderer->draw(false);
  EXPECT_TRUE(same_pixels(paused.surface, later.surface)) << "the face stood still";
  clock.set_paused(false);
  Target resumed;
  EXPECT_TRUE(resumed.renderer->draw(false).next_sprite_frame);
  EXPECT_TRUE(same_pixels(paused.surface, resumed.surface)) << "it goes on from where it stopped";
  advance(4000);
  Target on;
  on.renderer->draw(false);
  EXPECT_FALSE(same_pixels(paused.surface, on.surface));
}

// The window draws a sprite's frame due a moment later with the timer that woke it: the
// frame shows that moment's face, as a frame drawn on time does, and asks for the next one.
TEST_F(Rendering, AFrameShowsTheSpritesFaceOfTheMomentItIsDrawnFor) {
  Obj clock = new_sprite("small_clock", 144, 15000, 1110, 540, 300, 300);
  clock.play();
  advance(1000);
  Target early;
  std::optional<std::int64_t> next = early.renderer->draw(true).next_sprite_frame;
  ASSERT_TRUE(next);
  advance(*next - now_ms() - 2);
  EXPECT_TRUE(early.renderer->draw(true).rects.empty()) << "not its time yet";
  Frame f = early.renderer->draw(true, *next);
  EXPECT_FALSE(f.rects.empty());
  ASSERT_TRUE(f.next_sprite_frame);
  EXPECT_GT(*f.next_sprite_frame, *next);
  advance(2);
  Target on_time;
  on_time.renderer->draw(false);
  EXPECT_TRUE(same_pixels(early.surface, on_time.surface));
}

// From 4:3 to 21:9 the margins show the backdrop's own floor, no column or row repeated
// from the canvas's edge, and an alert's dimming reaches the window's edges.
TEST_F(Rendering, TheBackdropFillsTheMarginsOfEveryWindowFromFourThirdsToTwentyOneNinths) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, kBackdropW, kBackdropH);
  struct Case {
    int w, h;
    SDL_Point margin, edge;  // a pixel of the margin, and the canvas's edge pixel beside it
  };
  const Case cases[] = {{2520, 1080, {20, 300}, {150, 300}},      // 21:9: 150 pixels each side
                        {1440, 1080, {300, 60}, {300, 191}},      // 4:3: 190 above and below
                        {1920, 1080, {300, 1060}, {300, 1006}}};  // 16:9: 73 above and below
  for (const Case& c : cases) {
    Target t(c.w, c.h);
    t.renderer->draw(false);
    Uint32 black = SDL_MapRGBA(t.surface->format, 0, 0, 0, 255);
    EXPECT_NE(t.pixel(c.margin.x, c.margin.y), black) << c.w;
    // A drawn-out edge would repeat the canvas's edge pixel all along the margin.
    bool wide = c.margin.x != c.edge.x;
    int differ = 0;
    for (int i = 0; i < 400; ++i) {
      int x = wide ? c.margin.x : c.margin.x + i, y = wide ? c.margin.y + i : c.margin.y;
      differ += t.pixel(x, y) != t.pixel(wide ? c.edge.x : x, wide ? y : c.edge.y);
    }
    EXPECT_GT(differ, 100) << c.w << "x" << c.h;

    Uint32 before = t.pixel(c.margin.x, c.margin.y);
    AlertHandle a = show_alert("T", "M", {"OK"}, [](int) {});
    advance(0);
    t.renderer->draw(false);
    Uint8 r0, g0, b0, r1, g1, b1;
    SDL_GetRGB(before, t.surface->format, &r0, &g0, &b0);
    SDL_GetRGB(t.pixel(c.margin.x, c.margin.y), t.surface->format, &r1, &g1, &b1);
    EXPECT_LT(r1 + g1 + b1, r0 + g0 + b0) << "dimmed at " << c.w << "x" << c.h;
    cancel_alert(a);
    advance(0);
  }
}

// A window wider than the backdrop (32:9) still shows no black bars: the backdrop's edge is
// drawn out beyond it.
TEST_F(Rendering, BeyondTheBackdropItsEdgeIsDrawnOut) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, kBackdropW, kBackdropH);
  Target wide(3840, 1080);  // the backdrop's 2520 end at 660 and 3180
  wide.renderer->draw(false);
  Uint32 black = SDL_MapRGBA(wide.surface->format, 0, 0, 0, 255);
  for (int y : {100, 540, 1000}) {
    EXPECT_EQ(wide.pixel(0, y), wide.pixel(660, y)) << y;
    EXPECT_EQ(wide.pixel(659, y), wide.pixel(660, y)) << y;
    EXPECT_EQ(wide.pixel(3839, y), wide.pixel(3179, y)) << y;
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

// A sheet is kept cut into its frames, each packed: every card of the deck drawn in turn
// comes from the one decode, and what is kept weighs a fraction of the sheet's pixels.
TEST_F(Rendering, EveryFrameOfASheetComesFromOneDecodeKeptPacked) {
  Target t(1480, 720);  // the default window, which keeps sheets at 11/16 of their size
  std::size_t before = decodes_made();
  for (const auto& [name, frame] : atlas_frames("k3-1")) {
    Obj card = new_image(ImageSource::frame("k3-1", name), 600, 500, 347, 522);
    t.renderer->draw(true);
    card.remove();
  }
  EXPECT_EQ(decodes_made() - before, 1u);
  std::size_t sheet_pixels = 4u * 1365 * 1060;  // 1986 x 1542 at 11/16
  EXPECT_LT(decoded_bytes(), sheet_pixels / 3);
  EXPECT_GT(decoded_bytes(), 0u);
}

// What the kept pictures weigh stays within the budget: past it, the least recently drawn
// go first, and the one drawn last is kept.
TEST_F(Rendering, TheKeptPicturesStayWithinTheirBudget) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kavra-budget-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Seats' pictures of noise, which packs to no less than its pixels: each is kept (it
  // weighs under 1 MiB), and together they weigh more than the budget holds.
  const int side = 400;
  std::size_t seats = kDecodedBudgetBytes / (4u * side * side) + 4;
  unsigned noise = 12345;
  for (std::size_t i = 1; i <= seats; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int k = 0; k < side * side; ++k) px[k] = (noise = noise * 1103515245u + 12345u) | 0xFF;
    IMG_SavePNG(s, (dir / ("n" + std::to_string(i) + ".png")).c_str());
    SDL_FreeSurface(s);
  }
  Target t;
  Obj seat;
  auto draw_seat = [&](std::size_t i) {
    if (seat) seat.remove();
    seat = new_image(ImageSource::file((dir / ("n" + std::to_string(i) + ".png")).string()), 1110,
                     540, side, side);
    t.renderer->draw(true);
    advance(1500);
  };
  for (std::size_t i = 1; i <= seats; ++i) {
    draw_seat(i);
    EXPECT_LE(decoded_bytes(), kDecodedBudgetBytes) << i;
  }
  std::size_t before = decodes_made();
  seat.set_blend(BlendMode::multiply);  // another raster of the one drawn last: still kept
  t.renderer->draw(true);
  EXPECT_EQ(decodes_made(), before);
  draw_seat(1);  // the least recently drawn went first
  EXPECT_EQ(decodes_made(), before + 1);
  fs::remove_all(dir);
}

// In a window of about the canvas's shape the backdrop reaches past the window on every
// side: its texture holds only what the window shows.
TEST_F(Rendering, TheBackdropsTextureHoldsOnlyWhatTheWindowShows) {
  new_image(ImageSource::file("stol.jpg"), 1110, 540, kBackdropW, kBackdropH);
  for (auto [w, h] : {std::pair{1480, 720}, {1920, 1080}, {2220, 1080}}) {
    Target t(w, h);
    t.renderer->draw(false);
    EXPECT_EQ(t.renderer->cached_bytes(), 4u * static_cast<std::size_t>(w) * h) << w;
  }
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
