// Codecs the game needs from the platform: JSON, Base64, SHA-256 and MD5 digests as
// lowercase hex, and AES-256-CBC decryption of the enciphered strings. None of them
// throws: a malformed input gives no value.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

using Json = nlohmann::json;

// Nothing for text that is not one whole JSON value.
std::optional<Json> parse_json(std::string_view text);

// Compact text of a value; invalid UTF-8 inside strings is replaced, never thrown on.
std::string dump_json(const Json& value);

// Standard alphabet with "=" padding. Decoding skips ASCII white space (line breaks of
// wrapped output) and accepts a missing final padding; any other stray character, or a
// length that cannot come from encoding, gives nothing.
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

std::string sha256_hex(std::string_view bytes);
// The raw 32 bytes, for callers that read digits many times a second and need no text.
std::optional<std::array<unsigned char, 32>> sha256(std::string_view bytes);
std::string md5_hex(std::string_view bytes);

// PKCS#7 padded CBC. Nothing when the key is not 32 bytes, the IV not 16, the ciphertext
// not a whole number of blocks, or the padding does not check out.
std::optional<std::string> aes256cbc_decrypt(std::string_view ciphertext, std::string_view key32,
                                             std::string_view iv16);
// The same cipher the other way, for the developer's tools and the tests; nothing on a key
// or IV of the wrong size.
std::optional<std::string> aes256cbc_encrypt(std::string_view plaintext, std::string_view key32,
                                             std::string_view iv16);

// Bytes from the system's cryptographic random source; empty when it fails.
std::string random_bytes(std::size_t count);

// Lowercase hex text as bytes; nothing for an odd length or a character that is not hex.
std::optional<std::string> hex_decode(std::string_view hex);

// The longest start of `bytes` that is whole, well-formed UTF-8 text: a character cut at
// the end, or any malformed or overlong sequence, ends it.
std::string whole_utf8(std::string_view bytes);

}  // namespace kavra::engine
