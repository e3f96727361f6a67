// What the platform tells the game about itself, and the few things the game asks of it:
// open a link, leave. Backends fill in what only they know (the system language, links).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

std::string platform();     // "linux", "android", "windows", "macos"
std::string environment();  // "simulator" only when the developer asked for it, else "device"
// This build's version code; every build reports one.
std::optional<int> version_code();
std::string version_name();
// A random id made on first run and kept in the data directory ("device_id", one line).
std::string device_id();
// The id a device_id file's text holds: its first line, when at least this long.
inline constexpr std::size_t kShortestDeviceId = 16;
std::optional<std::string> device_id_in(std::string_view text);
// Two- or three-letter code of the system's preferred language, lower case ("en", "ru").
std::string system_language();
const std::filesystem::path& data_dir();

void set_system_language_source(std::function<std::string()> f);
void set_link_opener(std::function<bool(const std::string&)> f);
bool open_link(const std::string& url);

// Application events from the platform ("applicationResume" when a phone brings the app
// back from the background); one listener, the shell's.
void set_system_event_listener(std::function<void(const std::string& name)> listener);
void system_event(const std::string& name);

void request_exit();
bool exit_requested();
void clear_exit_request();

}  // namespace kavra::engine
