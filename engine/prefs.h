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
#include <span>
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

// Every file the store writes carries, under this key, the SHA-256 of its other values (of
// the text prefs_text makes of them), so a changed digit or key name is caught. A file
// without it comes from an older build and is read as before; the key is never a value.
inline constexpr const char* kPrefsDigestKey = "KS";

// What a file must hold under a key to be read. A file that breaks a rule is damaged as a
// whole, so a bad value is never replaced by a default silently:
// - a value of another JSON type than text (a number counts as its decimal text);
// - for a number, anything but a whole decimal number within [min, max];
// - for a key always written (the game stores it at every start), its absence from a file
//   without a digest: a file emptied or with its category's name changed.
// Set before prefs_open, all at once (a table, one line a key); keys not in it may hold any
// text. pref_set refuses a number outside its range, so the game never writes what it would
// call damaged.
enum class PrefsForm { text, number };
struct PrefsKey {
  const char* key = "";
  PrefsForm form = PrefsForm::text;
  long long min = 0, max = 0;
  bool always_written = false;
};
void prefs_rules(std::span<const PrefsKey> rules);

// What the player must hear about: the progress cannot be saved (the first failure after a
// success or since opening; every failure is logged); the newest file could not be read
// and the previous generation is used; or neither could be read and the store starts
// empty. Damaged files are kept aside (prefs_damaged_copy says where).
enum class PrefsProblem { cannot_save, previous_taken, unreadable };
using PrefsProblemListener = std::function<void(PrefsProblem, const std::string& reason)>;
void prefs_on_problem(PrefsProblemListener listener);
// A platform that keeps the data directory elsewhere (the browser's IndexedDB) reports its
// own failures to the same listener; it decides itself when one is worth telling.
void prefs_tell_problem(PrefsProblem problem, const std::string& reason);

// Where the damaged file last found was kept: in the folder "damaged", else beside the
// store as "app.bad" (or "app.bad2" ... "app.bad9"); nothing when it could not be moved.
// Then it is never taken as a generation: the first write replaces it.
std::optional<std::filesystem::path> prefs_damaged_copy();

// Loads the store from data_dir (created when missing): the newest generation that can be
// read, else empty. Unreadable generations are moved aside and logged; a temp file left by
// an interrupted write is removed.
void prefs_open(const std::filesystem::path& data_dir);

// Tries once more to write what is pending (even with no change since a failure), then
// forgets the directory; the store is empty and in memory. Returns why the changes could
// not be written (logged too), empty when nothing is lost.
std::string prefs_close();

std::optional<std::string> pref_get(std::string_view key);

// Decimal text as a number; nothing when absent or when the whole text is not an integer.
std::optional<long long> pref_get_int(std::string_view key);

// Both change the store at once and the file at the next flush. A failed write is logged,
// reported, and stays pending: it is tried again at the next change and at close.
void pref_set(std::string_view key, std::string_view value);
void pref_remove(std::string_view key);

// Writes the pending changes now (the loop calls it at the end of every turn); after a
// failure only once something changed again, since a full disk stays full. True when
// nothing is pending afterwards.
bool prefs_flush();

// Writes what is pending now, whether or not anything changed since the last failure (the
// game's last try before it closes). Empty when nothing is pending afterwards, else why.
std::string prefs_save_now();

// Replaces a file whole: temp file beside it, write, fsync, rename, fsync of the folder.
// A crash leaves the old file or the new one, and no temp file stays behind. Returns an
// empty text on success, else why it failed. Every file the game writes goes through here.
std::string write_file_atomic(const std::filesystem::path& path, std::string_view text);

// The file's text and back, as the store reads and writes it (the digest added and checked,
// never among the values): nothing, and why, for text that is not a store, is larger than
// the bound, has a digest that does not match or breaks a declared rule.
using PrefsValues = std::map<std::string, std::string, std::less<>>;
std::optional<PrefsValues> parse_prefs_text(std::string_view text, std::string* why = nullptr);
std::string prefs_text(const PrefsValues& values);

// Test hook: makes every write fail with the given reason (empty: writes work again).
void prefs_fail_writes_for_test(std::string reason);

}  // namespace kavra::engine
