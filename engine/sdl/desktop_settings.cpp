/*
 * Turns the settings into lines of text and back, and moves that text to and from a file. Reading
 * ends in the parser whatever the path or file gives, so an empty path, an absent file and a
 * refused one all yield the same defaults, clamped like any others.
 */
#include "engine/sdl/desktop_settings.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace kavra::engine::sdl {

namespace {

// A renderer name is one of a few words; anything longer is not one.
constexpr std::size_t kLongestRendererName = 32;

}  // namespace

// An unknown word is passed over alone, so the word after it is tried as a key. A value that does
// not read ends the loop: "width abc" stores 0 in s.w, which the clamp below lifts to 320.
DesktopSettings parse_desktop_settings(std::string_view text) {
  DesktopSettings s;
  std::istringstream in{std::string(text)};
  std::string key;
  while (in >> key) {
    if (key == "width")
      in >> s.w;
    else if (key == "height")
      in >> s.h;
    else if (key == "fullscreen")
      in >> s.fullscreen;
    else if (key == "muted")
      in >> s.muted;
    else if (key == "renderer")
      in >> s.renderer;
  }
  if (s.renderer.size() > kLongestRendererName) s.renderer = "auto";
  s.w = std::clamp(s.w, 320, 8000);
  s.h = std::clamp(s.h, 200, 8000);
  return s;
}

std::string desktop_settings_text(const DesktopSettings& s) {
  std::ostringstream out;
  out << "width " << s.w << "\nheight " << s.h << "\nfullscreen " << s.fullscreen << "\nmuted "
      << s.muted << "\nrenderer " << s.renderer << "\n";
  return out.str();
}

DesktopSettings read_desktop_settings(const std::filesystem::path& p) {
  if (p.empty()) return parse_desktop_settings("");
  FileRead file = read_bounded_file(p, kMaxDesktopSettingsBytes);
  if (!file.bytes && !file.absent()) llog("Не читаем ", p.filename().string(), ": ", file.why);
  return parse_desktop_settings(file.bytes.value_or(""));
}

void write_desktop_settings(const std::filesystem::path& p, const DesktopSettings& s) {
  if (p.empty()) return;
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as the write
  // failing below.
  std::filesystem::create_directories(p.parent_path(), ec);
  if (auto why = write_file_atomic(p, desktop_settings_text(s)); !why.empty())
    llog("Не смогли записать ", p.filename().string(), ": ", why);
}

}  // namespace kavra::engine::sdl
