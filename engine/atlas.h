// Atlases: a sheet image with a JSON descriptor naming its frames. Frames are looked up
// by atlas and name; an unknown one is logged once and draws nothing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

struct AtlasFrame {
  std::string image;  // full path of the sheet
  int x = 0, y = 0, w = 0, h = 0;
};

// A descriptor as read: the sheet's file name (beside the descriptor) and its frames. Text
// that is not a descriptor gives nothing, with the reason; a frame whose fields are not
// whole numbers within a sheet's size is left out (and logged), so it draws nothing.
struct AtlasDescriptor {
  std::string image;
  std::map<std::string, AtlasFrame> frames;  // image fields hold the sheet's file name
};
std::optional<AtlasDescriptor> parse_atlas_descriptor(std::string_view text,
                                                      const std::string& default_image,
                                                      std::string* why = nullptr);

void atlas_set_resource_dir(const std::filesystem::path& dir);
const std::filesystem::path& resource_dir();
std::filesystem::path resource_path(const std::string& name);
// Whether the path names one of the game's own files: inside the resource directory, and
// not inside the data directory (which a portable install may keep there).
bool is_resource_file(const std::filesystem::path& path);

std::optional<AtlasFrame> atlas_frame(const std::string& atlas, const std::string& frame);
// Every frame of an atlas by name (none when it cannot be read).
std::map<std::string, AtlasFrame> atlas_frames(const std::string& atlas);
void atlas_release_all();

}  // namespace kavra::engine
