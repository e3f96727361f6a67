#include "online/opponent_picture_files.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/atlas.h"
#include "engine/image_file.h"
#include "engine/system.h"
#include "online/picture_download.h"

namespace kavra::dll {

namespace {

std::optional<std::filesystem::path> in_data_dir(int n) {
  if (engine::data_dir().empty()) return std::nullopt;  // nothing is stored on disk
  return engine::data_dir() / picture_file_name(n);
}

// A file whose header does not read as a picture (an error page that an older version
// stored) counts as none: the portrait shows, and the table fetches the picture again.
bool is_picture_file(const std::filesystem::path& p) {
  return engine::image_file_size(p).has_value();
}

// The portraits that ship with the game do not change while it runs, and every visit's
// newcomers ask for them again: each is looked at once.
bool is_shipped_picture(const std::filesystem::path& p) {
  static std::unordered_map<std::string, bool> seen;
  auto [it, added] = seen.try_emplace(p.string());
  if (added) it->second = is_picture_file(p);
  return it->second;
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
    : exists_(is_picture_file), portrait_exists_(is_shipped_picture) {}

OpponentPictures::OpponentPictures(FileExists exists)
    : exists_(exists), portrait_exists_(std::move(exists)) {}

const OpponentPictures::Known& OpponentPictures::known(int n) {
  auto it = known_.find(n);
  if (it != known_.end()) return it->second;
  Known k;
  auto data = in_data_dir(n);
  k.downloaded = data && exists_(*data);
  if (k.downloaded) {
    k.shown = data->string();
  } else if (auto portrait = engine::resource_path(picture_file_name(n));
             portrait_exists_(portrait)) {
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
  if (room_) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(*data, ec);
    if (!ec) *room_ -= std::min(*room_, size);
  }
}

std::uintmax_t OpponentPictures::store_room() {
  if (!room_) room_ = picture_store_room();
  return *room_;
}

}  // namespace kavra::dll
