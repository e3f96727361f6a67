// The string-decryption routine `d` and its counterpart for the developer's tools. Every
// enciphered value is Base64 of a 16-byte IV followed by the AES-256-CBC ciphertext
// (PKCS#7). The key is built at run time from two pieces held in the configuration file:
// key material = SHA-256 hex text of the 16-byte piece joined with the 9-byte piece, and
// the cipher key = the 32 bytes of SHA-256 of that hex text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavra::dll {

inline constexpr std::size_t kKeyPieceOneBytes = 16;
inline constexpr std::size_t kKeyPieceTwoBytes = 9;

struct KeyPieces {
  std::string one;  // 16 bytes
  std::string two;  // 9 bytes
  bool complete() const {
    return one.size() == kKeyPieceOneBytes && two.size() == kKeyPieceTwoBytes;
  }
};

// The 32-byte cipher key; nothing when a piece has the wrong size.
std::optional<std::string> cipher_key(const KeyPieces& pieces);

// Nothing for text that is not Base64, too short to hold an IV and one block, that does
// not decrypt with a valid padding, or that decrypts to bytes that are no text (see
// cipher.cpp): a value under another key is never taken for an address or a message.
std::optional<std::string> decipher(std::string_view base64, const KeyPieces& pieces);
// A fresh random IV every time, so equal values do not show as equal texts.
std::optional<std::string> encipher(std::string_view plain, const KeyPieces& pieces);

// `d`: decrypts with the pieces of the configuration in force.
std::optional<std::string> d(std::string_view base64);

}  // namespace kavra::dll
