// The moderation and compression services' answers: any bytes read without a crash, and
// what is read out lies within the answer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mnt/moderation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (auto part : {kavra::mnt::raspoznannyy_tekst(answer), kavra::mnt::rezultat_vzroslogo(answer),
                    kavra::mnt::adres_szhatogo(answer)})
    if (part && (part->size() > answer.size() || answer.find(*part) == std::string_view::npos))
      std::abort();
  return 0;
}
