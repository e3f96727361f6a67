#include "engine/sdl/scaled_decode.h"

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/image_file.h"

namespace kavra::engine::sdl {

namespace {

// Each source pixel falls into at most two output cells along a side (the copy is never
// larger), with the share of its width that lies in each.
struct Spread {
  int cell = 0;
  float first = 1, second = 0;  // into cell and cell + 1
};

std::vector<Spread> spreads(int from, int to) {
  std::vector<Spread> out(static_cast<std::size_t>(from));
  double k = static_cast<double>(to) / from;
  for (int i = 0; i < from; ++i) {
    double a = i * k, b = (i + 1) * k;
    Spread& s = out[static_cast<std::size_t>(i)];
    s.cell = std::min(static_cast<int>(std::floor(a)), to - 1);
    s.first = static_cast<float>(std::min(b, s.cell + 1.0) - a);
    s.second = static_cast<float>(b - a) - s.first;
    if (s.cell + 1 >= to) {
      s.first += s.second;
      s.second = 0;
    }
  }
  return out;
}

// Takes source rows in order and writes the averaged rows of the copy as they complete.
class AreaScaler {
 public:
  AreaScaler(int src_w, int src_h, SDL_Surface* out)
      : out_(out),
        across_(spreads(src_w, out->w)),
        down_(spreads(src_h, out->h)),
        column_weight_(static_cast<std::size_t>(out->w), 0.0f),
        line_(static_cast<std::size_t>(out->w) * 4),
        rows_{line_, line_} {
    for (const Spread& s : across_) {
      column_weight_[static_cast<std::size_t>(s.cell)] += s.first;
      if (s.second > 0) column_weight_[static_cast<std::size_t>(s.cell) + 1] += s.second;
    }
  }

  void add_row(const std::uint8_t* rgba) {
    if (y_ >= down_.size()) return;
    const Spread& v = down_[y_++];
    while (current_ < v.cell) emit();
    std::fill(line_.begin(), line_.end(), 0.0f);
    for (std::size_t x = 0; x < across_.size(); ++x) {
      const Spread& s = across_[x];
      float* a = &line_[static_cast<std::size_t>(s.cell) * 4];
      for (int c = 0; c < 4; ++c) a[c] += rgba[4 * x + c] * s.first;
      if (s.second > 0)
        for (int c = 0; c < 4; ++c) a[4 + c] += rgba[4 * x + c] * s.second;
    }
    add_to(0, v.first);
    if (v.second > 0) add_to(1, v.second);
  }

  void finish() {
    while (current_ < out_->h) emit();
  }

 private:
  void add_to(int which, float weight) {
    std::vector<float>& row = rows_[which];
    for (std::size_t i = 0; i < row.size(); ++i) row[i] += line_[i] * weight;
    row_weight_[which] += weight;
  }

  void emit() {
    auto* dst = static_cast<std::uint8_t*>(out_->pixels) + current_ * out_->pitch;
    const std::vector<float>& row = rows_[0];
    for (std::size_t x = 0; x < column_weight_.size(); ++x) {
      float w = column_weight_[x] * row_weight_[0];
      for (int c = 0; c < 4; ++c) {
        float v = w > 0 ? row[4 * x + c] / w : 0.0f;
        dst[4 * x + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      }
    }
    std::swap(rows_[0], rows_[1]);
    std::fill(rows_[1].begin(), rows_[1].end(), 0.0f);
    row_weight_[0] = row_weight_[1];
    row_weight_[1] = 0;
    ++current_;
  }

  SDL_Surface* out_;
  std::vector<Spread> across_, down_;
  std::vector<float> column_weight_, line_;
  std::vector<float> rows_[2];
  float row_weight_[2] = {0, 0};
  std::size_t y_ = 0;
  int current_ = 0;
};

SDL_Surface* new_rgba(SDL_Point size) {
  return SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
}

bool wanted_smaller(SDL_Point want, int w, int h) {
  return want.x > 0 && want.y > 0 && want.x < w && want.y < h;
}

// libpng and libjpeg report errors by jumping back to where the reading started; the
// reading functions below hold no object with a destructor, so the jump skips none.

struct PngBytes {
  const std::string* bytes;
  std::size_t at = 0;
};

void png_from_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngBytes*>(png_get_io_ptr(png));
  if (n > src->bytes->size() - src->at) png_error(png, "short");
  std::memcpy(out, src->bytes->data() + src->at, n);
  src->at += n;
}

void png_quiet(png_structp, png_const_charp) {}

// The header, and the reading set up for RGBA rows of 8 bits; false when it cannot be.
bool png_open(png_structp png, png_infop info, PngBytes* src, int* w, int* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, png_from_memory);
  png_read_info(png, info);
  png_uint_32 pw = 0, ph = 0;
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(png, info, &pw, &ph, &depth, &color, &interlace, nullptr, nullptr);
  if (interlace != PNG_INTERLACE_NONE) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(pw) * 4) return false;
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

bool png_rows(png_structp png, std::uint8_t* row, int h, AreaScaler* scaler) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row, nullptr);
    scaler->add_row(row);
  }
  return true;
}

SDL_Surface* png_scaled(const std::string& bytes, const SizeFor& size_for) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet, png_quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngBytes src{&bytes};
  int w = 0, h = 0;
  SDL_Surface* out = nullptr;
  if (info && png_open(png, info, &src, &w, &h)) {
    SDL_Point want = size_for(w, h);
    if (wanted_smaller(want, w, h) && (out = new_rgba(want))) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
      AreaScaler scaler(w, h, out);
      if (png_rows(png, row.data(), h, &scaler)) {
        scaler.finish();
      } else {
        SDL_FreeSurface(out);
        out = nullptr;
      }
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return out;
}

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

// The header, and decompression started for RGBA rows at the smallest of libjpeg's
// eighths that is still no smaller than the size wanted.
bool jpeg_open(jpeg_decompress_struct* cinfo, JpegErrors* err, const std::string& bytes,
               const SizeFor& size_for, SDL_Point* want) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
      cinfo->jpeg_color_space != JCS_RGB)
    return false;
  int w = static_cast<int>(cinfo->image_width), h = static_cast<int>(cinfo->image_height);
  *want = size_for(w, h);
  if (!wanted_smaller(*want, w, h)) return false;
  cinfo->out_color_space = JCS_EXT_RGBA;
  cinfo->scale_denom = 8;
  for (cinfo->scale_num = 1; cinfo->scale_num < 8; ++cinfo->scale_num) {
    jpeg_calc_output_dimensions(cinfo);
    if (static_cast<int>(cinfo->output_width) >= want->x &&
        static_cast<int>(cinfo->output_height) >= want->y)
      break;
  }
  jpeg_start_decompress(cinfo);
  return cinfo->output_components == 4;
}

bool jpeg_rows(jpeg_decompress_struct* cinfo, JpegErrors* err, std::uint8_t* row,
               AreaScaler* scaler) {
  if (setjmp(err->jump)) return false;
  JSAMPROW rows[1] = {row};
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
    scaler->add_row(row);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

SDL_Surface* jpeg_scaled(const std::string& bytes, const SizeFor& size_for) {
  jpeg_decompress_struct cinfo{};
  JpegErrors err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_quiet;
  jpeg_create_decompress(&cinfo);
  SDL_Surface* out = nullptr;
  SDL_Point want{};
  if (jpeg_open(&cinfo, &err, bytes, size_for, &want) &&
      want.x <= static_cast<int>(cinfo.output_width) &&
      want.y <= static_cast<int>(cinfo.output_height) && (out = new_rgba(want))) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cinfo.output_width) * 4);
    AreaScaler scaler(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                      out);
    if (jpeg_rows(&cinfo, &err, row.data(), &scaler)) {
      scaler.finish();
    } else {
      SDL_FreeSurface(out);
      out = nullptr;
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace

SDL_Surface* decode_scaled(const std::string& bytes, const SizeFor& size_for) {
  // The decoder of the kind the header showed, as for the general decoder.
  std::string_view kind = image_kind(bytes);
  if (kind == "PNG") return png_scaled(bytes, size_for);
  if (kind == "JPG") return jpeg_scaled(bytes, size_for);
  return nullptr;
}

}  // namespace kavra::engine::sdl
