// The short amount format: a whole part, a letter and one cut digit.
#include "dll/short_format.h"

namespace kavra::dll {

std::string sokra6ennyy_format_s4ota(Money v) {
  struct Scale {
    Money unit;
    const char* letter;
  };
  static constexpr Scale kScales[] = {{1'000'000'000, "G"}, {1'000'000, "M"}, {1'000, "K"}};
  for (const Scale& scale : kScales) {
    if (v < scale.unit) continue;
    std::string text = std::to_string(v / scale.unit) + scale.letter;
    Money digit = v / (scale.unit / 10) % 10;
    if (digit != 0) text += std::to_string(digit);
    return text;
  }
  return std::to_string(v);
}

}  // namespace kavra::dll
