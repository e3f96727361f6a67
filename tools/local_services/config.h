// The game's online configuration for the local services: every address points at the
// server, every value is enciphered under a fresh key, and the data folder gets sample
// answers for every endpoint (kept when already there, so a developer's edits stay).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/codec.h"
#include "online/cipher.h"

namespace kavra::tools {

struct LocalSetup {
  std::string base_url;  // "http://127.0.0.1:<port>"
  dll::KeyPieces key;
  std::string mail_header = "X-Kavra-Mail-Key";
  std::string mail_key;
};

// A fresh key and mail key from the system's random source.
LocalSetup new_local_setup(std::string base_url);

// The configuration file's content; nothing when enciphering fails.
std::optional<engine::Json> local_online_config(const LocalSetup& setup);

// The resolver's answer form around one value.
std::string resolver_answer(const std::string& data);

// Sample answers, pictures p1.png .. p<count>.png and a developer's message.
void write_sample_data(const std::filesystem::path& dir, const LocalSetup& setup, int pictures = 8);

// The moderation and compression settings: the addresses and headers enciphered into the
// configuration's values, and the resolver records of the five moderation lookups.
bool add_moderation_values(engine::Json& values, const LocalSetup& setup);
void write_moderation_sample_data(const std::filesystem::path& dir, const LocalSetup& setup);

// A small PNG picture of one colour disc on a darker ground (the sample opponents).
std::string sample_png(unsigned char r, unsigned char g, unsigned char b, int size = 128);

}  // namespace kavra::tools
