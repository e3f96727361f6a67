/*
 * Measures the downloaded pictures against a fixed budget and starts single downloads. One pass
 * over the data directory adds up file sizes and collects picture numbers. The resulting room goes
 * back in through skachat_kartinku, which does not look at the disk again.
 */
#include "online/picture_download.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "online/online_config.h"

namespace kavra::dll {

namespace {

// More than 5 characters leaves room for a digit; in "p12.png" the first non-digit is at 3, which
// is 7 - 4.
bool is_store_file(const std::string& name) {
  return name.size() > 5 && name.front() == 'p' && name.ends_with(".png") &&
         name.find_first_not_of("0123456789", 1) == name.size() - 4;
}

}  // namespace

std::uintmax_t picture_store_room() {
  std::vector<int> stored;
  return picture_store_room(stored);
}

std::uintmax_t picture_store_room(std::vector<int>& stored) {
  stored.clear();
  if (engine::data_dir().empty()) return 0;
  std::uintmax_t used = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(engine::data_dir(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code size_ec;
    std::string name = it->path().filename().string();
    if (!is_store_file(name) || !it->is_regular_file(size_ec)) continue;
    int n = 0;
    // A number too large for int stays out of the list, but its file still counts as used.
    if (std::from_chars(name.data() + 1, name.data() + name.size() - 4, n).ec == std::errc())
      stored.push_back(n);
    auto size = it->file_size(size_ec);
    if (!size_ec) used += size;
  }
  std::sort(stored.begin(), stored.end());
  // The min keeps the unsigned subtraction from wrapping: 70 MiB stored gives 0.
  return kPictureStoreBudget - std::min(used, kPictureStoreBudget);
}

std::optional<std::string> adres_kartinki(int nomer) {
  if (auto base = engine::pref_get("URL_BK")) return *base + picture_file_name(nomer);
  engine::llog("НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!");
  auto built_in = online_value(setting::picture_base_address);
  if (!built_in) return std::nullopt;
  return *built_in + picture_file_name(nomer);
}

engine::NetHandle skachat_kartinku(int nomer, std::uintmax_t room,
                                   std::function<void(bool stored)> on_done) {
  // At 63 MiB stored the room is 1 MiB, below the 2 MiB limit: no request, and on_done is not
  // called.
  if (room < kSeatPictureMaxBytes) return {};
  auto address = adres_kartinki(nomer);
  if (!address) return {};
  engine::NetRequest request;
  request.url = std::move(*address);
  request.download_name = picture_file_name(nomer);
  request.picture = kSeatPictureBounds;
  request.max_bytes = kSeatPictureMaxBytes;
  return engine::net_request(std::move(request),
                             [on_done = std::move(on_done)](const engine::NetResponse& r) {
                               if (on_done) on_done(!r.is_error);
                             });
}

}  // namespace kavra::dll
