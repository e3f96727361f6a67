// The local services' part for avatar moderation and compression: the settings the game
// reads, and the resolver records its five moderation lookups ask for.
#include <array>
#include <fstream>

#include "online/online_config.h"
#include "tools/local_services/config.h"

namespace kavra::tools {

namespace fs = std::filesystem;
namespace st = dll::setting;

namespace {

std::string host_of(const std::string& base_url) {
  auto scheme = base_url.find("://");
  return scheme == std::string::npos ? base_url : base_url.substr(scheme + 3);
}

}  // namespace

bool add_moderation_values(engine::Json& values, const LocalSetup& s) {
  const std::string resolve = s.base_url + "/resolve?type=TXT&name=";
  const std::array<std::pair<const char*, std::string>, 12> plain{{
      {st::moderation_key_address, resolve + "moderation-key"},
      {st::moderation_host_address, resolve + "moderation-host"},
      {st::moderation_text_address, resolve + "moderation-text"},
      {st::moderation_adult_address, resolve + "moderation-adult"},
      {st::compression_key_address, resolve + "compression-key"},
      {st::moderation_key_header, "X-Kavra-Moderation-Key"},
      {st::compression_address, s.base_url + "/moderation/compress"},
      {st::compression_fixed_header_name, "X-Kavra-Client"},
      {st::compression_fixed_header_value, "kavra-local"},
      {st::compression_auth_header, "Authorization"},
      {st::compression_auth_prefix, "Basic "},
      {st::compression_auth_user, "api:"},
  }};
  for (const auto& [name, value] : plain) {
    auto enciphered = dll::encipher(value, s.key);
    if (!enciphered) return false;
    values[name] = *enciphered;
  }
  return true;
}

// The four moderation values arrive enciphered under this run's key, so they are written
// afresh every time; the compression keys are plain, several to choose from.
void write_moderation_sample_data(const fs::path& dir, const LocalSetup& s) {
  std::error_code ec;
  fs::create_directories(dir / "resolver", ec);
  const std::array<std::pair<const char*, std::string>, 4> records{{
      {"moderation-key", "local-moderation-key-" + s.mail_key.substr(0, 8)},
      {"moderation-host", host_of(s.base_url)},
      {"moderation-text", s.base_url + "/moderation/text"},
      {"moderation-adult", s.base_url + "/moderation/adult"},
  }};
  for (const auto& [record, value] : records) {
    if (auto enciphered = dll::encipher(value, s.key))
      std::ofstream(dir / "resolver" / (std::string(record) + ".json"), std::ios::binary)
          << resolver_answer(*enciphered);
  }
  engine::Json keys = {{"Status", 0},
                       {"Answer",
                        {{{"name", "kavra."}, {"type", 16}, {"data", "local-compression-key-1"}},
                         {{"name", "kavra."}, {"type", 16}, {"data", "local-compression-key-2"}}}}};
  std::ofstream(dir / "resolver" / "compression-key.json", std::ios::binary)
      << engine::dump_json(keys);
}

}  // namespace kavra::tools
