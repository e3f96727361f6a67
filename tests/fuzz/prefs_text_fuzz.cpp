// The preference file's text: any bytes are read without a crash, and what reads writes
// back to text that reads as the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dll/stored_numbers.h"
#include "engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool declared = (kavra::dll::declare_stored_numbers(), true);
  (void)declared;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto values = kavra::engine::parse_prefs_text(text);
  if (!values) return 0;
  auto again = kavra::engine::parse_prefs_text(kavra::engine::prefs_text(*values));
  if (!again || *again != *values) std::abort();
  return 0;
}
