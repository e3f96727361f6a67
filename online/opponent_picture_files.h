// The opponents' pictures "p" + n + ".png". A picture downloaded into the data directory
// is shown when it is there, else the portrait of the same number that ships with the game,
// so every seat has a picture (and a turn light) offline. Which file exists is looked up
// once per number and kept for the table visit, since every hand redraws every seat: the
// visit's own downloads say when they land, and a picture that the start-up's download of
// all pictures brings meanwhile shows from the next visit on. The shipped portraits do not
// change while the game runs: each is read once per run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kavra::dll {

// Pictures the store holds when it does not say; the game ships a portrait for each.
inline constexpr int kPictureCount = 131;
// Pictures numbered above this can never be drawn for a seat (the random source's bound),
// so a larger count from the network is cut to it.
inline constexpr int kMaxPictureNumber = 65535;

std::string picture_file_name(int n);  // "p" + n + ".png"

class OpponentPictures {
 public:
  using FileExists = std::function<bool(const std::filesystem::path&)>;

  OpponentPictures();  // looks at the disk: a file counts when its header reads as a picture
  explicit OpponentPictures(FileExists exists);

  // What to show for picture n: the downloaded file, else the shipped portrait; empty
  // when neither exists. Kept with what is known of n, since every hand asks again.
  const std::string& file(int n);
  // Whether picture n is in the data directory (a download of it would be wasted).
  bool downloaded(int n);
  // A download of picture n has just been stored in the data directory.
  void mark_downloaded(int n);
  // What the store's budget still allows (picture_store_room): looked at in the directory
  // once per visit, as the start-up's fill of the store looks once per run, since every
  // newcomer asks; the visit's own downloads are taken off as they are stored.
  std::uintmax_t store_room();

 private:
  struct Known {
    bool downloaded = false;
    std::string shown;
  };
  const Known& known(int n);

  FileExists exists_;           // a file in the data directory
  FileExists portrait_exists_;  // a shipped portrait
  std::map<int, Known> known_;
  std::optional<std::uintmax_t> room_;
};

}  // namespace kavra::dll
