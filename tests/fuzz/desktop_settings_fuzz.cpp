// desktop.txt: any text reads as settings within their bounds, and the settings written
// back read as the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/sdl/desktop_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavra::engine::sdl;
  DesktopSettings s =
      parse_desktop_settings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (s.w < 320 || s.w > 8000 || s.h < 200 || s.h > 8000) std::abort();
  DesktopSettings again = parse_desktop_settings(desktop_settings_text(s));
  if (again.w != s.w || again.h != s.h || again.fullscreen != s.fullscreen ||
      again.muted != s.muted || (again.renderer != s.renderer && !s.renderer.empty()))
    std::abort();
  return 0;
}
