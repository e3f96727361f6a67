// JSON through nlohmann, Base64 by hand (it is short, and OpenSSL's decoder is lenient in
// ways we do not want), digests and the cipher through OpenSSL's one-algorithm functions,
// deprecated since 3.0 but kept: the random source digests about sixty short texts a hand,
// and EVP's per-digest set-up (a context allocated, cleansed and freed each time) cost more
// than the digest itself; and EVP with its providers would be a third of the browser
// build, where these functions are a few kilobytes. Random bytes come from the system
// (getentropy: the kernel, or the browser's crypto.getRandomValues).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "engine/codec.h"

#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kavra::engine {

namespace {

// The deepest nesting of arrays and objects in the text, counted outside strings as a
// JSON reader tokenises them; it stops counting once past `limit`.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
  if (nesting_depth(text, kMaxJsonDepth) > kMaxJsonDepth) return std::nullopt;
  try {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  std::size_t padding = 0;
  for (char c : text) {
    if (is_space(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0 || sextet(c) < 0) return std::nullopt;  // data after "=", or a stray
    digits += c;
  }
  if (digits.size() % 4 == 1 || padding > 2) return std::nullopt;
  if (padding > 0 && (digits.size() + padding) % 4 != 0) return std::nullopt;

  std::string out;
  out.reserve(digits.size() / 4 * 3 + 2);
  unsigned acc = 0;
  int bits = 0;
  for (char c : digits) {
    acc = (acc << 6 | static_cast<unsigned>(sextet(c))) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  return out;
}

namespace {

std::string to_hex(const unsigned char* bytes, unsigned size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (unsigned i = 0; i < size; ++i) {
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return out;
}

}  // namespace

// A text that fits one block with its padding (the random source's, every draw) is padded
// here and compressed once: Update's copy and Final's padding and clearing cost as much as
// the compression itself.
std::optional<std::array<unsigned char, 32>> sha256(std::string_view bytes) {
  SHA256_CTX ctx;
  std::array<unsigned char, 32> digest;
  if (SHA256_Init(&ctx) != 1) return std::nullopt;
  constexpr std::size_t kShaBlock = SHA256_CBLOCK;
  constexpr std::size_t kLengthBytes = 8;
  if (bytes.size() < kShaBlock - kLengthBytes) {
    std::array<unsigned char, kShaBlock> block{};
    if (!bytes.empty()) std::memcpy(block.data(), bytes.data(), bytes.size());
    block[bytes.size()] = 0x80;
    // The length in bits, big-endian in the last bytes: below 448, two bytes hold it.
    std::uint32_t bits = static_cast<std::uint32_t>(bytes.size()) * 8;
    block[kShaBlock - 2] = static_cast<unsigned char>(bits >> 8);
    block[kShaBlock - 1] = static_cast<unsigned char>(bits);
    SHA256_Transform(&ctx, block.data());
    for (std::size_t i = 0; i < 8; ++i) {
      std::uint32_t word = ctx.h[i];
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
      std::memcpy(digest.data() + 4 * i, &word, 4);
    }
    return digest;
  }
  if (SHA256_Update(&ctx, bytes.data(), bytes.size()) != 1 ||
      SHA256_Final(digest.data(), &ctx) != 1) {
    return std::nullopt;
  }
  return digest;
}

std::string sha256_hex(std::string_view bytes) {
  auto digest = sha256(bytes);
  return digest ? to_hex(digest->data(), 32) : std::string{};
}

std::string md5_hex(std::string_view bytes) {
  std::array<unsigned char, MD5_DIGEST_LENGTH> digest{};
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return to_hex(digest.data(), MD5_DIGEST_LENGTH);
}

namespace {

constexpr std::size_t kBlock = AES_BLOCK_SIZE;

// CBC with PKCS#7 padding, as EVP's aes-256-cbc writes and reads it.
std::optional<std::string> aes256cbc(std::string_view input, std::string_view key32,
                                     std::string_view iv16, bool encrypt) {
  if (key32.size() != 32 || iv16.size() != kBlock) return std::nullopt;
  AES_KEY key;
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key32.data());
  if ((encrypt ? AES_set_encrypt_key(key_bytes, 256, &key)
               : AES_set_decrypt_key(key_bytes, 256, &key)) != 0)
    return std::nullopt;
  std::array<unsigned char, kBlock> iv{};
  std::copy(iv16.begin(), iv16.end(), iv.begin());
  std::string in(input);
  std::size_t pad_to = kBlock - input.size() % kBlock;
  if (encrypt) in.append(pad_to, static_cast<char>(pad_to));
  std::string out(in.size(), '\0');
  AES_cbc_encrypt(reinterpret_cast<const unsigned char*>(in.data()),
                  reinterpret_cast<unsigned char*>(out.data()), in.size(), &key, iv.data(),
                  encrypt ? AES_ENCRYPT : AES_DECRYPT);
  OPENSSL_cleanse(&key, sizeof key);
  if (encrypt) return out;
  auto pad = static_cast<unsigned char>(out.back());
  if (pad == 0 || pad > kBlock) return std::nullopt;
  for (std::size_t i = out.size() - pad; i < out.size(); ++i)
    if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
  out.resize(out.size() - pad);
  return out;
}

}  // namespace

std::optional<std::string> aes256cbc_decrypt(std::string_view ciphertext, std::string_view key32,
                                             std::string_view iv16) {
  if (ciphertext.empty() || ciphertext.size() % kBlock != 0) return std::nullopt;
  return aes256cbc(ciphertext, key32, iv16, false);
}

std::optional<std::string> aes256cbc_encrypt(std::string_view plaintext, std::string_view key32,
                                             std::string_view iv16) {
  return aes256cbc(plaintext, key32, iv16, true);
}

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  // getentropy gives at most 256 bytes a call.
  for (std::size_t at = 0; at < count; at += 256) {
    std::size_t n = std::min<std::size_t>(256, count - at);
    if (getentropy(out.data() + at, n) != 0) return {};
  }
  return out;
}

std::optional<std::string> hex_decode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]);
    int lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string whole_utf8(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = at(i);
    std::size_t len = c < 0x80                 ? 1
                      : c >= 0xC2 && c <= 0xDF ? 2
                      : c >= 0xE0 && c <= 0xEF ? 3
                      : c >= 0xF0 && c <= 0xF4 ? 4
                                               : 0;
    if (len == 0 || i + len > bytes.size()) break;
    unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    bool ok = len == 1 || (at(i + 1) >= lo && at(i + 1) <= hi);
    for (std::size_t k = 2; k < len; ++k) ok = ok && (at(i + k) & 0xC0) == 0x80;
    if (!ok) break;
    i += len;
  }
  return std::string(bytes.substr(0, i));
}

}  // namespace kavra::engine
