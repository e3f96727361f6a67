// The platform layer's costs: drawing a full table scene in software, and timers on the
// virtual clock.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "dll/cards.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scope.h"
#include "engine/sdl/app.h"
#include "engine/sdl/renderer.h"
#include "engine/timer.h"
#include "view/card_face.h"

namespace {

using namespace kavra;

void start_runtime() {
  engine::RuntimeOptions o;
  o.resource_dir = KAVRA_ASSET_DIR;
  engine::runtime_start(o);
  engine::sdl::init_headless();
}

// About what a table shows mid-hand: the table image, 27 cards, six avatars with rings and
// backing discs, and twenty texts.
void build_table_scene() {
  using namespace kavra::engine;
  new_image(ImageSource::file("stol.jpg"), kCanvasW / 2, kCanvasH / 2, kBackdropW, kBackdropH);
  new_image(ImageSource::frame("picture", "koloda"), 745, 670, 224, 161);
  auto deck = dll::full_deck();
  for (int i = 0; i < 27; ++i) {
    Obj c = dll::polu4it_zakruglyonnuyu_kartinku_karty(deck[i], 150, 208, 10, i % 2);
    c.set_pos(200 + (i % 9) * 200.0f, 250 + (i / 9) * 250.0f);
    c.set_rotation(static_cast<float>((i % 3) * 15 - 15));
  }
  for (int s = 1; s <= 6; ++s) {
    float x = 300 + s * 270.0f, y = 300 + (s % 2) * 300.0f;
    Obj disc = new_circle(x, y, 175);
    disc.set_fill(kBlack);
    Obj pic = new_circle(x, y, 175);
    pic.set_fill(ImageSource::frame("picture", "def"));
    new_image(ImageSource::frame("picture", "s" + std::to_string(s)), x, y, 350, 350);
  }
  for (int i = 0; i < 20; ++i)
    new_text("+" + std::to_string(100 * i), 100 + i * 100.0f, 60, 50, kYellow);
  for (int i = 0; i < 80; ++i) new_rect(10 + i * 25.0f, 1000, 20, 20).set_fill(kRed);
}

void BM_DrawTableScene(benchmark::State& state) {
  start_runtime();
  build_table_scene();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2220, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    engine::sdl::Renderer renderer(r, engine::sdl::View{});
    renderer.draw(false);  // the first frame rasterises and caches every texture
    for (auto _ : state) {
      renderer.draw(false);
      SDL_RenderPresent(r);
    }
    state.counters["objects"] = static_cast<double>(engine::stage().children().size());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  engine::runtime_stop();
}
BENCHMARK(BM_DrawTableScene)->Unit(benchmark::kMillisecond);

void BM_TimersOnVirtualClock(benchmark::State& state) {
  start_runtime();
  for (auto _ : state) {
    int fired = 0;
    for (int i = 0; i < 10000; ++i) engine::timer_after(1 + i % 5000, [&] { ++fired; });
    engine::advance(6000);
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  engine::runtime_stop();
}
BENCHMARK(BM_TimersOnVirtualClock)->Unit(benchmark::kMillisecond);

// A hand keeps a few 200 ms polls running: what one tick of a poll owned by a Scope costs,
// with the frame hooks that follow every batch.
void BM_ScopedPollTicks(benchmark::State& state) {
  start_runtime();
  for (auto _ : state) {
    engine::Scope scope;
    int seen = 0;
    for (int i = 0; i < 3; ++i) scope.every(200, 0, [&] { ++seen; });
    engine::advance(200 * 10000);
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * 30000);
  engine::runtime_stop();
}
BENCHMARK(BM_ScopedPollTicks)->Unit(benchmark::kMillisecond);

}  // namespace
