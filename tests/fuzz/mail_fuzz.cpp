// Any subject, device key and device description (the provider comes from the network):
// the report stays one JSON document of the mail service's form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/codec.h"
#include "online/remote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  auto first = input.find('\n');
  auto second = first == std::string::npos ? std::string::npos : input.find('\n', first + 1);
  kavra::dll::MailParts parts;
  parts.opening = "{\"reports\":[{\"subject\":\"";
  parts.middle = "\",\"text\":\"";
  parts.subject = input.substr(0, first);
  parts.device_key = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  parts.description = second == std::string::npos ? "" : input.substr(second + 1);
  parts.base64_text = kavra::engine::base64_encode(input);
  auto json = kavra::engine::parse_json(kavra::dll::telo_pisma(parts));
  if (!json || !json->is_object() || !(*json)["reports"].is_array() ||
      (*json)["reports"].size() != 1 || !(*json)["reports"][0]["text"].is_string())
    std::abort();
  std::string text = (*json)["reports"][0]["text"];
  if (text.rfind(parts.base64_text, 0) != 0) std::abort();
  return 0;
}
