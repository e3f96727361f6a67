// A PNG or JPEG decoded straight to a smaller size, row by row, each pixel the average of
// the area of the picture it covers: the full-size picture never exists in memory, so a
// sheet of 15 MB decoded for a small window costs only its small copy. On the desktop the
// rows are averaged on a thread of its own while the next ones decode.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace kavra::engine::sdl {

// `bytes` hold a PNG or JPEG whose header has been checked; `size_for` gives the size
// wanted for the picture's own. An RGBA32 surface of that size (caller frees), or nullptr
// when it is not smaller than the picture or the bytes do not decode this way (an
// interlaced PNG, a CMYK JPEG, another format, damage): the caller then takes the general
// decoder. The game's own files (`shipped`, installed with it) are read without verifying
// their PNG checksums, which cost a tenth of the decode; every other picture (a download,
// the player's photo) has them verified.
using SizeFor = std::function<SDL_Point(int w, int h)>;
enum class PictureOrigin { outside, shipped };
SDL_Surface* decode_scaled(const std::string& bytes, PictureOrigin origin, const SizeFor& size_for);

}  // namespace kavra::engine::sdl
