// Any bytes as a geographic answer: the three fields stay within their byte counts and are
// always whole UTF-8 text, whatever is cut where.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/remote.h"

namespace {

// Walks from lead byte to lead byte. It checks structure only, so overlong forms and surrogates
// pass, and an empty string counts as whole.
bool whole_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // 0xD0 >> 5 is 6, giving length 2; a stray continuation byte such as 0x80 matches no case and
    // gets 0.
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    // Must come before the loop below, which reads up to s[i + len - 1].
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string answer(reinterpret_cast<const char*>(data), size);
  static const kavra::dll::GeoMarkers markers{"\"city\":\"", "\"countryCode\":\"", "\"isp\":\""};
  auto place = kavra::dll::razobrat_geo_otvet(answer, markers);
  // Limits are in bytes: two-byte letters alone can fill only 34 of the 35.
  if (place.gorod.size() > 35 || place.strana.size() > 2 || place.provaider.size() > 55)
    std::abort();
  if (!whole_utf8(place.gorod) || !whole_utf8(place.strana) || !whole_utf8(place.provaider))
    std::abort();
  if (place.gorod.find('"') != std::string::npos || place.provaider.find('"') != std::string::npos)
    std::abort();
  return 0;
}
