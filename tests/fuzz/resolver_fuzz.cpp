// Any bytes as a resolver's answer: acceptance never crashes, and what it accepts is the
// first element's text data of an answer that names both words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kavra::engine::NetResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  response.status = 200;
  auto accepted = kavra::dll::prinyat_otvet_resolvera(response);
  if (accepted) {
    if (accepted->text.find("Answer") == std::string::npos ||
        accepted->text.find("data") == std::string::npos)
      std::abort();
    if (auto version = kavra::dll::data_kak_nomer_versii(accepted->data);
        version && version->empty())
      std::abort();
    (void)kavra::dll::vse_data(accepted->text);
  }
  (void)kavra::dll::vse_data(response.body);
  return 0;
}
