// The desktop portal's answer, a "file://" address: any text gives an absolute path or
// nothing, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sdl/portal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string uri(reinterpret_cast<const char*>(data), size);
  auto path = kavra::engine::sdl::path_of_file_uri(uri);
  if (path && (!path->is_absolute() || path->string().size() > uri.size())) std::abort();
  return 0;
}
