// The preference store on real files: any two generations on disk open without a crash,
// the store is usable at once, and what it writes is read back at the next start.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dll/stored_numbers.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

// Made once and removed at exit; kept on the heap so that it outlives the exit handlers.
const fs::path& dir() {
  static const fs::path* d = [] {
    std::string pattern = (fs::temp_directory_path() / "kavra-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    kavra::dll::declare_stored_numbers();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir(), ec);
    });
    return new fs::path(pattern);
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavra::engine;
  fs::path d = dir();
  for (const auto& entry : fs::directory_iterator(d)) fs::remove_all(entry.path());
  // The first byte splits the input between the newest file and the previous generation.
  std::size_t split = size ? data[0] * size / 256 : 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  std::ofstream(d / kPrefsFileName, std::ios::binary)
      .write(bytes, static_cast<std::streamsize>(split));
  std::ofstream(d / kPrefsPreviousName, std::ios::binary)
      .write(bytes + split, static_cast<std::streamsize>(size - split));

  prefs_open(d);
  pref_set("S4_I1", "1234");
  if (!prefs_flush()) std::abort();
  prefs_close();
  prefs_open(d);
  if (pref_get("S4_I1") != "1234") std::abort();
  prefs_close();
  clear_log_for_test();
  return 0;
}
