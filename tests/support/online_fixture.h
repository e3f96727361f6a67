// A headless runtime with a data directory of its own, the local services on a free port
// of 127.0.0.1 and the game's online configuration pointed at them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/net.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "online/online_config.h"
#include "tests/support/headless.h"
#include "tools/local_services/config.h"
#include "tools/local_services/services.h"

namespace kavra::testing {

namespace fs = std::filesystem;

// The random number keeps test processes that run at once out of each other's directories; a
// leftover under the same name is emptied first.
inline fs::path fresh_temp_dir(const std::string& what) {
  std::random_device rd;
  fs::path p = fs::temp_directory_path() / ("kavra-" + what + "-" + std::to_string(rd()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The stream is a temporary, so the file is flushed and closed before the function returns and a
// reader sees the whole text.
inline void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fresh_temp_dir("online");
    data_ = root_ / "data";
    served_ = root_ / "served";
    fs::create_directories(data_);
    engine::RuntimeOptions o = asset_runtime_options();
    o.virtual_clock = true;
    o.data_dir = data_;
    engine::runtime_start(o);
    engine::prefs_open(data_);
    engine::clear_log_for_test();
    setup_ = tools::new_local_setup("");
    services_ =
        std::make_unique<tools::LocalServices>(served_, setup_.mail_header, setup_.mail_key);
    // The base URL is taken only after the start and goes into setup_ before the sample data and
    // the configuration are made from it. A failed assertion skips the test body, but TearDown
    // still runs.
    ASSERT_NE(services_->start(), 0);
    setup_.base_url = services_->base_url();
    tools::write_sample_data(served_, setup_);
    auto config = tools::local_online_config(setup_);
    ASSERT_TRUE(config);
    write_text(root_ / "online.json", config->dump());
    dll::online_config_open(root_ / "online.json");
  }

  void TearDown() override {
    engine::runtime_stop();
    services_->stop();
    engine::prefs_close();
    dll::online_config_clear();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Lets every request in flight end and runs the completions on the loop.
  void finish() {
    // A failure here returns from finish() only; the calling test goes on.
    ASSERT_TRUE(engine::net_wait());
    engine::advance(0);
  }

  // The path must not start with a slash: joining an absolute path would drop served_ and write
  // outside it.
  void serve(const std::string& relative, const std::string& text) {
    write_text(served_ / relative, text);
  }
  std::string url(const std::string& path) const { return setup_.base_url + path; }

  fs::path root_, data_, served_;
  tools::LocalSetup setup_;
  std::unique_ptr<tools::LocalServices> services_;
};

}  // namespace kavra::testing
