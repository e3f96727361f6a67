// The game binary: a window for the player; headless screenshots, scripted input and
// simulations for developers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dll/stored_numbers.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "engine/system.h"
#include "main/launch.h"
#include "main/save_notices.h"
#include "main/tools/gallery.h"
#include "main/tools/options.h"
#include "main/tools/scripted_input.h"

namespace {

namespace fs = std::filesystem;
using namespace kavra;

fs::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kavra";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local/share/kavra";
  return fs::current_path() / "kavra-data";
}

// The generated assets sit beside the binary; a source checkout run from elsewhere finds
// them through the build directory the binary came from.
fs::path default_resource_dir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  fs::path beside = exe.parent_path() / "assets";
  if (fs::exists(beside / "picture.json")) return beside;
  return fs::path(KAVRA_DEFAULT_ASSET_DIR);
}

// The descriptors and the table picture; with none of them the table would be blank.
bool any_asset(const fs::path& dir) {
  std::error_code ec;
  for (const char* name : {"picture.json", "k3-1.json", "k3-2.json", "rm-1.json", "rm-2.json",
                           "small_clock.json", "stol.jpg"})
    if (fs::exists(dir / name, ec)) return true;
  return false;
}

constexpr std::int64_t kScreenshotTurnMs = 100;

int fail(const std::string& why, int code = 1) {
  std::cerr << "kavra: " << why << "\n";
  return code;
}

// Without a window the last try to save goes to the log and the console.
void close_prefs() {
  if (std::string why = engine::prefs_close(); !why.empty())
    std::cerr << "kavra: the latest progress could not be saved: " << why << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  main::Options opt = main::parse_options(args);
  if (!opt.error.empty()) {
    std::cerr << "kavra: " << opt.error << "\n\n" << main::usage();
    return 2;
  }
  if (opt.help) {
    std::cout << main::usage();
    return 0;
  }
  if (opt.version) {
    std::cout << "kavra " << engine::version_name() << " (version code "
              << engine::version_code().value_or(0) << ")\n";
    return 0;
  }

  main::InputScript script;
  if (!opt.input_file.empty()) {
    script = main::read_input_script(opt.input_file);
    if (!script.error.empty()) return fail(script.error, 2);
  }

  engine::RuntimeOptions ro;
  ro.data_dir = opt.data_dir.empty() ? default_data_dir() : fs::path(opt.data_dir);
  ro.resource_dir = default_resource_dir(argv[0]);
  ro.simulator = opt.simulator;
  ro.animate = !opt.simulate;
  bool headless = opt.headless();
  if (!opt.simulate && !any_asset(ro.resource_dir))
    return fail("no game assets in " + ro.resource_dir.string() +
                " (build them with tools/play.sh)");
  ro.virtual_clock = headless;
  if (opt.seed) {
    ro.start_unix_seconds = *opt.seed;
    ro.seeded_real_clock = !headless;
  } else if (headless) {
    ro.start_unix_seconds = std::time(nullptr);
  }
  std::error_code ec;
  fs::create_directories(ro.data_dir, ec);
  if (!opt.log_file.empty()) {
    std::string why = engine::log_to_file(opt.log_file);
    if (why.empty()) {
      engine::llog("Запуск kavra ", engine::version_name());
      why = engine::log_file_check();
    }
    if (!why.empty()) return fail("cannot write the log " + opt.log_file + ": " + why);
  }
  engine::runtime_start(ro);
  dll::declare_stored_numbers();
  main::tell_player_about_saves(opt.simulate.has_value());
  // A simulation never touches the player's own preferences unless told where to keep them.
  if (!opt.simulate || !opt.data_dir.empty()) engine::prefs_open(ro.data_dir);
  if (const char* dev = std::getenv("KAVRA_DEVELOPER_DEVICE_ID"); dev && engine::device_id() == dev)
    engine::log_to_console(true);

  if (opt.simulate) {
    engine::log_flush_each_line(false);
    int rc = main::run_simulation(opt);
    engine::runtime_stop();
    close_prefs();
    engine::log_to_file("");
    return rc;
  }

  engine::Scope input_owner;  // the scripted input belongs to the run
  auto start = [&] {
    main::load_shared_sounds();
    if (opt.gallery)
      main::show_card_gallery();
    else
      main::start_game(opt);
    main::schedule_input(input_owner, script.events);
  };

  if (!opt.screenshot.empty()) {
    engine::sdl::init_headless();
    start();
    // In turns as a window takes them, so that what a turn decides (a failed save's
    // notice) is on the picture.
    for (std::int64_t t = 0; t < opt.screenshot_ms(); t += kScreenshotTurnMs)
      engine::advance(std::min(kScreenshotTurnMs, opt.screenshot_ms() - t));
    engine::advance(0);
    std::string why;
    bool ok = engine::sdl::save_screenshot(opt.screenshot, &why);
    main::stop_game();
    engine::runtime_stop();
    close_prefs();
    if (!ok) return fail("could not write " + opt.screenshot + ": " + why);
    return 0;
  }

  engine::sdl::WindowOptions wo;
  wo.desktop_settings = ro.data_dir / "desktop.txt";
  wo.hold_open = main::hold_window_for_unsaved_progress;
  int rc = engine::sdl::run_window(wo, start);
  main::stop_game();
  engine::runtime_stop();
  close_prefs();
  return rc;
}
