/*
 * Answers the game's questions about its platform from build macros, the runtime options and
 * callbacks that a backend installs. The callbacks may be unset, and each use checks for that and
 * has a fallback. The device id is the one answer kept on disk, and the exit request is a plain
 * flag that stays up until it is cleared.
 */
#include "engine/system.h"

#include <random>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

namespace kavra::engine {

namespace {
std::function<std::string()> g_language;
std::function<bool(const std::string&)> g_opener;
bool g_exit = false;
}  // namespace

std::string platform() {
#if defined(__ANDROID__)
  return "android";
#elif defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

std::string environment() {
  return runtime_options().simulator ? "simulator" : "device";
}

std::optional<int> version_code() {
  return KAVRA_VERSION_CODE;
}
std::string version_name() {
  return KAVRA_VERSION_NAME;
}

const std::filesystem::path& data_dir() {
  return runtime_options().data_dir;
}

std::optional<std::string> device_id_in(std::string_view text) {
  // Without a newline find gives npos, and substr then takes the whole text. A line of 15
  // characters is refused, one of 16 accepted.
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < kShortestDeviceId) return std::nullopt;
  return std::string(line);
}

std::string device_id() {
  static std::string cached;
  static std::filesystem::path cached_for;
  // The cache holds for one data directory; if the options come to name another, the id is looked
  // up again there.
  if (!cached.empty() && cached_for == data_dir()) return cached;
  cached_for = data_dir();
  std::filesystem::path file =
      data_dir().empty() ? std::filesystem::path() : data_dir() / "device_id";
  if (!file.empty()) {
    FileRead read = read_bounded_file(file, kMaxDeviceIdBytes);
    if (auto id = device_id_in(read.bytes.value_or(""))) return cached = *id;
    // A missing file is the normal first run and is not logged; other read failures are.
    if (!read.bytes && !read.absent()) llog("Не читаем device_id: ", read.why);
  }
  std::random_device rd;
  const char* hex = "0123456789abcdef";
  std::string id;
  // 32 hex digits, twice the shortest length device_id_in accepts, so a stored id passes when it
  // is read back.
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  if (!file.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir(), ec);
    // A failed write is only logged: the new id still serves from the cache for this run, but the
    // next run will not find it.
    if (auto why = write_file_atomic(file, id + "\n"); !why.empty())
      llog("Не смогли записать device_id: ", why);
  }
  return cached = id;
}

std::string system_language() {
  std::string lang = g_language ? g_language() : std::string();
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // to unsigned char.
  for (auto& ch : lang) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lang.empty() ? "en" : lang;
}

void set_system_language_source(std::function<std::string()> f) {
  g_language = std::move(f);
}
void set_link_opener(std::function<bool(const std::string&)> f) {
  g_opener = std::move(f);
}

bool open_link(const std::string& url) {
  if (!g_opener) {
    llog("Ссылка не открыта (нет обработчика): ", url);
    return false;
  }
  return g_opener(url);
}

namespace {
std::function<void(const std::string&)> g_system_event_listener;
}
void set_system_event_listener(std::function<void(const std::string&)> listener) {
  g_system_event_listener = std::move(listener);
}
void system_event(const std::string& name) {
  if (g_system_event_listener) g_system_event_listener(name);
}

void request_exit() {
  g_exit = true;
}
bool exit_requested() {
  return g_exit;
}
void clear_exit_request() {
  g_exit = false;
}

}  // namespace kavra::engine
