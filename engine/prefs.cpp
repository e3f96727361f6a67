// The preference file changes many times a hand (player one's balance after each coin
// flight), so changes are gathered and the whole file is replaced once per loop turn
// through a temp file and a rename: a crash leaves either the old or the new file, never
// half of one. The file it replaces stays as a second generation, so one damaged byte
// costs at most the last turn's changes, not the balance.
#include "engine/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/codec.h"
#include "engine/file_read.h"
#include "engine/log.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "app";

using Values = PrefsValues;

struct Store {
  Values values;
  std::optional<fs::path> dir;
  bool dirty = false;    // changes not yet on disk
  bool failing = false;  // the last write failed; the player has been told
  bool changed = false;  // a change came since the last write was tried
  std::string on_disk;   // text of the newest generation, for a copy when links fail
  // Damaged generations that could not be moved aside: never linked over a good one.
  std::vector<std::string> damaged_in_place;
  std::optional<fs::path> damaged_copy;
  std::string fail_for_test;
  std::map<std::string, PrefsKey, std::less<>> rules;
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

Json category_of(const Values& values) {
  Json app = Json::object();
  for (const auto& [key, value] : values) app[key] = value;
  return app;
}

// Of the file's text without the digest: keys in order, values as text.
std::string digest_of(const Values& values) {
  return sha256_hex(dump_json(Json{{kCategory, category_of(values)}}));
}

// Why a value breaks its key's rule; empty when it does not.
std::string broken_rule(const PrefsKey& rule, const std::string& value) {
  if (rule.form != PrefsForm::number) return {};
  auto n = whole_number(value);
  if (n && *n >= rule.min && *n <= rule.max) return {};
  return std::string("недопустимое значение ") + rule.key + " = " + value.substr(0, 40);
}

// Values are text; a number written by hand into the file is taken as its decimal text.
// Under a declared key any other type damages the file; under another key it is dropped.
Read parse_store(std::string text) {
  if (text.size() > kPrefsMaxBytes)
    return fail("файл больше " + std::to_string(kPrefsMaxBytes) + " байт");
  std::optional<Json> json = parse_json(text);
  if (!json || !json->is_object()) return fail("не JSON-объект");
  const auto& rules = store().rules;
  Values values;
  std::optional<std::string> digest;
  auto app = json->find(kCategory);
  if (app != json->end()) {
    if (!app->is_object()) return fail("раздел app не объект");
    for (auto it = app->begin(); it != app->end(); ++it) {
      bool declared = rules.count(it.key()) > 0 || it.key() == kPrefsDigestKey;
      if (it->is_string()) {
        if (it.key() == kPrefsDigestKey)
          digest = it->get<std::string>();
        else
          values.emplace(it.key(), it->get<std::string>());
      } else if (it->is_number() && it.key() != kPrefsDigestKey) {
        values.emplace(it.key(), dump_json(*it));
      } else if (declared) {
        return fail("значение не текстом, ключ " + it.key());
      } else {
        llog("Настройки: пропущено значение не текстом, ключ ", it.key());
      }
    }
  }
  if (digest && *digest != digest_of(values)) return fail("контрольная сумма не сходится");
  for (const auto& [key, rule] : rules) {
    auto v = values.find(key);
    if (v == values.end()) {
      if (rule.always_written && !digest) return fail("нет ключа " + key);
      continue;
    }
    if (std::string why = broken_rule(rule, v->second); !why.empty()) return fail(why);
  }
  return Read{std::move(values), std::move(text), {}};
}

Read read_store(const fs::path& path) {
  FileRead file = read_bounded_file(path, kPrefsMaxBytes);
  if (!file.bytes) return fail(file.why);
  return parse_store(std::move(*file.bytes));
}

// A free name for a damaged file beside the store, within eight characters.
std::optional<fs::path> free_name_beside(const fs::path& dir) {
  std::error_code ec;
  for (int n = 1; n <= 9; ++n) {
    fs::path name = dir / (n == 1 ? std::string("app.bad") : "app.bad" + std::to_string(n));
    if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) return name;
  }
  return std::nullopt;
}

// Damaged files are kept for the developer and for the player's own rescue: in the folder
// "damaged", else (the folder cannot be made: a file of that name, no room) beside the
// store under another name. Where they were kept, or nothing.
std::optional<fs::path> set_aside(const fs::path& dir, const char* name, const std::string& why) {
  fs::path folder = dir / kPrefsDamagedDir;
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string base = std::string(kPrefsFileName) + "." + std::to_string(unix_seconds());
  fs::path aside = folder / base;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = folder / (base + "-" + std::to_string(n));
  fs::rename(dir / name, aside, ec);
  if (ec) {
    std::string first = ec.message();
    auto beside = free_name_beside(dir);
    if (beside) fs::rename(dir / name, *beside, ec);
    if (!beside || ec) {
      llog("Настройки: файл ", name, " повреждён (", why, "), не смогли отложить: ", first);
      return std::nullopt;
    }
    aside = *beside;
  }
  llog("Настройки: файл ", name, " повреждён (", why, "), отложен как ",
       aside.lexically_relative(dir).string());
  return aside;
}

// A damaged generation left in place is moved aside at the next write, or forgotten there:
// it is replaced, never kept as the previous generation.
void retry_set_aside(Store& s) {
  for (const std::string& name : s.damaged_in_place) {
    std::error_code ec;
    if (fs::symlink_status(*s.dir / name, ec).type() == fs::file_type::not_found) continue;
    if (auto kept = set_aside(*s.dir, name.c_str(), "оставлен на месте")) s.damaged_copy = kept;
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

// A rename between two names of one file (a kill between the two renames of a write can
// leave app.json and app.old so) does nothing and keeps both names: the temp one goes.
std::string rename_into_place(const fs::path& temp, const fs::path& path) {
  std::error_code ec;
  fs::rename(temp, path, ec);
  std::error_code ignored;
  if (ec) {
    fs::remove(temp, ignored);
    return ec.message();
  }
  fs::remove(temp, ignored);
  return {};
}

// The file about to be replaced becomes the second generation: a hard link costs no copy;
// where links are not supported its text is written out instead.
void keep_previous(const fs::path& dir) {
  fs::path current = dir / kPrefsFileName, previous = dir / kPrefsPreviousName;
  std::error_code ec;
  if (!fs::exists(current, ec)) return;
  if (fs::equivalent(current, previous, ec)) return;  // already the previous generation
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
  Json app = category_of(values);
  app[kPrefsDigestKey] = digest_of(values);
  return dump_json(Json{{kCategory, app}});
}

std::string write_file_atomic(const fs::path& path, std::string_view text) {
  // A device or a FIFO named as the file (a picture to /dev/full) is never replaced.
  std::error_code ec;
  auto type = fs::status(path, ec).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular) return "не обычный файл";
  fs::path temp = temp_of(path);
  if (auto why = write_temp(temp, text); !why.empty()) return why;
  if (auto why = rename_into_place(temp, path); !why.empty()) return why;
  sync_dir(path.parent_path());
  return {};
}

void prefs_rules(std::span<const PrefsKey> rules) {
  store().rules.clear();
  for (const PrefsKey& rule : rules) store().rules.insert_or_assign(rule.key, rule);
}

std::optional<fs::path> prefs_damaged_copy() {
  return store().damaged_copy;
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
  s.changed = false;
  s.on_disk.clear();
  s.damaged_in_place.clear();
  s.damaged_copy.reset();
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
        s.dirty = s.changed = true;
        tell(PrefsProblem::previous_taken, why);
      }
      return;
    }
    auto kept = set_aside(data_dir, name, r.why);
    if (!kept) s.damaged_in_place.emplace_back(name);
    if (!damaged) s.damaged_copy = kept;
    damaged = true;
    why = r.why;
  }
  if (damaged) {
    llog("Настройки: ни одно поколение не читается, начинаем с пустых");
    tell(PrefsProblem::unreadable, why);
  }
}

std::string prefs_close() {
  std::string why = prefs_save_now();
  if (!why.empty()) llog("Настройки: при закрытии не записаны последние изменения: ", why);
  Store& s = store();
  s.values.clear();
  s.dir.reset();
  s.dirty = false;
  s.failing = false;
  s.changed = false;
  s.damaged_in_place.clear();
  return why;
}

namespace {

std::string write_store(Store& s) {
  s.changed = false;
  if (!s.dir) {
    s.dirty = false;
    return {};
  }
  std::string text = prefs_text(s.values);
  std::string why;
  if (text.size() > kPrefsMaxBytes) {
    why = "настройки больше " + std::to_string(kPrefsMaxBytes) + " байт";
  } else {
    fs::path path = *s.dir / kPrefsFileName;
    why = write_temp(temp_of(path), text);
    if (why.empty()) {
      retry_set_aside(s);
      bool newest_damaged = std::find(s.damaged_in_place.begin(), s.damaged_in_place.end(),
                                      kPrefsFileName) != s.damaged_in_place.end();
      if (!newest_damaged) keep_previous(*s.dir);
      why = rename_into_place(temp_of(path), path);
    }
    if (why.empty()) sync_dir(*s.dir);
  }
  if (!why.empty()) {
    llog("Настройки: не смогли записать файл: ", why);
    if (!s.failing) {
      s.failing = true;
      tell(PrefsProblem::cannot_save, why);
    }
    return why;
  }
  s.dirty = false;
  s.failing = false;
  s.damaged_in_place.clear();
  s.on_disk = std::move(text);
  return {};
}

}  // namespace

bool prefs_flush() {
  Store& s = store();
  if (!s.dirty) return true;
  // After a failure, tried again at the next change, not at every turn: a full disk stays
  // full. The changes stay pending meanwhile.
  if (s.failing && !s.changed) return false;
  return write_store(s).empty();
}

std::string prefs_save_now() {
  Store& s = store();
  if (!s.dirty) return {};
  return write_store(s);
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
  auto rule = s.rules.find(key);
  std::string broken =
      rule == s.rules.end() ? std::string() : broken_rule(rule->second, std::string(value));
  if (key == kPrefsDigestKey || !broken.empty()) {
    llog("Настройки: не записываем ", key, " = ", value.substr(0, 40), " (", broken, ")");
    return;
  }
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == value) return;
  s.values.insert_or_assign(std::string(key), std::string(value));
  s.dirty = s.changed = true;
}

void pref_remove(std::string_view key) {
  Store& s = store();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = s.changed = true;
}

}  // namespace kavra::engine
