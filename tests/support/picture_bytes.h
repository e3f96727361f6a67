// The first bytes of a PNG, enough for the picture check (which reads only the header) to
// take its width and height.
#pragma once

#include <cstdint>
#include <string>

namespace kavra::testing {

inline std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Signature and IHDR chunk: length 13, type, width, height, then bit depth, colour type and
// a zero CRC.
inline std::string png_header(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

}  // namespace kavra::testing
