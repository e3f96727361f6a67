// Drawing the table while player one decides, as the window draws it (software renderer
// into an offscreen target): every frame time over a run of frames, and what waiting for
// him costs when only the turn clock moves.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/renderer.h"
#include "engine/transition.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "tests/bench/frame_figures.h"
#include "view/card_face.h"

namespace {

using namespace kavra;
using Clock = std::chrono::steady_clock;

// A table where the bidding has reached player one and his controls and clock are shown,
// with an offscreen 2220 x 1080 software renderer to draw it; all of it goes on leaving.
struct TableAtHisTurn {
  TableAtHisTurn() {
    engine::RuntimeOptions o;
    o.simulator = true;
    o.resource_dir = KAVRA_ASSET_DIR;
    engine::runtime_start(o);
    engine::prefs_close();
    engine::sdl::init_headless();
    table = std::make_unique<mig::Table>();
    table->reinicial();
    for (int hand = 0; hand < 20 && !at_his_turn(); ++hand) {
      table->set_mozhno_uzhe_povtoryat(false);
      table->igra();
      for (int i = 0; i < 1200 && !at_his_turn() && !table->get_mozhno_uzhe_povtoryat(); ++i)
        engine::advance(100);
    }
    target = SDL_CreateRGBSurfaceWithFormat(0, 2220, 1080, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_renderer = SDL_CreateSoftwareRenderer(target);
    renderer = std::make_unique<engine::sdl::Renderer>(sdl_renderer, engine::sdl::View{});
    renderer->draw(true);  // the first frame rasterises and caches what the table shows
  }
  ~TableAtHisTurn() {
    renderer.reset();
    SDL_DestroyRenderer(sdl_renderer);
    SDL_FreeSurface(target);
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_stop();
  }
  bool at_his_turn() const {
    return table->hand() && table->hand()->awaiting() == mig::Awaiting::bid;
  }
  // As the window's software path draws: what changed, into pixels that keep the last frame.
  void frame() {
    renderer->draw(true);
    SDL_RenderPresent(sdl_renderer);
  }

  std::unique_ptr<mig::Table> table;
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl_renderer = nullptr;
  std::unique_ptr<engine::sdl::Renderer> renderer;
};

void BM_FrameAtHisTurn(benchmark::State& state) {
  TableAtHisTurn scene;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int f = 0; f < 600; ++f) {
      engine::advance(16);
      auto t0 = Clock::now();
      scene.frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["at_his_turn"] = scene.at_his_turn();
}
BENCHMARK(BM_FrameAtHisTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window's rule: redraw only when the scene changed or the clock shows a new frame.
// Over 14 s of his clock that is one redraw per clock frame; the CPU share follows.
struct Waiting {
  double redraws_per_s = 0, cpu_percent = 0;
};
Waiting wait_for_him(TableAtHisTurn& scene) {
  int redraws = 0;
  double busy_ms = 0;
  engine::clear_scene_dirty();
  std::uint64_t shown = engine::animation_signature();
  for (int f = 0; f < 14000 / 16; ++f) {
    auto t0 = Clock::now();
    engine::advance(16);
    std::uint64_t now = engine::animation_signature();
    if (engine::scene_dirty() || now != shown) {
      scene.frame();
      engine::clear_scene_dirty();
      shown = now;
      ++redraws;
    }
    busy_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  return {redraws / 14.0, 100.0 * busy_ms / 14000.0};
}

void BM_WaitingForHim(benchmark::State& state) {
  TableAtHisTurn scene;
  Waiting w;
  for (auto _ : state) w = wait_for_him(scene);
  state.counters["redraws_per_s"] = w.redraws_per_s;
  state.counters["cpu_percent"] = w.cpu_percent;
}
BENCHMARK(BM_WaitingForHim)->Iterations(1)->Unit(benchmark::kMillisecond);

// A card dealt from the deck to a seat and back, over and over, while his clock runs:
// every frame time of 600 frames.
std::vector<double> card_flight_frames(TableAtHisTurn& scene) {
  engine::Obj card = dll::polu4it_zakruglyonnuyu_kartinku_karty("1a", 150, 208, 10, 0);
  card.set_pos(745, 670);
  scene.frame();
  std::vector<double> ms;
  for (int flight = 0; flight < 12; ++flight) {
    engine::Tween tw;
    tw.time = 800;
    tw.x = flight % 2 ? 745.0f : 1700.0f;
    tw.y = flight % 2 ? 670.0f : 300.0f;
    tw.rotation = flight % 2 ? 0.0f : 30.0f;
    engine::transition_to(card, tw);
    for (int f = 0; f < 50; ++f) {
      engine::advance(16);
      auto t0 = Clock::now();
      scene.frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  card.remove();
  std::sort(ms.begin(), ms.end());
  return ms;
}

void BM_CardFlight(benchmark::State& state) {
  TableAtHisTurn scene;
  std::vector<double> ms;
  for (auto _ : state) ms = card_flight_frames(scene);
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}
BENCHMARK(BM_CardFlight)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

FrameFigures measure_card_flight() {
  FrameFigures f;
  {
    TableAtHisTurn scene;
    std::vector<double> ms = card_flight_frames(scene);
    f.median_ms = ms[ms.size() / 2];
    f.p99_ms = ms[ms.size() * 99 / 100];
  }
  {
    TableAtHisTurn scene;
    f.waiting_cpu_percent = wait_for_him(scene).cpu_percent;
  }
  return f;
}
