/*
 * Fetches remote settings, a geographic lookup and the developer's message, and posts reports. The
 * three resolver fetches share zapros_nastroiki, which reads the address from a setting and passes
 * on an accepted answer; each callback then writes one preference. The geographic fetch cuts three
 * values out of the raw body. send_mail reads those preferences back for the device description,
 * so a report sent before the lookup has answered carries whatever was stored before, or blanks.
 */
#include "online/remote.h"

#include <array>

#include "dll/lang.h"
#include "engine/codec.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "engine/widgets/widgets.h"
#include "online/cipher.h"
#include "online/online_config.h"
#include "online/resolver.h"
#include "online/system_properties.h"

namespace kavra::dll {

using engine::llog;

namespace {

// A GET to the resolver address of `setting_name`; `use` gets an accepted answer.
engine::NetHandle zapros_nastroiki(const char* setting_name,
                                   std::function<void(const ResolverAnswer&)> use) {
  auto address = online_value(setting_name);
  if (!address) return {};
  engine::NetRequest request;
  request.url = std::move(*address);
  return engine::net_request(std::move(request),
                             [use = std::move(use)](const engine::NetResponse& response) {
                               if (auto answer = prinyat_otvet_resolvera(response)) use(*answer);
                             });
}

std::string_view after_marker(std::string_view answer, const std::string& marker,
                              std::size_t bytes) {
  // find would match an empty marker at 0, and the value would be cut from the start of the
  // answer.
  if (marker.empty()) return {};
  auto at = answer.find(marker);
  if (at == std::string_view::npos) return {};
  return answer.substr(at + marker.size(), bytes);
}

// The quote must lie inside the window the caller cut: with the city's 35 bytes, a name of 34
// still fits and one of 35 gives empty text.
std::string cut_before_quote(std::string_view field) {
  auto quote = field.find('"');
  return quote == std::string_view::npos ? std::string()
                                         : engine::whole_utf8(field.substr(0, quote));
}

// dump_json wraps the text in quotes; dropping the first and last character leaves the escaped
// inside, so a"b becomes a\"b.
std::string json_string_content(const std::string& text) {
  std::string quoted = engine::dump_json(engine::Json(text));
  return quoted.substr(1, quoted.size() - 2);
}

// The language number indexes both arrays in the order English, Russian, Chinese, so it must stay
// within 0 to 2.
struct AlertText {
  std::array<const char*, 3> title, message;
};
constexpr AlertText kNotSent{
    {"Error", "Ошибка", "错误"},
    {"Your message could not be sent for some reason.",
     "По какой-то причине отправить ваше сообщение не удалось.", "由于某种原因无法发送您的消息。"}};
constexpr AlertText kSent{
    {"Information", "Информация", "信息"},
    {"Your message has been sent", "Ваше сообщение отправлено", "您的留言已发送"}};

void alert(const AlertText& text, int lang) {
  engine::show_alert(text.title[lang], text.message[lang], {"OK"}, [](int) {});
}

// Separators are written even when a value is absent, so the fields keep their places: without
// GOR, GOS and ISP that stretch reads ", , , ".
std::string description_of_device() {
  std::string out;
  for (const char* name : setting::property_description) {
    auto property = online_value_quiet(name);
    out += " " + (property ? system_property(*property).value_or("") : std::string());
  }
  auto pref = [](const char* key) { return engine::pref_get(key).value_or(""); };
  out += ", " + pref("GOR") + ", " + pref("GOS") + ", " + pref("ISP");
  auto version_name = online_value_quiet(setting::property_version_code);
  auto version = version_name ? system_property(*version_name) : std::nullopt;
  // Digits alone give ", v_12"; an absent, empty or mixed value such as "1.2" gives ", _".
  bool numeric =
      version && !version->empty() && version->find_first_not_of("0123456789") == std::string::npos;
  out += numeric ? ", v_" + *version : std::string(", _");
  return out;
}

}  // namespace

engine::NetHandle polu4it_URL_bazy_kartinok() {
  return zapros_nastroiki(setting::url_bk_address, [](const ResolverAnswer& answer) {
    engine::pref_set("URL_BK", answer.data);
  });
}

engine::NetHandle polu4it_koli4estko_kartinok_is_dns() {
  return zapros_nastroiki(setting::url_kka_address, [](const ResolverAnswer& answer) {
    engine::pref_set("URL_KKA", answer.data);
  });
}

engine::NetHandle polu4it_nomer_poslednei_dostupnoi_versii_igry() {
  return zapros_nastroiki(setting::pdv_address, [](const ResolverAnswer& answer) {
    // The number is stored in plain decimal form, so "012" is kept as "12"; other text leaves PDV
    // alone.
    auto number = data_kak_nomer_versii(answer.data);
    if (!number) return;
    engine::pref_set("PDV", *number);
    llog("№ последней доступной версии: ", *number);
  });
}

Mestopolozhenie razobrat_geo_otvet(std::string_view answer, const GeoMarkers& markers) {
  Mestopolozhenie out;
  out.gorod = cut_before_quote(after_marker(answer, markers.gorod, 35));
  out.strana = engine::whole_utf8(after_marker(answer, markers.strana, 2));
  out.provaider = cut_before_quote(after_marker(answer, markers.provaider, 55));
  return out;
}

engine::NetHandle polu4it_gorod_i_stranu() {
  auto address = online_value(setting::geo_address);
  if (!address) return {};
  // A missing marker setting becomes an empty marker, which blanks its own value and leaves the
  // other two working.
  GeoMarkers markers{online_value(setting::geo_city_marker).value_or(""),
                     online_value(setting::geo_country_marker).value_or(""),
                     online_value(setting::geo_provider_marker).value_or("")};
  engine::NetRequest request;
  request.url = std::move(*address);
  return engine::net_request(std::move(request), [markers](const engine::NetResponse& response) {
    // An error keeps the three old values; an answer without the markers overwrites them with
    // empty text.
    if (response.is_error) return;
    Mestopolozhenie place = razobrat_geo_otvet(response.body, markers);
    engine::pref_set("GOR", place.gorod);
    engine::pref_set("GOS", place.strana);
    engine::pref_set("ISP", place.provaider);
  });
}

std::string klyu4_ustroystva() {
  return engine::device_id() + "-" + engine::pref_get("rnd_id_sost").value_or("");
}

engine::NetHandle polu4it_soob6eniye_razrabot4ika(
    const std::string& device_key, std::function<void(std::optional<std::string>)> done) {
  auto prefix = online_value(setting::message_prefix);
  auto suffix = online_value(setting::message_suffix);
  if (!prefix || !suffix) return {};
  engine::NetRequest request;
  request.url = *prefix + device_key + *suffix;
  return engine::net_request(std::move(request),
                             [done = std::move(done)](const engine::NetResponse& response) {
                               // The message stays absent for a refused answer and for data of 10
                               // bytes or fewer; done hears both the same way.
                               std::optional<std::string> message;
                               auto answer = prinyat_otvet_resolvera(response);
                               if (answer && data_dlinnee(answer->data, 10))
                                 message = d(answer->data);
                               if (done) done(message);
                             });
}

// The opening, middle and Base64 parts go in unescaped: the first two are pieces of the JSON
// document itself, and the Base64 alphabet has no character that needs escaping in JSON.
std::string telo_pisma(const MailParts& p) {
  return p.opening + json_string_content(p.subject) + " " + json_string_content(p.device_key) +
         p.middle + p.base64_text + json_string_content(p.description) + "\"}]}";
}

engine::NetHandle send_mail(std::optional<std::string> text, bool notify,
                            std::optional<std::string> subject, std::function<void(bool)> done) {
  // The language is fixed here and captured, so the alert after the answer uses it even if the
  // preference changes meanwhile.
  int lang = get_ui_lang(engine::pref_get("UI_LANG"), engine::system_language());
  auto address = online_value(setting::mail_address);
  auto method = online_value(setting::mail_method);
  auto header_name = online_value(setting::mail_header_name);
  auto header_value = online_value(setting::mail_header_value);
  auto opening = online_value(setting::mail_body_opening);
  auto middle = online_value(setting::mail_body_middle);
  // All six settings are needed before anything is built. On this path done runs before send_mail
  // returns, so the caller has no handle yet.
  if (!address || !method || !header_name || !header_value || !opening || !middle) {
    if (notify) alert(kNotSent, lang);
    if (done) done(false);
    return {};
  }
  auto id_name = online_value_quiet(setting::property_device_id);
  auto device = id_name ? system_property(*id_name) : std::nullopt;
  MailParts parts;
  parts.opening = *opening;
  parts.middle = *middle;
  parts.subject = subject && !subject->empty() ? *subject : kDefaultMailSubject;
  // Same form as klyu4_ustroystva(), but the identifier is read through a property whose name is a
  // setting, with a fixed text when it is absent.
  parts.device_key =
      device.value_or("no_dev_id") + "-" + engine::pref_get("rnd_id_sost").value_or("");
  // Absent text becomes "_", while text that is present but empty stays empty.
  parts.base64_text = engine::base64_encode(text.value_or("_"));
  parts.description = description_of_device();
  engine::NetRequest request;
  request.method = *method;
  request.url = *address;
  request.headers = {{"Content-Type", "application/json"}, {*header_name, *header_value}};
  request.body = telo_pisma(parts);
  return engine::net_request(std::move(request),
                             [notify, lang, done = std::move(done)](const engine::NetResponse& r) {
                               if (notify) alert(r.is_error ? kNotSent : kSent, lang);
                               if (done) done(!r.is_error);
                             });
}

}  // namespace kavra::dll
