// The desktop portal's file chooser, offered to the photo picker when the session bus has
// a portal; the window brings it up and takes it down.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavra::engine::sdl {

// True when the portal is there and now serves as the picker's system chooser.
bool offer_portal_chooser();
void withdraw_portal_chooser();

// The local path of a "file://" address (percent escapes decoded); nothing for another
// scheme or host.
std::optional<std::filesystem::path> path_of_file_uri(const std::string& uri);

}  // namespace kavra::engine::sdl
