// The device_id file: any bytes give its first line as the id or nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto id = kavra::engine::device_id_in(text);
  if (id && (id->size() < kavra::engine::kShortestDeviceId || id->find('\n') != std::string::npos ||
             text.rfind(*id, 0) != 0))
    std::abort();
  return 0;
}
