// What each picture the table decodes in its first minute costs: the CPU of the whole
// process (the decoding thread and the scaling one beside it) to decode the file straight
// to the size a window of 1480 x 720 (the window on a screen of 1920 x 1080) keeps it at.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/sdl/scaled_decode.h"

namespace {

struct Decode {
  const char* file;
  int w, h;
};

// The sheets are kept at 11/16 of their size there, the backdrops at the canvas's 2/3 and
// a seat's picture at 233 x 233; in the order the first minute decodes them.
constexpr Decode kFirstMinute[] = {
    {"mbg.jpg", 1680, 1111},         {"picture.png", 702, 1153},
    {"stol.jpg", 1680, 1111},        {"p1.png", 233, 233},
    {"k3-1.png", 1365, 1060},        {"k3-2.png", 683, 1060},
    {"small_clock.png", 1337, 1337},
};

std::string file_bytes(const std::string& name) {
  std::ifstream in(std::string(KAVRA_ASSET_DIR) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void BM_DecodeScaled(benchmark::State& state) {
  const Decode& d = kFirstMinute[state.range(0)];
  state.SetLabel(d.file);
  std::string bytes = file_bytes(d.file);
  for (auto _ : state) {
    SDL_Surface* s = kavra::engine::sdl::decode_scaled(
        bytes, kavra::engine::sdl::PictureOrigin::shipped, [&](int, int) {
          return SDL_Point{d.w, d.h};
        });
    if (!s) {
      state.SkipWithError("did not decode");
      break;
    }
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_DecodeScaled)
    ->DenseRange(0, std::size(kFirstMinute) - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
