// Pixels kept packed in memory: the rows of a region of a 32-bit surface compressed with
// LZ4, which unpacks several times faster than inflate at a somewhat larger size. The bytes
// never leave the process, so they carry no header and no checksum.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace kavra::engine::sdl {

struct PackedPixels {
  int w = 0, h = 0;
  std::vector<unsigned char> bytes;
};

// The region's rows (inside the 32-bit surface s); nothing when it cannot be packed.
std::optional<PackedPixels> pack_pixels(const SDL_Surface* s, const SDL_Rect& r);

// Unpacks into w x h 32-bit pixels whose rows start `pitch` bytes apart; false, with the
// pixels left undefined, unless the bytes unpack to exactly that many.
bool unpack_pixels(const PackedPixels& p, void* pixels, int pitch);

}  // namespace kavra::engine::sdl
