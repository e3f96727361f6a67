// The browser build's C++ library (libc++ 13) has no floating-point from_chars; the few
// readers of decimal numbers (input scripts, options) get it here, from strtod, which in
// the page always reads the C locale's form. Included into every source of that build only.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
namespace std {

template <class F>
inline from_chars_result kavra_from_chars_float(const char* first, const char* last, F& value) {
  // strtod reads further than from_chars would ("0x", "inf", leading spaces): those are
  // refused here as from_chars refuses them.
  if (first == last || !(*first == '-' || *first == '.' || (*first >= '0' && *first <= '9')))
    return {first, errc::invalid_argument};
  for (const char* p = first; p != last; ++p)
    if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' || *p == 'i' || *p == 'I')
      return {first, errc::invalid_argument};
  string text(first, last);
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (!std::isfinite(static_cast<F>(v))) return {stop, errc::result_out_of_range};
  value = static_cast<F>(v);
  return {stop, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return kavra_from_chars_float(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return kavra_from_chars_float(first, last, value);
}

}  // namespace std
#endif
