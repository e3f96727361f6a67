// The game binary: a window for the player; headless screenshots, scripted input and
// simulations for developers.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"
#include "engine/sdl/screenshot.h"
#include "engine/system.h"
#include "main/gallery.h"
#include "main/options.h"
#include "main/scripted_input.h"
#include "main/start.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options opt = app::parse_options(args);
  if (!opt.error.empty()) {
    std::cerr << "kavra: " << opt.error << "\n\n" << app::usage();
    return 2;
  }
  if (opt.help) {
    std::cout << app::usage();
    return 0;
  }
  if (opt.version) {
    std::cout << "kavra " << engine::version_name() << " (version code "
              << engine::version_code().value_or(0) << ")\n";
    return 0;
  }

  engine::RuntimeOptions ro;
  ro.data_dir = opt.data_dir.empty() ? default_data_dir() : fs::path(opt.data_dir);
  ro.resource_dir = default_resource_dir(argv[0]);
  ro.simulator = opt.simulator;
  bool headless = !opt.screenshot.empty() || opt.simulate.has_value();
  ro.virtual_clock = headless;
  if (opt.seed) {
    ro.start_unix_seconds = *opt.seed;
    ro.seeded_real_clock = !headless;
  } else if (headless) {
    ro.start_unix_seconds = std::time(nullptr);
  }
  std::error_code ec;
  fs::create_directories(ro.data_dir, ec);
  if (!opt.log_file.empty()) engine::log_to_file(opt.log_file);
  engine::runtime_start(ro);
  // A simulation never touches the player's own preferences unless told where to keep them.
  if (!opt.simulate || !opt.data_dir.empty()) engine::prefs_open(ro.data_dir);
  if (const char* dev = std::getenv("KAVRA_DEVELOPER_DEVICE_ID"); dev && engine::device_id() == dev)
    engine::log_to_console(true);

  if (opt.simulate) {
    if (opt.log_file.empty()) engine::log_to_console(true);
    engine::log_flush_each_line(false);
    int rc = app::run_simulation(opt);
    engine::log_to_file("");
    return rc;
  }

  auto start = [&] {
    app::load_shared_sounds();
    if (opt.gallery)
      app::show_card_gallery();
    else
      app::start_game(opt);
    if (!opt.input_file.empty()) app::schedule_input_script(opt.input_file);
  };

  if (!opt.screenshot.empty()) {
    engine::sdl::init_headless();
    start();
    engine::advance(opt.at_ms);
    bool ok = engine::sdl::save_screenshot(opt.screenshot);
    app::stop_game();
    engine::runtime_stop();
    if (!ok) std::cerr << "kavra: could not write " << opt.screenshot << "\n";
    return ok ? 0 : 1;
  }

  engine::sdl::WindowOptions wo;
  wo.desktop_settings = ro.data_dir / "desktop.txt";
  int rc = engine::sdl::run_window(wo, start);
  app::stop_game();
  engine::runtime_stop();
  return rc;
}
