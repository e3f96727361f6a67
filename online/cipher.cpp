#include "online/cipher.h"

#include "engine/codec.h"
#include "online/online_config.h"

namespace kavra::dll {

namespace {
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kBlockBytes = 16;

// CBC checks nothing but the padding, and a value under another key ends in a valid one
// about once in 256: it then opens to random bytes. Every value is text (an address, a
// protocol part, a message), and random bytes almost never are: about one block in a
// million is whole UTF-8 with no control character but a tab or a line break.
bool reads_as_text(std::string_view s) {
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
  return engine::whole_utf8(s).size() == s.size();
}
}  // namespace

std::optional<std::string> cipher_key(const KeyPieces& pieces) {
  if (!pieces.complete()) return std::nullopt;
  std::string material = engine::sha256_hex(pieces.one + pieces.two);
  auto key = engine::hex_decode(engine::sha256_hex(material));
  if (!key || key->size() != 32) return std::nullopt;
  return key;
}

std::optional<std::string> decipher(std::string_view base64, const KeyPieces& pieces) {
  auto key = cipher_key(pieces);
  auto bytes = engine::base64_decode(base64);
  if (!key || !bytes || bytes->size() < kIvBytes + kBlockBytes) return std::nullopt;
  std::string_view all(*bytes);
  auto plain = engine::aes256cbc_decrypt(all.substr(kIvBytes), *key, all.substr(0, kIvBytes));
  if (!plain || !reads_as_text(*plain)) return std::nullopt;
  return plain;
}

std::optional<std::string> encipher(std::string_view plain, const KeyPieces& pieces) {
  auto key = cipher_key(pieces);
  std::string iv = engine::random_bytes(kIvBytes);
  if (!key || iv.size() != kIvBytes) return std::nullopt;
  auto cipher = engine::aes256cbc_encrypt(plain, *key, iv);
  if (!cipher) return std::nullopt;
  return engine::base64_encode(iv + *cipher);
}

std::optional<std::string> d(std::string_view base64) {
  return decipher(base64, online_key());
}

}  // namespace kavra::dll
