// Input scripts: any bytes parse without a crash, and every event of a script that reads
// lies within the bounds the loop can carry.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/tools/options.h"
#include "main/tools/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavra::main;
  InputScript s = parse_input_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!s.error.empty() && !s.events.empty()) std::abort();
  for (const InputEvent& e : s.events) {
    if (e.at_ms < 0 || e.at_ms > kMaxRunMs) std::abort();
    for (float v : {e.x1, e.y1, e.x2, e.y2})
      if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
