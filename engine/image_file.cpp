#include "engine/image_file.h"

#include <algorithm>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/system.h"

namespace kavra::engine {

namespace {

// Enough for a PNG's IHDR and a JPEG's frame header behind the usual metadata; every hand
// asks for the opponents' pictures, and a portrait read whole is some 30 kB.
constexpr std::size_t kImageHeadBytes = 4096;

std::uint32_t be(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

ImageHeader refuse(std::string why) {
  return ImageHeader{std::nullopt, std::move(why)};
}

ImageHeader within_bounds(std::uint32_t w, std::uint32_t h) {
  std::string dims = std::to_string(w) + " × " + std::to_string(h);
  if (w == 0 || h == 0) return refuse("пустая картинка " + dims);
  if (w > kMaxImageSide || h > kMaxImageSide) return refuse("слишком большая картинка " + dims);
  if (static_cast<std::int64_t>(w) * h > kMaxImagePixels)
    return refuse("слишком много точек " + dims);
  if (std::max(w, h) > static_cast<std::int64_t>(std::min(w, h)) * kMaxImageAspect)
    return refuse("слишком вытянутая картинка " + dims);
  return ImageHeader{ImageSize{static_cast<int>(w), static_cast<int>(h)}, {}};
}

ImageHeader png(std::string_view b) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return refuse("PNG без заголовка IHDR");
  return within_bounds(be(b, 16, 4), be(b, 20, 4));
}

bool is_start_of_frame(unsigned char m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

ImageHeader jpeg(std::string_view b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return refuse("JPEG: испорчен сегмент");
    auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // markers without a length
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or scan data before a frame
    std::uint32_t length = be(b, at + 2, 2);
    if (length < 2) return refuse("JPEG: испорчен сегмент");
    if (is_start_of_frame(marker)) {
      if (at + 9 > b.size()) break;
      return within_bounds(be(b, at + 7, 2), be(b, at + 5, 2));
    }
    at += 2 + length;
  }
  return refuse("JPEG без заголовка кадра");
}

}  // namespace

ImageHeader read_image_header(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return png(bytes);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") return jpeg(bytes);
  return refuse("не PNG и не JPEG");
}

const char* image_kind(std::string_view bytes) {
  return bytes.substr(0, 1) == "\x89" ? "PNG" : "JPG";
}

std::optional<std::string> read_image_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes, std::string* why) {
  FileRead file = read_bounded_file(path, max_bytes);
  if (!file.bytes) {
    if (why) *why = file.why;
    return std::nullopt;
  }
  ImageHeader header = read_image_header(*file.bytes);
  if (!header.size) {
    if (why) *why = header.why;
    return std::nullopt;
  }
  return std::move(file.bytes);
}

// The header reads forward, so a size read from a head is the size the whole file gives;
// only a head that tells nothing (a JPEG's long metadata) sends for the whole file.
std::optional<ImageSize> image_file_size(const std::filesystem::path& path,
                                         std::uintmax_t max_bytes) {
  FileHead head = read_bounded_head(path, max_bytes, kImageHeadBytes);
  if (!head.read.bytes) return std::nullopt;
  if (auto size = read_image_header(*head.read.bytes).size) return size;
  if (head.whole) return std::nullopt;
  auto bytes = read_image_file(path, max_bytes);
  if (!bytes) return std::nullopt;
  return read_image_header(*bytes).size;
}

std::optional<std::filesystem::path> data_file(std::string_view name, std::uintmax_t max_bytes) {
  if (name.empty() || data_dir().empty()) return std::nullopt;
  if (name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    llog("Имя файла в настройках не простое, не берём: ", name);
    return std::nullopt;
  }
  std::filesystem::path path = data_dir() / std::string(name);
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (status.type() != std::filesystem::file_type::regular) {
    llog("Не обычный файл, не берём: ", name);
    return std::nullopt;
  }
  if (std::filesystem::file_size(path, ec) > max_bytes || ec) {
    llog("Файл больше ", static_cast<long long>(max_bytes), " байт, не берём: ", name);
    return std::nullopt;
  }
  return path;
}

}  // namespace kavra::engine
