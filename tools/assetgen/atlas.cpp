// Descriptor writing: a small fixed JSON form, written by hand so frame order stays as
// laid out and the files are byte-stable between builds.
#include "tools/assetgen/atlas.h"

#include <fstream>

namespace kavra::assetgen {

// Lays out equal frames in a padded grid, then writes their positions as JSON beside the PNG. With
// w = 150 and 4 columns, frame 5 falls in column 1 of row 1, so its x is 1 + 152 = 153.
std::vector<Frame> gridFrames(const std::vector<std::string>& names, int w, int h, int columns) {
  std::vector<Frame> frames;
  for (size_t i = 0; i < names.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    frames.push_back({names[i], 1 + col * (w + 2), 1 + row * (h + 2), w, h});
  }
  return frames;
}

bool writeDescriptor(const Sheet& sheet, const std::string& dir) {
  // Only the last extension goes: "k3-1.png" gives "k3-1", and a name without a dot is kept whole.
  const std::string base = sheet.image.substr(0, sheet.image.rfind('.'));
  // Binary mode stops Windows from turning "\n" into two bytes.
  std::ofstream out(dir + "/" + base + ".json", std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << "{\"image\":\"" << sheet.image << "\",\"width\":" << sheet.width
      << ",\"height\":" << sheet.height << ",\n \"frames\":{";
  for (size_t i = 0; i < sheet.frames.size(); ++i) {
    const Frame& f = sheet.frames[i];
    out << (i == 0 ? "\n  " : ",\n  ") << "\"" << f.name << "\":{\"x\":" << f.x << ",\"y\":" << f.y
        << ",\"w\":" << f.w << ",\"h\":" << f.h << "}";
  }
  out << "\n }\n}\n";
  return static_cast<bool>(out);
}

bool saveSheet(const Image& img, const Sheet& sheet, const std::string& dir) {
  // If the PNG cannot be saved, the descriptor is not written.
  return savePng(img, dir + "/" + sheet.image) && writeDescriptor(sheet, dir);
}

}  // namespace kavra::assetgen
