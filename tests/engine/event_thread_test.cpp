// The loop and the pools belong to the event thread (the network's completions too, in
// tests/online): in a debug build, using them from another thread stops the program.
#include "engine/event_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/loop.h"
#include "engine/pool.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

class EventThreadTest : public kavra::testing::HeadlessTest {};

TEST_F(EventThreadTest, TheRuntimesThreadIsTheEventThreadAndNoOtherIs) {
  EXPECT_TRUE(on_event_thread());
  bool other = true;
  std::thread([&] { other = on_event_thread(); }).join();
  EXPECT_FALSE(other);
}

#ifndef NDEBUG
TEST_F(EventThreadTest, TheLoopAndThePoolsRefuseAnotherThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto elsewhere = [](auto fn) { std::thread(fn).join(); };
  EXPECT_DEATH(elsewhere([] { loop().post([] {}); }), "on_event_thread");
  EXPECT_DEATH(elsewhere([] { (void)make_pooled<int>(1); }), "on_event_thread");
}
#endif

}  // namespace
}  // namespace kavra::engine
