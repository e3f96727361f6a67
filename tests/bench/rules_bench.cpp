// The rules' costs: random draws, a whole deal on the virtual clock, and whole hands in the
// simulator at a full table.
#include <benchmark/benchmark.h>

#include <memory>

#include "dll/rand.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "main/table_visit.h"
#include "main/tools/simulator.h"
#include "mig/hand.h"
#include "mig/table.h"

namespace {

using namespace kavra;

void quiet_runtime() {
  engine::RuntimeOptions o;
  o.simulator = true;
  engine::runtime_start(o);
  engine::prefs_close();
}

void BM_Rand(benchmark::State& state) {
  quiet_runtime();
  int lo = static_cast<int>(state.range(0)), hi = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(dll::rand(lo, hi));
  engine::runtime_stop();
}
BENCHMARK(BM_Rand)->Args({1, 6})->Args({2, 18})->Args({256, 300})->Unit(benchmark::kMicrosecond);

// From the start of a table visit to the laid trump: seating, fees, deal and animation.
void BM_DealToPhase4(benchmark::State& state) {
  for (auto _ : state) {
    quiet_runtime();
    engine::pref_set("ST_VS", state.range(0) ? "1" : "0");
    auto table = std::make_unique<mig::Table>();
    table->reinicial();
    table->set_mozhno_uzhe_povtoryat(false);
    table->igra();
    for (int i = 0; i < 400 && table->pereklu4atel < mig::Phase::trump_laid; ++i)
      engine::advance(50);
    benchmark::DoNotOptimize(table->pereklu4atel);
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    table.reset();
    engine::runtime_stop();
  }
}
BENCHMARK(BM_DealToPhase4)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HandsAtAFullTable(benchmark::State& state) {
  engine::clear_log_for_test();
  double hands = 0;
  for (auto _ : state) {
    quiet_runtime();
    auto s = main::simulate(200, 6, state.range(0) != 0, main::simulation_menu());
    hands += s.hands;
    engine::runtime_stop();
  }
  state.counters["hands_per_second"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandsAtAFullTable)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
