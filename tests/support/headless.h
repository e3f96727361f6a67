// A fresh headless runtime per test: virtual clock at a fixed Unix time, the generated
// assets as resources, an empty stage.
#pragma once

#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace kavra::testing {

// Runtime options with the generated assets as resources, where the build gives them.
inline engine::RuntimeOptions asset_runtime_options() {
  engine::RuntimeOptions o;
#ifdef KAVRA_ASSET_DIR
  o.resource_dir = KAVRA_ASSET_DIR;
#endif
  return o;
}

class HeadlessTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStartUnix = 1'700'000'000;

  void SetUp() override {
    engine::RuntimeOptions o = asset_runtime_options();
    o.virtual_clock = true;
    o.start_unix_seconds = kStartUnix;
    engine::runtime_start(o);
  }
  void TearDown() override { engine::runtime_stop(); }
};

}  // namespace kavra::testing
