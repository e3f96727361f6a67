// A PNG or JPEG decoded straight to a smaller size, row by row, each pixel the average of
// the area of the picture it covers: the full-size picture never exists in memory, so a
// sheet of 15 MB decoded for a small window costs only its small copy.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace kavra::engine::sdl {

// `bytes` hold a PNG or JPEG whose header has been checked; `size_for` gives the size
// wanted for the picture's own. An RGBA32 surface of that size (caller frees), or nullptr
// when it is not smaller than the picture or the bytes do not decode this way (an
// interlaced PNG, a CMYK JPEG, another format, damage): the caller then takes the general
// decoder.
using SizeFor = std::function<SDL_Point(int w, int h)>;
SDL_Surface* decode_scaled(const std::string& bytes, const SizeFor& size_for);

// A PNG that holds a part of a larger picture (a sheet's frame, in a file of its own): its
// pixels lie at `at` in a whole of `whole` pixels. The copy is the whole's, scaled to
// `scaled` (no larger than the whole: the same size cuts), cut to `region` of it; each of
// its pixels is the one decode_scaled gives the whole there, wherever the part holds every
// pixel that pixel's area covers (a frame with the pixel around it, scaled to half or more).
// What lies outside the whole is left out. An RGBA32 surface of the region's size (caller
// frees), or nullptr when the bytes do not decode this way or the region is not in the copy.
struct PartOfWhole {
  SDL_Point at{}, whole{}, scaled{};
  SDL_Rect region{};
};
SDL_Surface* decode_part_scaled(const std::string& bytes, const PartOfWhole& part);

}  // namespace kavra::engine::sdl
