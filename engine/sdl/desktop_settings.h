// The desktop's own settings, apart from the game's preferences: the windowed size,
// fullscreen, mute and the renderer, kept as "key value" lines in desktop.txt in the data
// folder. Whatever the file holds, it reads as settings within bounds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/sdl/window_sizes.h"

namespace kavra::engine::sdl {

struct DesktopSettings : WindowSizes {
  bool muted = false;
  std::string renderer = "auto";  // or "software", "accelerated"
};

// The settings a text gives: known keys in any order, up to the first value that does not
// read; sizes within 320 x 200 and 8000 x 8000.
DesktopSettings parse_desktop_settings(std::string_view text);
std::string desktop_settings_text(const DesktopSettings& s);

// The file's settings, the defaults when it is absent; a file that is not a small regular
// one is refused (logged) and the defaults are used.
DesktopSettings read_desktop_settings(const std::filesystem::path& p);
void write_desktop_settings(const std::filesystem::path& p, const DesktopSettings& s);

}  // namespace kavra::engine::sdl
