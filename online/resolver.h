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
  std::string text;  // the answer encoded again as JSON text (the compression key reads it)
};

// A transport error, text that is not JSON, JSON whose text names neither "Answer" nor
// "data", an `Answer` that is not a non-empty list, or a first element without a text
// `data`: nothing.
std::optional<ResolverAnswer> prinyat_otvet_resolvera(const engine::NetResponse& response);

// The caller rules on top of acceptance.
// Latest version: the value reads as a whole number (its decimal text), else nothing.
std::optional<std::string> data_kak_nomer_versii(const std::string& data);
// Developer's message (longer than 10) and moderation settings (longer than 15).
inline bool data_dlinnee(const std::string& data, std::size_t characters) {
  return data.size() > characters;
}
// Every `data` of the answer, read from its JSON text: for each occurrence of the word
// data, the characters from the fourth after it up to the next double quote.
std::vector<std::string> vse_data(const std::string& text);

}  // namespace kavra::dll
