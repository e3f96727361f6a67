// The online configuration (online.json, or the file KAVRA_ONLINE_CONFIG names): any
// bytes in the file open without a crash, and every value then reads or is absent.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "online/online_config.h"

namespace fs = std::filesystem;

namespace {

const fs::path& file() {
  static const fs::path* f = [] {
    std::string pattern = (fs::temp_directory_path() / "kavra-fuzz-config-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(file().parent_path(), ec);
    });
    return new fs::path(fs::path(pattern) / "online.json");
  }();
  return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(file(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  kavra::dll::online_config_open(file());
  for (const char* name : {"resolver", "mail_address", "geo_address", "x"})
    (void)kavra::dll::online_value(name);
  kavra::engine::clear_log_for_test();
  return 0;
}
