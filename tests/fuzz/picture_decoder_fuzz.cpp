// The picture decoder as the game calls it: only bytes whose PNG or JPEG header passes the
// bounds reach SDL_image, which then decodes them without a crash or a decode beyond the
// bounds.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)ready;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto header = kavra::engine::read_image_header(bytes);
  if (!header.size) return 0;
  SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1,
                                    kavra::engine::image_kind(bytes));
  if (!s) return 0;
  if (s->w > kavra::engine::kMaxImageSide || s->h > kavra::engine::kMaxImageSide) std::abort();
  SDL_FreeSurface(s);
  return 0;
}
