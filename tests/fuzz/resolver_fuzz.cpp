// Any bytes as a resolver's answer: acceptance never crashes, however deep the nesting
// (tools/fuzz.sh seeds answers nested 100,000 deep and lets inputs grow that long), and
// what it accepts is the first element's text data, with every data after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/codec.h"
#include "online/resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kavra::engine::NetResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  response.status = 200;
  std::string why;
  auto accepted = kavra::dll::prinyat_otvet_resolvera(response, &why);
  if (accepted) {
    if (accepted->all_data.empty() || accepted->all_data.front() != accepted->data) std::abort();
    if (auto version = kavra::dll::data_kak_nomer_versii(accepted->data);
        version &&
        (version->empty() || version->find_first_not_of("0123456789") != std::string::npos))
      std::abort();
  } else if (why.empty()) {
    std::abort();  // an answer that came is refused with a reason
  }
  // What is parsed is shallow enough for every recursive walk: encoding it must not overflow.
  if (auto json = kavra::engine::parse_json(response.body)) (void)kavra::engine::dump_json(*json);
  return 0;
}
