// The image header check: any bytes are read without a crash, and a size it gives is
// within every bound, so no decoder is ever asked for more.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavra::engine;
  ImageHeader h = read_image_header(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!h.size) return h.why.empty() ? (std::abort(), 0) : 0;
  int w = h.size->w, ht = h.size->h;
  if (w < 1 || ht < 1 || w > kMaxImageSide || ht > kMaxImageSide) std::abort();
  if (static_cast<std::int64_t>(w) * ht > kMaxImagePixels) std::abort();
  if (std::max(w, ht) > std::min(w, ht) * kMaxImageAspect) std::abort();
  return 0;
}
