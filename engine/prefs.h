// The preference store: text values under short keys in the category "app", kept in one
// JSON file in the data directory and written through at once, atomically. Without an
// open directory (or after prefs_close) the store lives in memory only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

// The file is "app.json": {"app": {"KEY": "value", ...}}. Its name stays within eight
// characters because the avatar clean-up deletes every longer name in the data directory.
inline constexpr const char* kPrefsFileName = "app.json";

// Loads the store from data_dir (created when missing). A file that cannot be read as a
// store is renamed aside to "app.json.damaged-<unix seconds>" and logged, and the store
// starts empty; a temp file left by an interrupted write is removed.
void prefs_open(const std::filesystem::path& data_dir);

// Forgets the directory; the store is empty and in memory only.
void prefs_close();

std::optional<std::string> pref_get(std::string_view key);

// Decimal text as a number; nothing when absent or when the whole text is not an integer.
std::optional<long long> pref_get_int(std::string_view key);

// Both write the whole file at once (temp file, flush, fsync, rename). A failed write is
// logged and the value is kept in memory.
void pref_set(std::string_view key, std::string_view value);
void pref_remove(std::string_view key);

}  // namespace kavra::engine
