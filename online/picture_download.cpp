#include "online/picture_download.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "online/online_config.h"

namespace kavra::dll {

std::optional<std::string> adres_kartinki(int nomer) {
  if (auto base = engine::pref_get("URL_BK")) return *base + picture_file_name(nomer);
  engine::llog("НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!");
  auto built_in = online_value(setting::picture_base_address);
  if (!built_in) return std::nullopt;
  return *built_in + picture_file_name(nomer);
}

engine::NetHandle skachat_kartinku(int nomer, std::function<void(bool stored)> on_done) {
  auto address = adres_kartinki(nomer);
  if (!address) return {};
  engine::NetRequest request;
  request.url = std::move(*address);
  request.download_name = picture_file_name(nomer);
  request.max_bytes = engine::kNetPictureMaxBytes;
  return engine::net_request(std::move(request),
                             [on_done = std::move(on_done)](const engine::NetResponse& r) {
                               if (on_done) on_done(!r.is_error);
                             });
}

}  // namespace kavra::dll
