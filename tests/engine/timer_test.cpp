// Timers on the virtual clock: firing times, counts, pause and resume keeping what was
// left, cancelling from inside a callback, cancel all.
#include "engine/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"
#include "engine/loop.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

class TimerTest : public kavra::testing::HeadlessTest {};

TEST_F(TimerTest, RepeatsTheGivenNumberOfTimesAtItsPeriod) {
  std::vector<std::int64_t> at;
  timer_repeat(300, 3, [&] { at.push_back(now_ms()); });
  advance(5000);
  EXPECT_EQ(at, (std::vector<std::int64_t>{300, 600, 900}));
  EXPECT_EQ(timers_alive(), 0u);
}

TEST_F(TimerTest, EndlessTimerRunsUntilCancelledFromItsOwnCallback) {
  int fired = 0;
  timer_repeat(200, 0, [&](const TimerTick& t) {
    ++fired;
    if (t.count == 5) {
      Timer self = t.timer;
      self.cancel();
    }
  });
  advance(10'000);
  EXPECT_EQ(fired, 5);
}

TEST_F(TimerTest, PauseKeepsRemainingTimeAndCount) {
  std::vector<std::int64_t> at;
  Timer t = timer_repeat(2000, 3, [&] { at.push_back(now_ms()); });
  advance(2500);  // fired once at 2000, 1500 left to the next
  t.pause();
  EXPECT_TRUE(t.paused());
  EXPECT_EQ(t.remaining_ms(), 1500);
  advance(10'000);  // nothing fires while paused
  EXPECT_EQ(at.size(), 1u);
  t.resume();
  advance(10'000);
  EXPECT_EQ(at, (std::vector<std::int64_t>{2000, 14000, 16000}));
  EXPECT_EQ(t.count(), 3);
  EXPECT_FALSE(t.active());
}

TEST_F(TimerTest, PauseAndResumeOfAFinishedOrCancelledTimerDoNothing) {
  int fired = 0;
  Timer t = timer_after(100, [&] { ++fired; });
  t.cancel();
  t.resume();
  t.pause();
  Timer empty;
  empty.cancel();
  empty.resume();
  advance(1000);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, CancelAllStopsEveryTimerIncludingPausedOnes) {
  int fired = 0;
  timer_repeat(100, 0, [&] { ++fired; });
  Timer p = timer_after(100, [&] { ++fired; });
  p.pause();
  timer_cancel_all();
  p.resume();
  advance(1000);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(timers_alive(), 0u);
}

TEST_F(TimerTest, EventsRunInDueOrderAndTiesInOrderOfScheduling) {
  std::vector<int> order;
  timer_after(500, [&] { order.push_back(2); });
  timer_after(100, [&] {
    order.push_back(1);
    timer_after(400, [&] { order.push_back(3); });  // due at 500, after the earlier one
  });
  advance(1000);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerTest, RandomDrawsSeeTheVirtualUnixTime) {
  EXPECT_EQ(unix_seconds(), kStartUnix);
  advance(2999);
  EXPECT_EQ(unix_seconds(), kStartUnix + 2);
}

}  // namespace
}  // namespace kavra::engine
