// The opponents' pictures "p" + n + ".png". A picture downloaded into the data directory
// is shown when it is there, else the portrait of the same number that ships with the game,
// so every seat has a picture (and a turn light) offline. Which file exists is looked up
// once per number and kept for the table visit: every hand redraws every seat, and during a
// visit the files change only by the visit's own downloads, which say so.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kavra::dll {

// Pictures the store holds when it does not say; the game ships a portrait for each.
inline constexpr int kPictureCount = 131;

std::string picture_file_name(int n);  // "p" + n + ".png"

class OpponentPictures {
 public:
  using FileExists = std::function<bool(const std::filesystem::path&)>;

  OpponentPictures();  // looks at the disk
  explicit OpponentPictures(FileExists exists);

  // What to show for picture n: the downloaded file, else the shipped portrait; nothing
  // when neither exists.
  std::optional<std::filesystem::path> file(int n);
  // Whether picture n is in the data directory (a download of it would be wasted).
  bool downloaded(int n);
  // A download of picture n has just been stored in the data directory.
  void mark_downloaded(int n);

 private:
  struct Known {
    bool downloaded = false;
    bool portrait = false;
  };
  const Known& known(int n);

  FileExists exists_;
  std::map<int, Known> known_;
};

}  // namespace kavra::dll
