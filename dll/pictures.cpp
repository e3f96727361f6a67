/*
 * Names a numbered picture, works out its download address and starts the download. The base
 * address comes from the stored URL_BK, or from the built-in online setting when that is absent,
 * and is joined to the name with no separator added.
 */
#include "dll/pictures.h"

#include "dll/online_config.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace kavra::dll {

std::string imya_kartinki(int nomer) {
  return "p" + std::to_string(nomer) + ".png";
}

std::optional<std::string> adres_kartinki(int nomer) {
  if (auto base = engine::pref_get("URL_BK")) return *base + imya_kartinki(nomer);
  engine::llog("НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!");
  auto built_in = online_value(setting::picture_base_address);
  if (!built_in) return std::nullopt;
  return *built_in + imya_kartinki(nomer);
}

engine::NetHandle skachat_kartinku(int nomer, std::function<void(bool stored)> on_done) {
  auto address = adres_kartinki(nomer);
  // Without an address no request starts, and on_done is not called; the caller gets only a
  // default handle.
  if (!address) return {};
  engine::NetRequest request;
  request.url = std::move(*address);
  request.download_name = imya_kartinki(nomer);
  request.max_bytes = engine::kNetPictureMaxBytes;
  return engine::net_request(std::move(request),
                             [on_done = std::move(on_done)](const engine::NetResponse& r) {
                               if (on_done) on_done(!r.is_error);
                             });
}

}  // namespace kavra::dll
