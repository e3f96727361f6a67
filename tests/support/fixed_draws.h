// Random draws fixed for a test: the clock stands at one Unix time, the draw counter and
// the log start empty, and all three are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "dll/rand.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace kavra::testing {

class FixedDrawsTest : public ::testing::Test {
 protected:
  static constexpr long long kNow = 1'700'000'000;

  void SetUp() override {
    engine::set_clock(&clock_);
    dll::reset_rand_counter_for_test();
    engine::clear_log_for_test();
  }
  void TearDown() override {
    engine::set_clock(nullptr);
    dll::reset_rand_counter_for_test();
    engine::clear_log_for_test();
  }

  engine::VirtualClock clock_{kNow};
};

}  // namespace kavra::testing
