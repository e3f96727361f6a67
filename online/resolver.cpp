/*
 * Checks resolver answers and reads values out of them. prinyat_otvet_resolvera turns a response
 * into the first data value plus the whole answer as JSON text, which vse_data can scan for
 * further values. data_kak_nomer_versii works on a single value alone.
 */
#include "online/resolver.h"

#include <charconv>

#include "engine/codec.h"

namespace kavra::dll {

std::optional<ResolverAnswer> prinyat_otvet_resolvera(const engine::NetResponse& response) {
  if (response.is_error) return std::nullopt;
  auto json = engine::parse_json(response.body);
  if (!json) return std::nullopt;
  std::string text = engine::dump_json(*json);
  if (text.find("Answer") == std::string::npos || text.find("data") == std::string::npos)
    return std::nullopt;
  if (!json->is_object()) return std::nullopt;
  auto answer = json->find("Answer");
  if (answer == json->end() || !answer->is_array() || answer->empty()) return std::nullopt;
  const auto& first = (*answer)[0];
  if (!first.is_object()) return std::nullopt;
  auto data = first.find("data");
  if (data == first.end() || !data->is_string()) return std::nullopt;
  return ResolverAnswer{data->get<std::string>(), std::move(text)};
}

std::optional<std::string> data_kak_nomer_versii(const std::string& data) {
  long long number = 0;
  const char* end = data.data() + data.size();
  auto [ptr, ec] = std::from_chars(data.data(), end, number);
  // The whole text must be used up: "12a" stops at the a and gives nothing, while "007" gives "7".
  if (ec != std::errc() || ptr != end || data.empty()) return std::nullopt;
  return std::to_string(number);
}

std::vector<std::string> vse_data(const std::string& text) {
  std::vector<std::string> out;
  const std::string word = "data";
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // The 3 skips the quote, colon and quote after the word: in "data":"ab" the word is at 1,
    // reading starts at 8 and ends at 10.
    std::size_t from = at + word.size() + 3;
    if (from > text.size()) break;
    auto to = text.find('"', from);
    if (to == std::string::npos) break;
    out.push_back(text.substr(from, to - from));
  }
  return out;
}

}  // namespace kavra::dll
