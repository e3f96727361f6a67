/*
 * Keeps one process-wide configuration of a key and enciphered values, and deciphers a value each
 * time it is asked for. The first lookup opens the default file unless a configuration was opened
 * or cleared before. Loading starts from an empty state and stores the key and values only after
 * the checks pass, so a rejected file leaves nothing half-filled.
 */
#include "online/online_config.h"

#include <cstdlib>
#include <map>
#include <set>

#include "engine/codec.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace kavra::dll {

namespace fs = std::filesystem;
using engine::llog;

namespace {

struct Config {
  bool opened = false;
  KeyPieces key;
  std::map<std::string, std::string, std::less<>> values;  // name -> enciphered text
  std::set<std::string, std::less<>> logged;
};

Config& config() {
  static Config c;
  return c;
}

void ensure_open() {
  if (!config().opened) online_config_open_default();
}

}  // namespace

void online_config_clear() {
  config() = Config{};
  // Counts as opened, so the next lookup keeps the empty state, also after a failed load, rather
  // than opening the default file again.
  config().opened = true;
}

void online_config_open(const fs::path& path) {
  online_config_clear();
  engine::FileRead file = engine::read_bounded_file(path, engine::kMaxConfigBytes);
  if (!file.bytes) {
    if (file.absent())
      llog("Онлайн-настройки: нет файла ", path.filename().string());
    else
      llog("Онлайн-настройки: файл ", path.filename().string(), " не принят: ", file.why);
    return;
  }
  auto json = engine::parse_json(*file.bytes);
  if (!json || !json->is_object()) {
    llog("Онлайн-настройки: файл повреждён");
    return;
  }
  auto key = json->find("key");
  KeyPieces pieces;
  if (key != json->end() && key->is_array() && key->size() == 2 && (*key)[0].is_string() &&
      (*key)[1].is_string()) {
    pieces = KeyPieces{(*key)[0].get<std::string>(), (*key)[1].get<std::string>()};
  }
  auto values = json->find("values");
  bool has_values = values != json->end() && values->is_object() && !values->empty();
  // Tested before the key, so a configuration without values is not reported as having an
  // incomplete key.
  if (!has_values) return;  // the shipped, empty configuration
  if (!pieces.complete()) {
    llog("Онлайн-настройки: ключ неполный, значения не используются");
    return;
  }
  config().key = pieces;
  // A value that is not a string is dropped and later reads as absent.
  for (auto it = values->begin(); it != values->end(); ++it)
    if (it.value().is_string()) config().values[it.key()] = it.value().get<std::string>();
}

void online_config_open_default() {
  // An empty variable counts as unset; a named file that fails to load does not fall back to the
  // resource directory.
  if (const char* named = std::getenv(kOnlineConfigVariable); named && *named) {
    online_config_open(named);
    return;
  }
  fs::path dir = engine::runtime_options().resource_dir;
  std::error_code ec;
  if (dir.empty() || !fs::exists(dir / kOnlineConfigFile, ec)) {
    online_config_clear();
    return;
  }
  online_config_open(dir / kOnlineConfigFile);
}

const KeyPieces& online_key() {
  ensure_open();
  return config().key;
}

std::optional<std::string> online_value_quiet(std::string_view name) {
  ensure_open();
  auto it = config().values.find(name);
  if (it == config().values.end()) return std::nullopt;
  return decipher(it->second, config().key);
}

std::optional<std::string> online_value(std::string_view name) {
  ensure_open();
  auto it = config().values.find(name);
  std::optional<std::string> value;
  if (it != config().values.end()) value = decipher(it->second, config().key);
  // The insert runs only after a failure and succeeds once per name, so repeated lookups log one
  // line until the configuration is cleared or opened anew.
  if (!value && config().logged.insert(std::string(name)).second) {
    if (it == config().values.end())
      llog("Нет настройки ", name);
    else
      llog("Не расшифровали настройку ", name);
  }
  return value;
}

}  // namespace kavra::dll
