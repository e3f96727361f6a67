// Atlas sheets and their JSON descriptors: the game looks frames up by name in
// "<name>.json" beside each image, so names, sizes and positions are written here exactly.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

namespace kavra::assetgen {

struct Frame {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
  std::string image;  // file name beside the descriptor, e.g. "k3-1.png"
  int width = 0, height = 0;
  std::vector<Frame> frames;
};

// Frames on a grid of cells with a pitch of frame size + 2 from (1, 1), row by row.
std::vector<Frame> gridFrames(const std::vector<std::string>& names, int w, int h, int columns);

// Writes "<dir>/<base>.json" where base is the image name without its extension.
bool writeDescriptor(const Sheet& sheet, const std::string& dir);

// Saves the PNG and its descriptor.
bool saveSheet(const Image& img, const Sheet& sheet, const std::string& dir);

}  // namespace kavra::assetgen
