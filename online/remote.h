// The app's small online layer: the start-up fetches of remote settings and of the
// geographic lookup into the preferences, the developer's message, and the reports to the
// developer (`send_mail`). Every address and protocol part is a setting (online_config.h);
// a fetch whose address is not set is skipped, which is logged once. Every request answers
// on the event thread; none is retried; a failure leaves the stored values as they were.
//
// For the shell: start-up calls the four fetches in the order geographic lookup, base
// address, count, version; the update prompt reads PDV; the message screen calls
// polu4it_soob6eniye_razrabot4ika; feedback, log and receipts go through send_mail.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net.h"

namespace kavra::dll {

// Each returns the request (empty when skipped), so that its owner can cancel it.
engine::NetHandle polu4it_URL_bazy_kartinok();                      // stores URL_BK
engine::NetHandle polu4it_koli4estko_kartinok_is_dns();             // stores URL_KKA
engine::NetHandle polu4it_nomer_poslednei_dostupnoi_versii_igry();  // stores PDV
engine::NetHandle polu4it_gorod_i_stranu();                         // stores GOR, GOS, ISP

// The geographic answer as plain text. Each value starts right after its marker: the city
// in the next 35 bytes and the provider in the next 55, each cut before the first double
// quote (no quote: empty); the country exactly the next 2 bytes. A missing marker gives an
// empty value. Lengths count bytes; a character cut in two at the end is dropped, so a
// stored value is always whole UTF-8 text.
struct GeoMarkers {
  std::string gorod, strana, provaider;
};
struct Mestopolozhenie {
  std::string gorod, strana, provaider;
};
Mestopolozhenie razobrat_geo_otvet(std::string_view answer, const GeoMarkers& markers);

// The device key of reports and of the developer's message: the device identifier, "-",
// and the stored rnd_id_sost.
std::string klyu4_ustroystva();

// The developer's message for a device key (klyu4_ustroystva()): the resolver's first
// `data`, when longer than 10 characters, decrypted by `d`. `done` runs once, on the event
// thread, with the text or with nothing on any failure (skipped: never). A screen passes
// its Scope's guard(done), so a closed screen hears nothing.
engine::NetHandle polu4it_soob6eniye_razrabot4ika(
    const std::string& device_key, std::function<void(std::optional<std::string>)> done);

// Reports -------------------------------------------------------------------------------

inline constexpr const char* kDefaultMailSubject = "Отзыв пользователя приложения Kavra";

// The request body, in order: opening part, subject, a blank, device key, middle part,
// the Base64 text, the device description, and `"}]}`. The subject, key and description
// are escaped for a JSON string, so no text of theirs (a provider name from the network)
// can change the document's shape.
struct MailParts {
  std::string opening, middle;
  std::string subject, device_key, base64_text, description;
};
std::string telo_pisma(const MailParts& parts);

// Posts a report: text absent → "_"; subject absent or empty → the default subject. With
// notify, an alert tells the user how it went: any answer counts as sent, only a transport
// failure (or a mail service that is not set up) as not sent.
// `done` (may be empty) hears whether it was sent, on the event thread.
engine::NetHandle send_mail(std::optional<std::string> text, bool notify = false,
                            std::optional<std::string> subject = std::nullopt,
                            std::function<void(bool sent)> done = {});

}  // namespace kavra::dll
