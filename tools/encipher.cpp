// Enciphers a value for the game's online configuration file with the key pieces that
// file holds, so that addresses, identifiers and keys never sit in the source.
//   kavra_encipher CONFIG            reads the value from standard input (for secrets)
//   kavra_encipher CONFIG VALUE
//   kavra_encipher --new-key         prints a fresh pair of key pieces for a new file
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/codec.h"
#include "online/cipher.h"

namespace {

std::string random_piece(std::size_t chars) {
  std::string out;
  for (unsigned char c : kavra::engine::random_bytes(chars)) out += "0123456789abcdef"[c % 16];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kavra;
  if (argc == 2 && std::string(argv[1]) == "--new-key") {
    engine::Json key = {random_piece(dll::kKeyPieceOneBytes), random_piece(dll::kKeyPieceTwoBytes)};
    std::cout << "\"key\": " << key.dump() << "\n";
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: kavra_encipher CONFIG [VALUE] | kavra_encipher --new-key\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  auto json = engine::parse_json(text.str());
  dll::KeyPieces pieces;
  if (json && json->is_object() && json->contains("key") && (*json)["key"].is_array() &&
      (*json)["key"].size() == 2 && (*json)["key"][0].is_string() && (*json)["key"][1].is_string())
    pieces = {(*json)["key"][0].get<std::string>(), (*json)["key"][1].get<std::string>()};
  if (!pieces.complete()) {
    std::cerr << "kavra_encipher: " << argv[1] << " holds no key of 16 + 9 bytes\n";
    return 1;
  }
  std::string value;
  if (argc == 3) {
    value = argv[2];
  } else {
    value.assign(std::istreambuf_iterator<char>(std::cin), {});
    if (!value.empty() && value.back() == '\n') value.pop_back();
  }
  auto enciphered = dll::encipher(value, pieces);
  if (!enciphered) {
    std::cerr << "kavra_encipher: enciphering failed\n";
    return 1;
  }
  std::cout << *enciphered << "\n";
  return 0;
}
