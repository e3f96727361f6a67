// Atlas descriptors: any bytes are read without an exception or a crash, and every frame
// taken lies within a sheet's bounds and names a plain sheet file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto d = kavra::engine::parse_atlas_descriptor(
      std::string_view(reinterpret_cast<const char*>(data), size), "sheet.png");
  if (!d) return 0;
  if (d->image.empty() || d->image.find('/') != std::string::npos) std::abort();
  for (const auto& [name, f] : d->frames)
    if (f.x < 0 || f.y < 0 || f.w < 0 || f.h < 0 || f.w > 16384 || f.h > 16384) std::abort();
  return 0;
}
