// The compose table of X11's input method, kept parsed between starts. SDL's start opens the
// input method, and Xlib reads the locale's whole compose file for it (some 6,000 lines,
// about 10 ms) unless it is given a folder to keep the parsed table in: it does so only for
// a user other than root, in a folder of his own. The game names one of its cache before any
// of its threads starts (setting a variable while another thread reads the environment is a
// race) and leaves it named: Xlib reads it only as the input method opens, and a program the
// game starts that reads it too only shares a cache keyed by the compose file it parses.
#pragma once

#include <optional>
#include <string>

namespace kavra::engine::sdl {

// The folder to name: none when the player named one (XCOMPOSECACHE), for root (Xlib keeps
// no cache for him), or without a cache folder to put it in.
std::optional<std::string> compose_cache_folder(const char* named, const char* xdg_cache_home,
                                                const char* home, bool root);

// Names the folder (made when missing) in the environment, where one is to be named.
void name_compose_cache();

}  // namespace kavra::engine::sdl
