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

// One side of a scaling: the source's pixels fed lie from `at` in a whole of `whole` pixels
// scaled to `scaled`, and the copy holds `cells` of those, from `first`. A whole picture
// is fed from 0 and copied whole; a part of one (a sheet's frame) gets the cells the whole
// would give it, computed with the same spreads in the same order.
struct Side {
  int at = 0, whole = 0, scaled = 0, first = 0, cells = 0;
  static Side entire(int from, int to) { return {0, from, to, 0, to}; }
};

// Takes source rows in order and writes the averaged rows of the copy as they complete.
class AreaScaler {
 public:
  AreaScaler(Side across, Side down, SDL_Surface* out)
      : out_(out),
        across_side_(across),
        down_side_(down),
        across_(spreads(across.whole, across.scaled)),
        down_(spreads(down.whole, down.scaled)),
        column_weight_(static_cast<std::size_t>(across.cells), 0.0f),
        line_(static_cast<std::size_t>(across.cells + 2) * 4),
        rows_{line_, line_},
        current_(down.first) {
    for (const Spread& s : across_) {
      if (int c = s.cell - across.first; c >= 0 && c < across.cells)
        column_weight_[static_cast<std::size_t>(c)] += s.first;
      if (int c = s.cell + 1 - across.first; s.second > 0 && c >= 0 && c < across.cells)
        column_weight_[static_cast<std::size_t>(c)] += s.second;
    }
  }
  AreaScaler(int src_w, int src_h, SDL_Surface* out)
      : AreaScaler(Side::entire(src_w, out->w), Side::entire(src_h, out->h), out) {}

  // A row of the source's width as fed (`part` pixels along).
  void add_row(const std::uint8_t* rgba, int part) {
    int gy = down_side_.at + fed_++;
    if (gy < 0 || gy >= down_side_.whole || done()) return;
    const Spread& v = down_[static_cast<std::size_t>(gy)];
    if (!started_) {
      current_ = std::min(v.cell, down_side_.first);
      started_ = true;
    }
    while (current_ < v.cell) emit();
    std::fill(line_.begin(), line_.end(), 0.0f);
    if (columns_.size() != static_cast<std::size_t>(part)) place_columns(part);
    for (int x = 0; x < part; ++x) {
      const Column& k = columns_[static_cast<std::size_t>(x)];
      if (k.at < 0) continue;
      // A share of nothing adds nothing: the second cell is always written, a slot past the
      // copy's last taking what spills there.
      const std::uint8_t* p = rgba + 4 * x;
      const float px[4] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                           static_cast<float>(p[2]), static_cast<float>(p[3])};
      float* a = &line_[static_cast<std::size_t>(k.at)];
      for (int c = 0; c < 4; ++c) a[c] += px[c] * k.first;
      for (int c = 0; c < 4; ++c) a[4 + c] += px[c] * k.second;
    }
    add_to(0, v.first);
    if (v.second > 0) add_to(1, v.second);
  }
  void add_row(const std::uint8_t* rgba) { add_row(rgba, across_side_.whole); }

  void finish() {
    while (!done()) emit();
  }
  bool done() const { return current_ >= down_side_.first + down_side_.cells; }

 private:
  // Where each source column of a row `part` pixels long adds in line_: line_ holds one
  // cell left of the copy (for a column whose second share falls into its first cell) and
  // one right of it; a column of neither is left out.
  struct Column {
    int at = -1;
    float first = 0, second = 0;
  };
  void place_columns(int part) {
    columns_.assign(static_cast<std::size_t>(part), Column{});
    for (int x = 0; x < part; ++x) {
      int gx = across_side_.at + x;
      if (gx < 0 || gx >= across_side_.whole) continue;
      const Spread& s = across_[static_cast<std::size_t>(gx)];
      int c = s.cell - across_side_.first;
      if (c < -1 || c >= across_side_.cells) continue;
      columns_[static_cast<std::size_t>(x)] = {(c + 1) * 4, s.first, s.second};
    }
  }

  void add_to(int which, float weight) {
    std::vector<float>& row = rows_[which];
    for (std::size_t i = 0; i < row.size(); ++i) row[i] += line_[i] * weight;
    row_weight_[which] += weight;
  }

  void emit() {
    int y = current_ - down_side_.first;
    if (y >= 0 && y < out_->h) {
      auto* dst = static_cast<std::uint8_t*>(out_->pixels) + y * out_->pitch;
      const std::vector<float>& row = rows_[0];
      for (std::size_t x = 0; x < column_weight_.size(); ++x) {
        float w = column_weight_[x] * row_weight_[0];
        for (int c = 0; c < 4; ++c) {
          float v = w > 0 ? row[4 * x + 4 + c] / w : 0.0f;
          dst[4 * x + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
        }
      }
    }
    std::swap(rows_[0], rows_[1]);
    std::fill(rows_[1].begin(), rows_[1].end(), 0.0f);
    row_weight_[0] = row_weight_[1];
    row_weight_[1] = 0;
    ++current_;
  }

  SDL_Surface* out_;
  Side across_side_, down_side_;
  std::vector<Spread> across_, down_;
  std::vector<float> column_weight_, line_;
  std::vector<Column> columns_;
  std::vector<float> rows_[2];
  float row_weight_[2] = {0, 0};
  int fed_ = 0;
  bool started_ = false;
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

bool png_rows(png_structp png, std::uint8_t* row, int w, int h, AreaScaler* scaler) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The rows after the copy's last are not read: a part's copy never needs them.
  for (int y = 0; y < h && !scaler->done(); ++y) {
    png_read_row(png, row, nullptr);
    scaler->add_row(row, w);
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
      if (png_rows(png, row.data(), w, h, &scaler)) {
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

// A part at the whole's own size: its rows cut straight into the copy, the pixels the area
// scaler would give at a scale of 1 (each its own cell), without the sums.
bool png_cut_rows(png_structp png, std::uint8_t* row, int w, int h, const PartOfWhole& part,
                  SDL_Surface* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  const SDL_Rect& r = part.region;
  int x0 = std::max({r.x, part.at.x, 0}), x1 = std::min({r.x + r.w, part.at.x + w, part.whole.x});
  for (int y = 0; y < h; ++y) {
    int gy = part.at.y + y;
    if (gy >= r.y + r.h || gy >= part.whole.y) break;
    png_read_row(png, row, nullptr);
    if (gy < r.y || x1 <= x0) continue;
    std::memcpy(static_cast<std::uint8_t*>(out->pixels) + (gy - r.y) * out->pitch + (x0 - r.x) * 4,
                row + (x0 - part.at.x) * 4, static_cast<std::size_t>(x1 - x0) * 4);
  }
  return true;
}

SDL_Surface* png_part_scaled(const std::string& bytes, const PartOfWhole& part) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet, png_quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngBytes src{&bytes};
  int w = 0, h = 0;
  SDL_Surface* out = nullptr;
  const SDL_Rect& r = part.region;
  bool fits = part.scaled.x <= part.whole.x && part.scaled.y <= part.whole.y && r.w > 0 &&
              r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= part.scaled.x &&
              r.y + r.h <= part.scaled.y;
#ifdef PNG_IGNORE_ADLER32
  // A frame's file is the generator's own, read hundreds of times a visit: its pixels'
  // checksum is not summed again (the chunks' are).
  if (png) png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  if (fits && info && png_open(png, info, &src, &w, &h) && (out = new_rgba(SDL_Point{r.w, r.h}))) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    AreaScaler scaler(Side{part.at.x, part.whole.x, part.scaled.x, r.x, r.w},
                      Side{part.at.y, part.whole.y, part.scaled.y, r.y, r.h}, out);
    bool same_size = part.scaled.x == part.whole.x && part.scaled.y == part.whole.y;
    if (same_size ? png_cut_rows(png, row.data(), w, h, part, out)
                  : png_rows(png, row.data(), w, h, &scaler)) {
      if (!same_size) scaler.finish();
    } else {
      SDL_FreeSurface(out);
      out = nullptr;
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return out;
}

}  // namespace

SDL_Surface* decode_part_scaled(const std::string& bytes, const PartOfWhole& part) {
  if (std::string_view(image_kind(bytes)) != "PNG") return nullptr;
  return png_part_scaled(bytes, part);
}

SDL_Surface* decode_scaled(const std::string& bytes, const SizeFor& size_for) {
  // The decoder of the kind the header showed, as for the general decoder.
  std::string_view kind = image_kind(bytes);
  if (kind == "PNG") return png_scaled(bytes, size_for);
  if (kind == "JPG") return jpeg_scaled(bytes, size_for);
  return nullptr;
}

}  // namespace kavra::engine::sdl
