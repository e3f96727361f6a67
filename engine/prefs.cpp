// The preference file changes many times a hand (player one's balance after each coin
// flight), so changes are gathered and the whole file is replaced once per loop turn
// through a temp file and a rename: a crash leaves either the old or the new file, never
// half of one. The file it replaces stays as a second generation, so one damaged byte
// costs at most the last turn's changes, not the balance.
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
#include <utility>

#include "engine/clock.h"
#include "engine/codec.h"
#include "engine/log.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "app";

using Values = PrefsValues;

struct Store {
  Values values;
  std::optional<fs::path> dir;
  bool dirty = false;
  bool failing = false;  // the last write failed; the player has been told
  std::string on_disk;   // text of the newest generation, for a copy when links fail
  std::string fail_for_test;
  std::map<std::string, std::pair<long long, long long>, std::less<>> numbers;
  PrefsProblemListener listener;
};

Store& store() {
  static Store s;
  return s;
}

void tell(PrefsProblem problem, const std::string& reason) {
  if (store().listener) store().listener(problem, reason);
}

std::optional<long long> whole_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

struct Read {
  std::optional<Values> values;
  std::string text;
  std::string why;  // when there are no values
};

Read fail(std::string why) {
  return Read{std::nullopt, {}, std::move(why)};
}

// Values are text; a number written by hand into the file is taken as its decimal text,
// anything else under a key is dropped.
Read parse_store(std::string text) {
  if (text.size() > kPrefsMaxBytes)
    return fail("файл больше " + std::to_string(kPrefsMaxBytes) + " байт");
  std::optional<Json> json = parse_json(text);
  if (!json || !json->is_object()) return fail("не JSON-объект");
  Values values;
  auto app = json->find(kCategory);
  if (app != json->end()) {
    if (!app->is_object()) return fail("раздел app не объект");
    for (auto it = app->begin(); it != app->end(); ++it) {
      if (it->is_string()) {
        values.emplace(it.key(), it->get<std::string>());
      } else if (it->is_number()) {
        values.emplace(it.key(), dump_json(*it));
      } else {
        llog("Настройки: пропущено значение не текстом, ключ ", it.key());
      }
    }
  }
  for (const auto& [key, range] : store().numbers) {
    auto v = values.find(key);
    if (v == values.end()) continue;
    auto n = whole_number(v->second);
    if (!n || *n < range.first || *n > range.second)
      return fail("недопустимое значение " + key + " = " + v->second.substr(0, 40));
  }
  return Read{std::move(values), std::move(text), {}};
}

Read read_store(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fail("не обычный файл");
  auto size = fs::file_size(path, ec);
  if (ec) return fail(ec.message());
  if (size > kPrefsMaxBytes) return fail("файл больше " + std::to_string(kPrefsMaxBytes) + " байт");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("не открылся");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("ошибка чтения");
  return parse_store(text.str());
}

// Damaged files are kept for the developer and for the player's own rescue.
void set_aside(const fs::path& dir, const char* name, const std::string& why) {
  fs::path folder = dir / kPrefsDamagedDir;
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string base = std::string(kPrefsFileName) + "." + std::to_string(unix_seconds());
  fs::path aside = folder / base;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = folder / (base + "-" + std::to_string(n));
  fs::rename(dir / name, aside, ec);
  if (ec) {
    llog("Настройки: файл ", name, " повреждён (", why, "), не смогли отложить: ", ec.message());
  } else {
    llog("Настройки: файл ", name, " повреждён (", why, "), отложен как ", kPrefsDamagedDir, "/",
         aside.filename().string());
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
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string errno_text() {
  return std::strerror(errno);
}

// Writes and syncs the temp file; the caller renames it.
std::string write_temp(const fs::path& temp, std::string_view text) {
  if (!store().fail_for_test.empty()) return store().fail_for_test;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno_text();
  std::string why;
  if (!write_all(fd, text) || ::fsync(fd) != 0) why = errno_text();
  if (::close(fd) != 0 && why.empty()) why = errno_text();
  if (!why.empty()) {
    std::error_code ec;
    fs::remove(temp, ec);
  }
  return why;
}

fs::path temp_of(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp";
  return temp;
}

std::string rename_into_place(const fs::path& temp, const fs::path& path) {
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return ec.message();
  }
  return {};
}

// The file about to be replaced becomes the second generation: a hard link costs no copy;
// where links are not supported its text is written out instead.
void keep_previous(const fs::path& dir) {
  fs::path current = dir / kPrefsFileName, previous = dir / kPrefsPreviousName;
  std::error_code ec;
  if (!fs::exists(current, ec)) return;
  fs::path temp = temp_of(previous);
  fs::remove(temp, ec);
  if (::link(current.c_str(), temp.c_str()) != 0) {
    if (!write_temp(temp, store().on_disk).empty()) return;
  }
  if (auto why = rename_into_place(temp, previous); !why.empty())
    llog("Настройки: не сохранили прошлое поколение: ", why);
}

}  // namespace

std::optional<PrefsValues> parse_prefs_text(std::string_view text, std::string* why) {
  Read r = parse_store(std::string(text));
  if (!r.values && why) *why = r.why;
  return std::move(r.values);
}

std::string prefs_text(const PrefsValues& values) {
  Json app = Json::object();
  for (const auto& [key, value] : values) app[key] = value;
  return dump_json(Json{{kCategory, app}});
}

std::string write_file_atomic(const fs::path& path, std::string_view text) {
  fs::path temp = temp_of(path);
  if (auto why = write_temp(temp, text); !why.empty()) return why;
  if (auto why = rename_into_place(temp, path); !why.empty()) return why;
  sync_dir(path.parent_path());
  return {};
}

void prefs_expect_number(std::string key, long long min, long long max) {
  store().numbers.insert_or_assign(std::move(key), std::pair{min, max});
}

void prefs_on_problem(PrefsProblemListener listener) {
  store().listener = std::move(listener);
}

void prefs_tell_problem(PrefsProblem problem, const std::string& reason) {
  tell(problem, reason);
}

void prefs_fail_writes_for_test(std::string reason) {
  store().fail_for_test = std::move(reason);
}

void prefs_open(const fs::path& data_dir) {
  Store& s = store();
  s.values.clear();
  s.dir = data_dir;
  s.dirty = false;
  s.failing = false;
  s.on_disk.clear();
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) llog("Настройки: нет каталога данных: ", ec.message());

  for (const char* name : {kPrefsFileName, kPrefsPreviousName}) {
    if (fs::remove(temp_of(data_dir / name), ec)) {
      llog("Настройки: удалён недописанный временный файл");
    }
  }
  bool damaged = false;
  std::string why;
  for (const char* name : {kPrefsFileName, kPrefsPreviousName}) {
    fs::path path = data_dir / name;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) continue;
    Read r = read_store(path);
    if (r.values) {
      s.values = std::move(*r.values);
      s.on_disk = std::move(r.text);
      if (damaged) {
        llog("Настройки: взяли прошлое поколение ", name);
        s.dirty = true;
        tell(PrefsProblem::previous_taken, why);
      }
      return;
    }
    set_aside(data_dir, name, r.why);
    damaged = true;
    why = r.why;
  }
  if (damaged) {
    llog("Настройки: ни одно поколение не читается, начинаем с пустых");
    tell(PrefsProblem::unreadable, why);
  }
}

void prefs_close() {
  prefs_flush();
  Store& s = store();
  s.values.clear();
  s.dir.reset();
  s.dirty = false;
  s.failing = false;
}

bool prefs_flush() {
  Store& s = store();
  if (!s.dirty) return true;
  s.dirty = false;
  if (!s.dir) return true;
  std::string text = prefs_text(s.values);

  std::string why;
  if (text.size() > kPrefsMaxBytes) {
    why = "настройки больше " + std::to_string(kPrefsMaxBytes) + " байт";
  } else {
    fs::path path = *s.dir / kPrefsFileName;
    why = write_temp(temp_of(path), text);
    if (why.empty()) {
      keep_previous(*s.dir);
      why = rename_into_place(temp_of(path), path);
    }
    if (why.empty()) sync_dir(*s.dir);
  }
  if (!why.empty()) {
    llog("Настройки: не смогли записать файл: ", why);
    // Tried again at the next change, not at every turn: a full disk stays full.
    if (!s.failing) {
      s.failing = true;
      tell(PrefsProblem::cannot_save, why);
    }
    return false;
  }
  s.failing = false;
  s.on_disk = std::move(text);
  return true;
}

std::optional<std::string> pref_get(std::string_view key) {
  const Store& s = store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> pref_get_int(std::string_view key) {
  std::optional<std::string> text = pref_get(key);
  if (!text) return std::nullopt;
  return whole_number(*text);
}

void pref_set(std::string_view key, std::string_view value) {
  Store& s = store();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == value) return;
  s.values.insert_or_assign(std::string(key), std::string(value));
  s.dirty = true;
}

void pref_remove(std::string_view key) {
  Store& s = store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

}  // namespace kavra::engine
