#include "online/resolver.h"

#include <charconv>

#include "engine/codec.h"
#include "engine/log.h"

namespace kavra::dll {

std::optional<ResolverAnswer> prinyat_otvet_resolvera(const engine::NetResponse& response,
                                                      std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<ResolverAnswer> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (response.is_error) return std::nullopt;
  auto json = engine::parse_json(response.body);
  if (!json) return refuse("не JSON или вложенность глубже допустимой");
  if (!json->is_object()) return refuse("не объект");
  auto answer = json->find("Answer");
  if (answer == json->end() || !answer->is_array() || answer->empty())
    return refuse("нет списка Answer");
  ResolverAnswer out;
  for (const auto& element : *answer) {
    auto data = element.is_object() ? element.find("data") : element.end();
    bool text = data != element.end() && data->is_string();
    if (out.all_data.empty() && !text) return refuse("у первого ответа нет текста data");
    if (text) out.all_data.push_back(data->get<std::string>());
  }
  out.data = out.all_data.front();
  return out;
}

std::optional<ResolverAnswer> accepted_or_logged(const engine::NetResponse& response) {
  std::string why;
  auto answer = prinyat_otvet_resolvera(response, &why);
  if (!answer && !why.empty()) engine::llog("Ответ резолвера не принят: ", why);
  return answer;
}

std::optional<std::string> data_kak_nomer_versii(const std::string& data) {
  // from_chars alone would take a minus sign.
  if (data.empty() || data.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  long long number = 0;
  const char* end = data.data() + data.size();
  auto [ptr, ec] = std::from_chars(data.data(), end, number);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return std::to_string(number);
}

}  // namespace kavra::dll
