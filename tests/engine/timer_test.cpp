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

// A poll answers at the first tick of its period at or after the step that made its
// condition true; a change made from outside the loop (a tap, this test) is seen at the
// next tick, since the tick of the current moment has had its turn.
TEST_F(TimerTest, PollAnswersAtTheFirstTickAfterItsConditionTurnsTrue) {
  struct Case {
    std::int64_t set_by_timer_at;  // 0: set from outside at `outside_at`
    std::int64_t outside_at;
    std::int64_t answered_at;
  };
  const Case cases[] = {
      {130, 0, 200},  // between ticks: the next one
      {400, 0, 400},  // in a step at a tick's moment: that tick
      {0, 400, 600},  // from outside at a tick's moment: the one after
      {0, 0, 200},    // true from the start: the first tick, never the start itself
      {0, 1130, 1200},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    bool ready = false;
    std::vector<std::int64_t> answered;
    if (c.set_by_timer_at > 0 || c.outside_at == 0) {
      if (c.set_by_timer_at > 0)
        timer_after(c.set_by_timer_at, [&] { ready = true; });
      else
        ready = true;
    }
    timer_poll(
        200, 0, [&] { return ready; },
        [&](const TimerTick& t) {
          answered.push_back(now_ms());
          Timer self = t.timer;
          self.cancel();
        });
    if (c.set_by_timer_at == 0 && c.outside_at > 0) {
      advance(c.outside_at);
      ready = true;
    }
    advance(3000);
    EXPECT_EQ(answered, (std::vector<std::int64_t>{c.answered_at}))
        << c.set_by_timer_at << " / " << c.outside_at;
  }
}

TEST_F(TimerTest, PollCostsNoEventsWhileItsConditionIsFalse) {
  bool ready = false;
  int answers = 0;
  Timer poll = timer_poll(
      200, 0, [&] { return ready; }, [&] { ++answers; });
  std::uint64_t before = loop().events_run();
  advance(60 * 60 * 1000);
  EXPECT_EQ(loop().events_run(), before);
  EXPECT_TRUE(poll.active());
  // One that stays true answers at every tick, as a timer that tested it would.
  timer_after(1, [&] { ready = true; });
  advance(1000);
  EXPECT_EQ(answers, 5);
}

TEST_F(TimerTest, PollEndsAfterItsLastTickAndAnswersNoMore) {
  bool ready = false;
  std::vector<int> ticks;
  Timer poll = timer_poll(
      100, 10, [&] { return ready; }, [&](const TimerTick& t) { ticks.push_back(t.count); });
  // One whose condition never holds ends at the first step after its last tick.
  Timer idle = timer_poll(
      100, 3, [] { return false; }, [] { ADD_FAILURE(); });
  timer_after(850, [&] { ready = true; });
  advance(3000);
  EXPECT_EQ(ticks, (std::vector<int>{9, 10}));
  EXPECT_FALSE(poll.active());
  EXPECT_FALSE(idle.active());
  EXPECT_EQ(timers_alive(), 0u);
}

TEST_F(TimerTest, CancelledPollNeverAnswers) {
  bool ready = false;
  int answers = 0;
  Timer poll = timer_poll(
      200, 0, [&] { return ready; }, [&] { ++answers; });
  timer_after(100, [&] { ready = true; });   // the poll arms its tick at 200...
  timer_after(150, [&] { poll.cancel(); });  // ...which is cancelled before it comes
  advance(1000);
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace kavra::engine
