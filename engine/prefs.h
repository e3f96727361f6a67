// The preference store: text values under short keys in the category "app", kept in one
// JSON file in the data directory. Changes are gathered and written once at the end of
// each loop turn, atomically and synced. Without an open directory (or after prefs_close)
// the store lives in memory only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::engine {

// The file is "app.json": {"app": {"KEY": "value", ...}}; the one it replaced is kept as
// "app.old", the second generation, and a damaged file in the folder "damaged" as
// "app.json.<unix seconds>". The avatar clean-up deletes only "avatar_" files, so none of
// these names is at risk from it.
inline constexpr const char* kPrefsFileName = "app.json";
inline constexpr const char* kPrefsPreviousName = "app.old";
inline constexpr const char* kPrefsDamagedDir = "damaged";

// Far above any store the game writes (a few kilobytes); a bigger file is damaged, since
// reading and rewriting it would cost seconds on every change.
inline constexpr std::uintmax_t kPrefsMaxBytes = 1 << 20;

// A key whose value must be a whole decimal number within [min, max]. A file holding any
// other value under such a key is damaged as a whole, so a bad balance is never replaced
// by a default silently. Declared before prefs_open; pref_set is not checked.
void prefs_expect_number(std::string key, long long min, long long max);

// What the player must hear about: the progress cannot be saved (the first failure after a
// success or since opening; every failure is logged); the newest file could not be read
// and the previous generation is used; or neither could be read and the store starts
// empty. Damaged files are kept aside.
enum class PrefsProblem { cannot_save, previous_taken, unreadable };
using PrefsProblemListener = std::function<void(PrefsProblem, const std::string& reason)>;
void prefs_on_problem(PrefsProblemListener listener);
// A platform that keeps the data directory elsewhere (the browser's IndexedDB) reports its
// own failures to the same listener; it decides itself when one is worth telling.
void prefs_tell_problem(PrefsProblem problem, const std::string& reason);

// Loads the store from data_dir (created when missing): the newest generation that can be
// read, else empty. Unreadable generations are moved aside and logged; a temp file left by
// an interrupted write is removed.
void prefs_open(const std::filesystem::path& data_dir);

// Writes what is pending, then forgets the directory; the store is empty and in memory.
void prefs_close();

std::optional<std::string> pref_get(std::string_view key);

// Decimal text as a number; nothing when absent or when the whole text is not an integer.
std::optional<long long> pref_get_int(std::string_view key);

// Both change the store at once and the file at the next flush. A failed write is logged,
// reported, and tried again at the next change; the value is kept in memory.
void pref_set(std::string_view key, std::string_view value);
void pref_remove(std::string_view key);

// Writes the pending changes now (the loop calls it at the end of every turn). True when
// nothing is pending afterwards.
bool prefs_flush();

// Replaces a file whole: temp file beside it, write, fsync, rename, fsync of the folder.
// A crash leaves the old file or the new one. Returns an empty text on success, else why
// it failed. Every file the game writes goes through here.
std::string write_file_atomic(const std::filesystem::path& path, std::string_view text);

// The file's text and back, as the store reads and writes it: nothing, and why, for text
// that is not a store (or is larger than the bound, or breaks a declared number's range).
using PrefsValues = std::map<std::string, std::string, std::less<>>;
std::optional<PrefsValues> parse_prefs_text(std::string_view text, std::string* why = nullptr);
std::string prefs_text(const PrefsValues& values);

// Test hook: makes every write fail with the given reason (empty: writes work again).
void prefs_fail_writes_for_test(std::string reason);

}  // namespace kavra::engine
