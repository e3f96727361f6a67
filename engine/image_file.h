// Pictures from files are checked before any decoder sees them: a PNG or JPEG of bounded
// file size whose header gives dimensions within a bound. A header that claims 65535 ×
// 65535 costs 16 GB to decode and a 1 × 8000 strip as much to stretch over a disc, so
// both are refused from the few bytes that state them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

// The largest picture drawn is the table (2220 × 1080); photos picked as avatars reach
// 4032 × 3024. A side up to 8192, 16.8 million pixels (64 MB decoded) and a long side at
// most 16 times the short one cover them with room to spare.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = 4096LL * 4096;
inline constexpr int kMaxImageAspect = 16;

// The avatar picker's limit for a picked file; assets and downloaded pictures are smaller.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 4'000'000;
// Generated sheets run to a few megabytes.
inline constexpr std::uintmax_t kMaxImageFileBytes = 32'000'000;

struct ImageSize {
  int w = 0, h = 0;
};

struct ImageHeader {
  std::optional<ImageSize> size;  // set when the header reads and lies within the bounds
  std::string why;                // otherwise what is wrong
};

// Reads a PNG's IHDR or a JPEG's start-of-frame from the first bytes of a file (a JPEG's
// frame header may follow metadata segments, so give it the whole file or a large head).
ImageHeader read_image_header(std::string_view bytes);

// "PNG" or "JPG", as the decoder names the kind a header starts; the decoder of that kind
// alone is asked, so a file that passed as one kind is never read as another.
const char* image_kind(std::string_view bytes);

// The reason read_image_file gives for a file that does not exist.
inline constexpr const char* kNoImageFile = "нет файла";

// A picture file's bytes, read once so that what was checked is what is decoded: only a
// regular file (a FIFO would block the game in open()) of at most max_bytes whose header
// passes. Nothing otherwise, with the reason in *why when given.
std::optional<std::string> read_image_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes = kMaxImageFileBytes,
                                           std::string* why = nullptr);

// Width and height of an acceptable picture file, without decoding it.
std::optional<ImageSize> image_file_size(const std::filesystem::path& path,
                                         std::uintmax_t max_bytes = kMaxImageFileBytes);

// A file the game was told to find in the data directory by name (a stored preference):
// only a plain name (no separator, not "." or ".."), of a regular file of at most
// max_bytes. Nothing otherwise; the reason is logged.
std::optional<std::filesystem::path> data_file(std::string_view name, std::uintmax_t max_bytes);

}  // namespace kavra::engine
