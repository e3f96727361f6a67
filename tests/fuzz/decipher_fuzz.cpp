// Any bytes as an enciphered remote value: decryption never crashes, and any text
// enciphered under the key comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kavra::dll::KeyPieces pieces{"0123456789abcdef", "kavra-key"};
  std::string input(reinterpret_cast<const char*>(data), size);
  (void)kavra::dll::decipher(input, pieces);
  auto enciphered = kavra::dll::encipher(input, pieces);
  if (!enciphered || kavra::dll::decipher(*enciphered, pieces) != input) std::abort();
  return 0;
}
