// Descriptor writing: a small fixed JSON form, written by hand so frame order stays as
// laid out and the files are byte-stable between builds.
#include "tools/assetgen/atlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kavra::assetgen {

std::vector<Frame> gridFrames(const std::vector<std::string>& names, int w, int h, int columns) {
  std::vector<Frame> frames;
  for (size_t i = 0; i < names.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    frames.push_back({names[i], 1 + col * (w + 2), 1 + row * (h + 2), w, h});
  }
  return frames;
}

bool writeDescriptor(const Sheet& sheet, const std::string& dir) {
  const std::string base = sheet.image.substr(0, sheet.image.rfind('.'));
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

FramePart framePart(const Frame& f, int sheet_w, int sheet_h) {
  const int x0 = std::max(f.x - 1, 0), y0 = std::max(f.y - 1, 0);
  const int x1 = std::min(f.x + f.w + 1, sheet_w), y1 = std::min(f.y + f.h + 1, sheet_h);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::string frameFile(const Sheet& sheet, const Frame& f, const std::string& dir) {
  return dir + "/" + sheet.image.substr(0, sheet.image.rfind('.')) + "/" + f.name + ".png";
}

bool saveSheet(const Image& img, const Sheet& sheet, const std::string& dir) {
  if (!savePng(img, dir + "/" + sheet.image) || !writeDescriptor(sheet, dir)) return false;
  std::error_code ec;
  const std::string folder = dir + "/" + sheet.image.substr(0, sheet.image.rfind('.'));
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  for (const Frame& f : sheet.frames) {
    const FramePart p = framePart(f, img.width(), img.height());
    Image part(std::max(p.w, 1), std::max(p.h, 1));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) part.at(x, y) = img.at(p.x + x, p.y + y);
    if (!savePng(part, frameFile(sheet, f, dir))) return false;
  }
  return true;
}

}  // namespace kavra::assetgen
