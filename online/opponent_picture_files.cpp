#include "online/opponent_picture_files.h"

#include <optional>

#include "engine/atlas.h"
#include "engine/system.h"

namespace kavra::dll {

namespace {

std::optional<std::filesystem::path> in_data_dir(int n) {
  if (engine::data_dir().empty()) return std::nullopt;  // nothing is stored on disk
  return engine::data_dir() / picture_file_name(n);
}

}  // namespace

// Appended rather than "p" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
// put before a temporary string.
std::string picture_file_name(int n) {
  std::string name = "p";
  name += std::to_string(n);
  name += ".png";
  return name;
}

OpponentPictures::OpponentPictures()
    : OpponentPictures([](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
      }) {}

OpponentPictures::OpponentPictures(FileExists exists) : exists_(std::move(exists)) {}

const OpponentPictures::Known& OpponentPictures::known(int n) {
  auto it = known_.find(n);
  if (it != known_.end()) return it->second;
  Known k;
  auto data = in_data_dir(n);
  k.downloaded = data && exists_(*data);
  if (k.downloaded) {
    k.shown = data->string();
  } else if (auto portrait = engine::resource_path(picture_file_name(n)); exists_(portrait)) {
    k.shown = portrait.string();
  }
  return known_.emplace(n, std::move(k)).first->second;
}

const std::string& OpponentPictures::file(int n) {
  return known(n).shown;
}

bool OpponentPictures::downloaded(int n) {
  return known(n).downloaded;
}

void OpponentPictures::mark_downloaded(int n) {
  auto data = in_data_dir(n);
  if (!data) return;
  Known& k = known_[n];
  k.downloaded = true;
  k.shown = data->string();
}

}  // namespace kavra::dll
