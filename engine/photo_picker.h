// The platform's photo picker, as the avatar setting asks for it. On the desktop it is the
// system's file chooser: the desktop portal's (offered by the window, engine/sdl/portal.h),
// else a dialog tool on PATH (zenity or kdialog) run as a child process with an argument
// vector; otherwise an in-engine list of the pictures folder. A file dropped on the window
// is a pick too. Every answer comes on the event thread, at most once.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace kavra::engine {

using PickDone = std::function<void(std::optional<std::filesystem::path> picked)>;

struct PickTexts {
  std::string title = "Choose a picture";
  std::string cancel = "Cancel";
  std::string empty = "No pictures in this folder";
};

// What a dialog tool printed, as the chosen file: one absolute path on one line when it
// exited with success; nothing otherwise (cancelled, or output that is no path). Output
// beyond the bound is no path either: a path is at most a few kilobytes.
inline constexpr std::size_t kMaxToolOutputBytes = 16384;
std::optional<std::filesystem::path> dialog_tool_answer(std::string_view output, bool exited_ok);

// A source of photos exists: there is a data directory to copy a pick into.
bool can_pick_photo();

// Opens the picker; `done` hears the picked file or nothing (cancelled). Opening again
// while one is open cancels the first silently.
void pick_photo(PickTexts texts, PickDone done);
// Closes an open picker without an answer; harmless when none is open.
void cancel_photo_pick();
bool photo_pick_open();

// Which chooser pick_photo uses: the desktop's (the system chooser, else the dialog tool,
// else the list) when the app has a window and one is there; the in-engine list always in
// a headless run.
enum class Chooser { in_engine, desktop };
void set_chooser(Chooser c);
Chooser chooser();

// The folder the in-engine list shows: XDG_PICTURES_DIR, else ~/Pictures, else the home
// folder; a test sets its own.
void set_pictures_dir(std::filesystem::path dir);
std::filesystem::path pictures_dir();
// The pictures (PNG and JPEG by their names) of a folder, by name, at most `limit`.
std::vector<std::filesystem::path> pictures_in(const std::filesystem::path& dir, std::size_t limit);
// The in-engine list's group while it is open (tests and screenshots).
Obj photo_list_object();

// A chooser the platform backend offers (the desktop portal's file chooser): `open` shows it
// and tells whether it could; its answer comes through deliver_pick. `close` takes it down
// when the pick is cancelled. It comes first wherever the dialog tool would serve.
struct SystemChooser {
  std::function<bool(const PickTexts& texts)> open;
  std::function<void()> close;
};
void set_system_chooser(SystemChooser chooser);
// The system chooser's answer to the open pick; harmless when none is open.
void deliver_pick(std::optional<std::filesystem::path> picked);

// A file dropped on the window: it answers an open picker, or else goes to the listener
// (the screen that takes pictures sets one while it is open; empty: dropped files are
// ignored).
void set_dropped_file_listener(std::function<void(const std::filesystem::path&)> listener);
void deliver_dropped_file(const std::filesystem::path& path);

}  // namespace kavra::engine
