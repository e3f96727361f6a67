/*
 * Compresses a rectangle of a surface into one LZ4 block and expands it again. Both directions
 * reckon in tight rows of w * 4 bytes, with a temporary buffer when the surface's pitch differs
 * from that. The block does not record its unpacked size, so the w and h kept beside it decide
 * what counts as a complete result.
 */
#include "engine/sdl/packed_pixels.h"

#include <lz4.h>

#include <cstring>
#include <limits>

namespace kavra::engine::sdl {

namespace {

// One LZ4 block holds at most this many bytes; a picture this game keeps is far below it.
bool packable(int w, int h) {
  // Multiplied as long long: 40000 x 40000 comes to 6,400,000,000 bytes and is refused, where int
  // would overflow. What passes fits the int sizes LZ4 takes.
  return w > 0 && h > 0 &&
         static_cast<long long>(w) * h * 4 <= static_cast<long long>(LZ4_MAX_INPUT_SIZE);
}

}  // namespace

std::optional<PackedPixels> pack_pixels(const SDL_Surface* s, const SDL_Rect& r) {
  if (!s || !s->pixels || s->format->BytesPerPixel != 4 || !packable(r.w, r.h) || r.x < 0 ||
      r.y < 0 || r.x + r.w > s->w || r.y + r.h > s->h)
    return std::nullopt;
  const std::size_t row = static_cast<std::size_t>(r.w) * 4;
  const int size = static_cast<int>(row * static_cast<std::size_t>(r.h));
  const auto* first = static_cast<const char*>(s->pixels) +
                      static_cast<std::ptrdiff_t>(r.y) * s->pitch +
                      static_cast<std::ptrdiff_t>(r.x) * 4;
  // A block is one run of bytes: a frame's rows, spread over its sheet, are gathered first.
  std::vector<char> rows;
  // A region 100 wide on a sheet 400 wide has rows of 400 bytes against a pitch of 1600, so it is
  // gathered. Equal values mean full-width rows, compressed straight from the surface.
  if (s->pitch != static_cast<int>(row)) {
    rows.resize(static_cast<std::size_t>(size));
    for (int y = 0; y < r.h; ++y)
      std::memcpy(rows.data() + static_cast<std::size_t>(y) * row,
                  first + static_cast<std::ptrdiff_t>(y) * s->pitch, row);
    first = rows.data();
  }
  PackedPixels p;
  p.w = r.w;
  p.h = r.h;
  // Room for the worst case, as pixels that do not compress come out slightly larger.
  p.bytes.resize(static_cast<std::size_t>(LZ4_compressBound(size)));
  int packed = LZ4_compress_default(first, reinterpret_cast<char*>(p.bytes.data()), size,
                                    static_cast<int>(p.bytes.size()));
  if (packed <= 0) return std::nullopt;
  p.bytes.resize(static_cast<std::size_t>(packed));
  // Resizing alone would keep the worst-case capacity allocated.
  p.bytes.shrink_to_fit();
  return p;
}

bool unpack_pixels(const PackedPixels& p, void* pixels, int pitch) {
  if (!pixels || !packable(p.w, p.h) || p.bytes.size() > std::numeric_limits<int>::max())
    return false;
  const std::size_t row = static_cast<std::size_t>(p.w) * 4;
  const int size = static_cast<int>(row * static_cast<std::size_t>(p.h));
  const auto* src = reinterpret_cast<const char*>(p.bytes.data());
  const int src_size = static_cast<int>(p.bytes.size());
  // The result is the number of bytes written, or negative for a malformed block, so the
  // comparison rejects short output too.
  if (pitch == static_cast<int>(row))
    return LZ4_decompress_safe(src, static_cast<char*>(pixels), src_size, size) == size;
  // Rows with a gap between them: unpacked whole, then laid out.
  std::vector<char> rows(static_cast<std::size_t>(size));
  if (LZ4_decompress_safe(src, rows.data(), src_size, size) != size) return false;
  for (int y = 0; y < p.h; ++y)
    std::memcpy(static_cast<char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                rows.data() + static_cast<std::size_t>(y) * row, row);
  return true;
}

}  // namespace kavra::engine::sdl
