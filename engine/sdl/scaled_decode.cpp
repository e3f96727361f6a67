#include "engine/sdl/scaled_decode.h"

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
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

// One pixel's four channels, multiplied and added lane by lane: each lane takes the same
// float operations in the same order as a loop over the channels would, so the copy comes
// out the same bit for bit, four channels at a time.
using Pixel = float __attribute__((vector_size(16)));
using Channels = std::int32_t __attribute__((vector_size(16)));

// A byte becomes a float exactly, and a float between 0 and 255 truncates to its byte
// exactly, whichever instructions do it: on x86 the SSE2 ones that widen and narrow all
// four lanes at once, elsewhere one lane at a time.
Pixel pixel_at(const std::uint8_t* rgba) {
#if defined(__SSE2__)
  std::int32_t packed = 0;
  std::memcpy(&packed, rgba, 4);
  const __m128i zero = _mm_setzero_si128();
  __m128i bytes = _mm_cvtsi32_si128(packed);
  return Pixel(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
#else
  return __builtin_convertvector((Channels{rgba[0], rgba[1], rgba[2], rgba[3]}), Pixel);
#endif
}

// Rounded and clamped to a byte each, as std::clamp(v + 0.5f, 0.0f, 255.0f) would.
void store_rounded(Pixel v, std::uint8_t* rgba) {
  const Pixel lo{}, hi{255, 255, 255, 255};
  v += 0.5f;
  v = v < lo ? lo : v;
  v = hi < v ? hi : v;
  Channels c = __builtin_convertvector(v, Channels);
#if defined(__SSE2__)
  __m128i words = _mm_packs_epi32(__m128i(c), __m128i(c));
  std::int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(rgba, &packed, 4);
#else
  for (int i = 0; i < 4; ++i) rgba[i] = static_cast<std::uint8_t>(c[i]);
#endif
}

// Takes source rows in order and writes the averaged rows of the copy as they complete.
class AreaScaler {
 public:
  AreaScaler(int src_w, int src_h, SDL_Surface* out)
      : out_(out),
        across_(spreads(src_w, out->w)),
        down_(spreads(src_h, out->h)),
        column_weight_(static_cast<std::size_t>(out->w), 0.0f),
        rows_{std::vector<Pixel>(static_cast<std::size_t>(out->w)),
              std::vector<Pixel>(static_cast<std::size_t>(out->w))} {
    for (const Spread& s : across_) {
      column_weight_[static_cast<std::size_t>(s.cell)] += s.first;
      if (s.second > 0) column_weight_[static_cast<std::size_t>(s.cell) + 1] += s.second;
    }
  }

  // The row is summed across into cells, and each cell, once complete, into the copy's row
  // it falls in and the one after: with a share of 0 that adds +0, which leaves a sum of
  // non-negative terms as it was, so no share needs a branch.
  void add_row(const std::uint8_t* rgba) {
    if (y_ >= down_.size()) return;
    const Spread& v = down_[y_++];
    while (current_ < v.cell) emit();
    Pixel* into = rows_[0].data();
    Pixel* after = rows_[1].data();
    auto add_cell = [&](int cell, Pixel sum) {
      into[cell] += sum * v.first;
      after[cell] += sum * v.second;
    };
    // A source pixel lies in its cell and perhaps the next, and the cells follow one
    // another without a gap: the sums of those two stay in registers.
    Pixel cell_sum{}, next_sum{};
    int cell = 0;
    for (std::size_t x = 0; x < across_.size(); ++x) {
      const Spread& s = across_[x];
      if (s.cell != cell) {
        add_cell(cell, cell_sum);
        cell_sum = next_sum;
        next_sum = Pixel{};
        cell = s.cell;
      }
      Pixel p = pixel_at(rgba + 4 * x);
      cell_sum += p * s.first;
      next_sum += p * s.second;
    }
    add_cell(cell, cell_sum);
    row_weight_[0] += v.first;
    row_weight_[1] += v.second;
  }

  void finish() {
    while (current_ < out_->h) emit();
  }

 private:
  void emit() {
    auto* dst = static_cast<std::uint8_t*>(out_->pixels) + current_ * out_->pitch;
    const Pixel* row = rows_[0].data();
    for (std::size_t x = 0; x < column_weight_.size(); ++x) {
      float w = column_weight_[x] * row_weight_[0];
      store_rounded(w > 0 ? row[x] / w : Pixel{}, dst + 4 * x);
    }
    std::swap(rows_[0], rows_[1]);
    std::fill(rows_[1].begin(), rows_[1].end(), Pixel{});
    row_weight_[0] = row_weight_[1];
    row_weight_[1] = 0;
    ++current_;
  }

  SDL_Surface* out_;
  std::vector<Spread> across_, down_;
  std::vector<float> column_weight_;
  std::vector<Pixel> rows_[2];
  float row_weight_[2] = {0, 0};
  std::size_t y_ = 0;
  int current_ = 0;
};

// The page has no threads: there each row is scaled as soon as it is decoded.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kScalingThread = false;
#else
constexpr bool kScalingThread = true;
#endif

// The decoded rows go to the scaler on a thread of its own, in bands through a small ring:
// a band is scaled while the next is decoded, so the copy is complete about when the last
// row is decoded. The decoding thread asks for a row to write, writes it and hands it on.
class ScalingThread {
 public:
  ScalingThread(int src_w, int src_h, SDL_Surface* out)
      : scaler_(src_w, src_h, out),
        stride_(static_cast<std::size_t>(src_w) * 4),
        ring_(stride_ * (kScalingThread ? kBandRows * kBands : 1)) {
    if (kScalingThread) thread_ = std::thread([this] { run(); });
  }
  ~ScalingThread() { end(false); }
  ScalingThread(const ScalingThread&) = delete;
  ScalingThread& operator=(const ScalingThread&) = delete;

  std::uint8_t* next_row() {
    if (filled_ == 0 && kScalingThread) {
      std::unique_lock lock(m_);
      freed_.wait(lock, [&] { return handed_ - scaled_ < kBands; });
    }
    return ring_.data() + ((handed_ % kBands) * kBandRows + filled_) * stride_;
  }
  void row_written() {
    if (!kScalingThread)
      scaler_.add_row(ring_.data());
    else if (++filled_ == kBandRows)
      hand_on();
  }

  // After the last row (`decoded`), the scaler's last rows; after a failed decode, the
  // thread is stopped with its bands unread. True when the copy is complete.
  bool end(bool decoded) {
    if (std::exchange(ended_, true)) return false;
    if (thread_.joinable()) {
      if (decoded && filled_ > 0) hand_on();
      {
        std::lock_guard lock(m_);
        (decoded ? closed_ : abandoned_) = true;
      }
      ready_.notify_one();
      thread_.join();
    }
    if (decoded) scaler_.finish();
    return decoded;
  }

 private:
  static constexpr std::size_t kBandRows = 16, kBands = 4;

  void hand_on() {
    {
      std::lock_guard lock(m_);
      band_rows_[handed_ % kBands] = filled_;
      ++handed_;
    }
    filled_ = 0;
    ready_.notify_one();
  }

  void run() {
    std::unique_lock lock(m_);
    while (true) {
      ready_.wait(lock, [&] { return abandoned_ || closed_ || handed_ > scaled_; });
      if (abandoned_ || handed_ == scaled_) return;
      std::size_t band = scaled_ % kBands, rows = band_rows_[band];
      lock.unlock();
      for (std::size_t r = 0; r < rows; ++r)
        scaler_.add_row(ring_.data() + (band * kBandRows + r) * stride_);
      lock.lock();
      ++scaled_;
      freed_.notify_one();
    }
  }

  AreaScaler scaler_;
  std::size_t stride_;
  std::vector<std::uint8_t> ring_;
  std::size_t filled_ = 0;  // rows written into the band being filled; the decoder's own
  std::mutex m_;
  std::condition_variable ready_, freed_;
  std::array<std::size_t, kBands> band_rows_{};
  std::size_t handed_ = 0, scaled_ = 0;  // bands, counted from the first
  bool closed_ = false, abandoned_ = false;
  bool ended_ = false;
  std::thread thread_;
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
bool png_open(png_structp png, png_infop info, PngBytes* src, PictureOrigin origin, int* w,
              int* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, png_from_memory);
  if (origin == PictureOrigin::shipped) {
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  }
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

bool png_rows(png_structp png, int h, ScalingThread* scaling) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < h; ++y) {
    png_read_row(png, scaling->next_row(), nullptr);
    scaling->row_written();
  }
  return true;
}

SDL_Surface* png_scaled(const std::string& bytes, const SizeFor& size_for, PictureOrigin origin) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet, png_quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngBytes src{&bytes};
  int w = 0, h = 0;
  SDL_Surface* out = nullptr;
  if (info && png_open(png, info, &src, origin, &w, &h)) {
    SDL_Point want = size_for(w, h);
    if (wanted_smaller(want, w, h) && (out = new_rgba(want))) {
      ScalingThread scaling(w, h, out);
      if (!scaling.end(png_rows(png, h, &scaling))) {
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

bool jpeg_rows(jpeg_decompress_struct* cinfo, JpegErrors* err, ScalingThread* scaling) {
  if (setjmp(err->jump)) return false;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW rows[1] = {scaling->next_row()};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
    scaling->row_written();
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
    ScalingThread scaling(static_cast<int>(cinfo.output_width),
                          static_cast<int>(cinfo.output_height), out);
    if (!scaling.end(jpeg_rows(&cinfo, &err, &scaling))) {
      SDL_FreeSurface(out);
      out = nullptr;
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace

SDL_Surface* decode_scaled(const std::string& bytes, PictureOrigin origin,
                           const SizeFor& size_for) {
  // The decoder of the kind the header showed, as for the general decoder.
  std::string_view kind = image_kind(bytes);
  if (kind == "PNG") return png_scaled(bytes, size_for, origin);
  if (kind == "JPG") return jpeg_scaled(bytes, size_for);
  return nullptr;
}

}  // namespace kavra::engine::sdl
