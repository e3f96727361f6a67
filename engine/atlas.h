// Atlases: a sheet image with a JSON descriptor naming its frames. Frames are looked up
// by atlas and name; an unknown one is logged once and draws nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavra::engine {

struct AtlasFrame {
  std::string image;  // full path of the sheet
  int x = 0, y = 0, w = 0, h = 0;
};

void atlas_set_resource_dir(const std::filesystem::path& dir);
const std::filesystem::path& resource_dir();
std::filesystem::path resource_path(const std::string& name);

std::optional<AtlasFrame> atlas_frame(const std::string& atlas, const std::string& frame);
void atlas_release_all();

// Width and height of a PNG or JPEG file read from its header, without decoding it.
std::optional<std::pair<int, int>> image_file_size(const std::filesystem::path& path);

}  // namespace kavra::engine
