// rand(): each attempt digests the running counter followed by the clock's Unix seconds
// and reads the 64 hex digits through overlapping windows whose width depends on max
// alone; the first window value inside the range wins.
#include "dll/rand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/clock.h"
#include "engine/codec.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

// The largest value a four-digit window can hold, and the last start position of a window
// (1-based): positions 61 to 64 never start one.
constexpr long long kLargestWindowValue = 65535;
constexpr unsigned kLastStart = 60;

long long g_counter = 0;
RandScript* g_script = nullptr;

// The clock's seconds in digits, written again only when they change: they stay the same
// through a draw and through most draws in a row.
class SecondsText {
 public:
  std::string_view text(std::int64_t seconds) {
    if (length_ == 0 || seconds != seconds_) {
      length_ = static_cast<std::size_t>(
          std::to_chars(digits_.data(), digits_.data() + digits_.size(), seconds).ptr -
          digits_.data());
      seconds_ = seconds;
    }
    return {digits_.data(), length_};
  }

 private:
  std::int64_t seconds_ = 0;
  std::array<char, 24> digits_{};
  std::size_t length_ = 0;
};
SecondsText g_seconds;

int window_width(int max) {
  if (max > 255) return 4;
  if (max > 15) return 2;
  return 1;
}

unsigned hex_digit(const std::array<unsigned char, 32>& digest, unsigned position) {
  unsigned byte = digest[position / 2];
  return position % 2 == 0 ? byte >> 4 : byte & 15;
}

// The hex digits of the digest, read straight from its bytes and only as far as the search
// goes: the text itself is never needed, and most draws stop at one of the first windows.
// The window rolls along one digit at a time, so a four-digit window costs no more than a
// one-digit one (a draw above 255 may read twenty digests to the end).
std::optional<int> first_fitting_window(const std::array<unsigned char, 32>& digest, int width,
                                        int min, int max) {
  const unsigned digits = static_cast<unsigned>(width);
  const unsigned mask = (1u << (4 * digits)) - 1;
  // One unsigned comparison tells min <= value <= max.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  unsigned value = 0;
  for (unsigned position = 0; position + 1 < digits; ++position)
    value = (value << 4) | hex_digit(digest, position);
  for (unsigned position = digits - 1; position < kLastStart + digits - 1; ++position) {
    value = ((value << 4) | hex_digit(digest, position)) & mask;
    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(value) - min) <= span)
      return static_cast<int>(value);
  }
  return std::nullopt;
}

std::optional<int> from_digests(int min, int max) {
  long long attempts = (static_cast<long long>(max) - min + 1) * 1000;
  // No window can ever fit: spend the attempts on the counter as the search would, but
  // without digesting billions of texts.
  if (max < 0 || min > kLargestWindowValue) {
    if (attempts > 0) g_counter += attempts;
    return std::nullopt;
  }
  int width = window_width(max);
  for (long long attempt = 0; attempt < attempts; ++attempt) {
    ++g_counter;
    // Both numbers fit in 20 digits each; the text is built in place, not on the heap.
    std::array<char, 48> text;
    char* end = std::to_chars(text.data(), text.data() + 24, g_counter).ptr;
    std::string_view seconds = g_seconds.text(engine::unix_seconds());
    end = std::copy(seconds.begin(), seconds.end(), end);
    auto digest = engine::sha256(std::string_view(text.data(), end - text.data()));
    if (!digest) return std::nullopt;
    if (auto value = first_fitting_window(*digest, width, min, max)) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> rand(int min, int max) {
  if (min == max) return min;
  if (min > max) return std::nullopt;
  if (g_script && g_script->next_ < g_script->values_.size()) {
    int value = g_script->values_[g_script->next_++];
    if (value >= min && value <= max) return value;
    engine::llog("rand: заданное значение ", value, " вне диапазона ", min, "..", max);
  }
  return from_digests(min, max);
}

int rand_0_1() {
  return rand(0, 255).value_or(0) % 2;
}

long long rand_counter() {
  return g_counter;
}

void reset_rand_counter_for_test() {
  g_counter = 0;
}

RandScript::RandScript(std::vector<int> values) : values_(std::move(values)), outer_(g_script) {
  g_script = this;
}

RandScript::~RandScript() {
  g_script = outer_;
}

bool RandScript::exhausted() const {
  return next_ >= values_.size();
}

}  // namespace kavra::dll
