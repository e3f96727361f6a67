// The preference file is small and written on every change (player one's balance after
// each coin flight), so each write replaces the whole file through a temp file and a
// rename: a crash leaves either the old or the new file, never half of one.
#include "engine/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/clock.h"
#include "engine/codec.h"
#include "engine/log.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "app";

struct Store {
  std::map<std::string, std::string, std::less<>> values;
  std::optional<fs::path> dir;
};

Store& store() {
  static Store s;
  return s;
}

fs::path file_path(const fs::path& dir) {
  return dir / kPrefsFileName;
}

fs::path temp_path(const fs::path& dir) {
  return dir / (std::string(kPrefsFileName) + ".tmp");
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// Values are text; a number written by hand into the file is taken as its decimal text,
// anything else under a key is dropped.
std::optional<std::map<std::string, std::string, std::less<>>> parse_store(std::string_view text) {
  std::optional<Json> json = parse_json(text);
  if (!json || !json->is_object()) return std::nullopt;
  auto app = json->find(kCategory);
  if (app == json->end()) return std::map<std::string, std::string, std::less<>>{};
  if (!app->is_object()) return std::nullopt;
  std::map<std::string, std::string, std::less<>> values;
  for (auto it = app->begin(); it != app->end(); ++it) {
    if (it->is_string()) {
      values.emplace(it.key(), it->get<std::string>());
    } else if (it->is_number()) {
      values.emplace(it.key(), dump_json(*it));
    } else {
      llog("Настройки: пропущено значение не текстом, ключ ", it.key());
    }
  }
  return values;
}

void set_aside(const fs::path& dir) {
  std::string base = std::string(kPrefsFileName) + ".damaged-" + std::to_string(unix_seconds());
  fs::path aside = dir / base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = dir / (base + "-" + std::to_string(n));
  fs::rename(file_path(dir), aside, ec);
  if (ec) {
    llog("Настройки: файл повреждён, не смогли переименовать: ", ec.message());
    fs::remove(file_path(dir), ec);
  } else {
    llog("Настройки: файл повреждён, отложен как ", aside.filename().string());
  }
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The directory entry of the rename must reach the disk too, or a power cut may bring
// the old file back.
void sync_dir(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void write_through() {
  Store& s = store();
  if (!s.dir) return;
  Json app = Json::object();
  for (const auto& [key, value] : s.values) app[key] = value;
  std::string text = dump_json(Json{{kCategory, app}});

  fs::path temp = temp_path(*s.dir);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    llog("Настройки: не смогли записать файл: ", std::strerror(errno));
    return;
  }
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) {
    fs::rename(temp, file_path(*s.dir), ec);
    ok = !ec;
  }
  if (!ok) {
    llog("Настройки: не смогли записать файл: ", ec ? ec.message() : std::strerror(errno));
    fs::remove(temp, ec);
    return;
  }
  sync_dir(*s.dir);
}

}  // namespace

void prefs_open(const fs::path& data_dir) {
  Store& s = store();
  s.values.clear();
  s.dir = data_dir;
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) llog("Настройки: нет каталога данных: ", ec.message());

  if (fs::remove(temp_path(data_dir), ec)) {
    llog("Настройки: удалён недописанный временный файл");
  }
  if (!fs::exists(file_path(data_dir), ec)) return;

  std::optional<std::string> text = read_file(file_path(data_dir));
  auto values = text ? parse_store(*text) : std::nullopt;
  if (!values) {
    set_aside(data_dir);
    return;
  }
  s.values = std::move(*values);
}

void prefs_close() {
  Store& s = store();
  s.values.clear();
  s.dir.reset();
}

std::optional<std::string> pref_get(std::string_view key) {
  const Store& s = store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> pref_get_int(std::string_view key) {
  std::optional<std::string> text = pref_get(key);
  if (!text || text->empty()) return std::nullopt;
  long long value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void pref_set(std::string_view key, std::string_view value) {
  Store& s = store();
  s.values.insert_or_assign(std::string(key), std::string(value));
  write_through();
}

void pref_remove(std::string_view key) {
  Store& s = store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  write_through();
}

}  // namespace kavra::engine
