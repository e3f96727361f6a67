// PNG through libpng's simplified reader, which keeps its error jumps to itself; JPEG
// through libjpeg, whose errors leave by longjmp: that part is plain C data only, so the
// jump skips no destructor, and the texts are made once it is over. A JPEG decoder
// papers over a truncated file with grey rows and a warning; any warning refuses it.
#include "engine/picture_check.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace kavra::engine {

namespace {

std::string dims(std::uint32_t w, std::uint32_t h) {
  return std::to_string(w) + " × " + std::to_string(h);
}

std::optional<std::string> outside(std::uint32_t w, std::uint32_t h, const PictureBounds& b) {
  std::uint32_t shorter = std::min(w, h), longer = std::max(w, h);
  if (longer > static_cast<std::uint32_t>(b.max_side) ||
      shorter > static_cast<std::uint32_t>(b.max_short_side))
    return "слишком большая картинка " + dims(w, h);
  return std::nullopt;
}

// libpng reads the pixels without looking for the end chunk, which a whole file has last.
constexpr std::string_view kPngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

std::optional<std::string> png_fault(std::string_view bytes, const PictureBounds& b) {
  if (!bytes.ends_with(kPngEnd)) return "PNG: файл не кончается блоком IEND";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return std::string("PNG: ") + image.message;
  if (auto too_big = outside(image.width, image.height, b)) {
    png_image_free(&image);
    return too_big;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::string why = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return why;
  }
  return std::nullopt;
}

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
};

[[noreturn]] void on_jpeg_error(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void on_jpeg_message(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0 && e->warnings++ == 0) (*cinfo->err->format_message)(cinfo, e->message);
}

enum class JpegResult { whole, error, too_big };

// Decodes row by row into one row of libjpeg's own memory; w and h are the frame's sides.
JpegResult decode_jpeg(std::string_view bytes, const PictureBounds& b, JpegErrors& errors,
                       std::uint32_t& w, std::uint32_t& h) {
  jpeg_decompress_struct cinfo{};
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = on_jpeg_error;
  errors.mgr.emit_message = on_jpeg_message;
  errors.warnings = 0;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::error;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  w = cinfo.image_width;
  h = cinfo.image_height;
  std::uint32_t shorter = std::min(w, h), longer = std::max(w, h);
  if (w == 0 || h == 0 || longer > static_cast<std::uint32_t>(b.max_side) ||
      shorter > static_cast<std::uint32_t>(b.max_short_side) ||
      longer > static_cast<std::uint32_t>(kMaxImageSide)) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::too_big;
  }
  jpeg_start_decompress(&cinfo);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, row, 1);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return errors.warnings > 0 ? JpegResult::error : JpegResult::whole;
}

std::optional<std::string> jpeg_fault(std::string_view bytes, const PictureBounds& b) {
  JpegErrors errors;
  std::uint32_t w = 0, h = 0;
  switch (decode_jpeg(bytes, b, errors, w, h)) {
    case JpegResult::whole:
      return std::nullopt;
    case JpegResult::too_big:
      return "слишком большая картинка " + dims(w, h);
    case JpegResult::error:
      break;
  }
  return std::string("JPEG: ") + errors.message;
}

}  // namespace

std::optional<std::string> picture_fault(std::string_view bytes, const PictureBounds& bounds) {
  ImageHeader header = read_image_header(bytes);
  if (!header.size) return header.why;
  if (auto too_big = outside(static_cast<std::uint32_t>(header.size->w),
                             static_cast<std::uint32_t>(header.size->h), bounds))
    return too_big;
  return bytes.substr(0, 1) == "\x89" ? png_fault(bytes, bounds) : jpeg_fault(bytes, bounds);
}

}  // namespace kavra::engine
