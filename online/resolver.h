// What the app reads from the remote settings resolver, a DNS-over-HTTPS service that
// answers in JSON: {"Answer": [{"data": "..."}, ...]}. One acceptance rule for every
// caller; each caller adds its own rule on the accepted value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/net.h"

namespace kavra::dll {

struct ResolverAnswer {
  std::string data;  // `data` of the first element of `Answer`
  // The text `data` of every element of `Answer`, in order (the compression key picks one).
  std::vector<std::string> all_data;
};

// A failed request (a transport error or a status other than 2xx), text that is not JSON
// or nests too deep, an `Answer` that is not a non-empty list, or a first element without
// a text `data`: nothing. Everything is read from the parsed value, which is never encoded
// again: an answer that has `Answer` and `data` where they are read names both words.
// `why` (when given) gets the reason an answer that came was refused.
std::optional<ResolverAnswer> prinyat_otvet_resolvera(const engine::NetResponse& response,
                                                      std::string* why = nullptr);
// The same, for the callers: a refused answer is logged as "Ответ резолвера не принят: "
// and the reason (a failed request is logged by the network layer already).
std::optional<ResolverAnswer> accepted_or_logged(const engine::NetResponse& response);

// The caller rules on top of acceptance.
// Latest version: the value reads as a non-negative whole number, digits only (its decimal
// text), else nothing.
std::optional<std::string> data_kak_nomer_versii(const std::string& data);
// Developer's message (longer than 10) and moderation settings (longer than 15).
inline bool data_dlinnee(const std::string& data, std::size_t characters) {
  return data.size() > characters;
}

}  // namespace kavra::dll
