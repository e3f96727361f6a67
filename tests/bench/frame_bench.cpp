// Drawing the table while player one decides, as the window draws it (software renderer
// into an offscreen target): every frame time over a run of frames, and what waiting for
// him costs when only the turn clock moves.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/renderer.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace {

using namespace kavra;
using Clock = std::chrono::steady_clock;

// A table where the bidding has reached player one and his controls and clock are shown.
std::unique_ptr<mig::Table> table_at_his_turn() {
  engine::RuntimeOptions o;
  o.simulator = true;
  o.resource_dir = KAVRA_ASSET_DIR;
  engine::runtime_start(o);
  engine::prefs_close();
  engine::sdl::init_headless();
  auto t = std::make_unique<mig::Table>();
  t->reinicial();
  for (int hand = 0; hand < 20; ++hand) {
    t->set_mozhno_uzhe_povtoryat(false);
    t->igra();
    for (int i = 0; i < 1200; ++i) {
      engine::advance(100);
      if (t->hand() && t->hand()->awaiting() == mig::Awaiting::bid) return t;
      if (t->get_mozhno_uzhe_povtoryat()) break;
    }
  }
  return t;
}

void BM_FrameAtHisTurn(benchmark::State& state) {
  auto table = table_at_his_turn();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2220, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  std::vector<double> ms;
  {
    engine::sdl::Renderer renderer(r, 1.0f);
    renderer.draw();
    for (auto _ : state) {
      ms.clear();
      for (int f = 0; f < 600; ++f) {
        engine::advance(16);
        auto t0 = Clock::now();
        SDL_RenderClear(r);
        renderer.draw();
        SDL_RenderPresent(r);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["at_his_turn"] = table->hand() && table->hand()->awaiting() == mig::Awaiting::bid;
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  engine::cancel_all_timers_and_transitions();
  table->udalit_vse_avatary_i_stol();
  table.reset();
  engine::runtime_stop();
}
BENCHMARK(BM_FrameAtHisTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window's rule: redraw only when the scene changed or the clock shows a new frame.
// Over the 15 s of his clock that is one redraw per clock frame; the CPU share follows.
void BM_WaitingForHim(benchmark::State& state) {
  auto table = table_at_his_turn();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2220, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  int redraws = 0;
  double busy_ms = 0;
  {
    engine::sdl::Renderer renderer(r, 1.0f);
    renderer.draw();
    engine::clear_scene_dirty();
    std::uint64_t shown = engine::animation_signature();
    for (auto _ : state) {
      for (int f = 0; f < 14000 / 16; ++f) {
        auto t0 = Clock::now();
        engine::advance(16);
        std::uint64_t now = engine::animation_signature();
        if (engine::scene_dirty() || now != shown) {
          SDL_RenderClear(r);
          renderer.draw();
          SDL_RenderPresent(r);
          engine::clear_scene_dirty();
          shown = now;
          ++redraws;
        }
        busy_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      }
    }
  }
  state.counters["redraws_per_s"] = redraws / 14.0;
  state.counters["cpu_percent"] = 100.0 * busy_ms / 14000.0;
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  engine::cancel_all_timers_and_transitions();
  table->udalit_vse_avatary_i_stol();
  table.reset();
  engine::runtime_stop();
}
BENCHMARK(BM_WaitingForHim)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
