// Exceptions escaping loop events and input listeners reach the last-resort handler, and
// the app goes on.
#include "engine/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/timer.h"
#include "tests/support/headless.h"

namespace kavra::testing {
namespace {

// Throws from timers and from touch, tap and key listeners, and checks that the messages reach the
// unhandled-error listener while the engine keeps running. The fixture gathers them in heard in
// order of arrival, through a listener set once the headless base is up and cleared before it goes
// down. Tests move time with advance and send simulated taps and keys.
class Errors : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    engine::set_unhandled_error_listener([this](const std::string& m) { heard.push_back(m); });
  }
  void TearDown() override {
    // The listener holds this, so it must be gone before the fixture is.
    engine::set_unhandled_error_listener({});
    HeadlessTest::TearDown();
  }
  std::vector<std::string> heard;
};

TEST_F(Errors, AThrowingTimerIsReportedAndLaterEventsStillRun) {
  int later = 0;
  engine::timer_after(100, [] { throw std::runtime_error("timer broke"); });
  engine::timer_after(100, [&] { ++later; });
  engine::timer_repeat(50, 4, [&] { ++later; });
  engine::advance(300);
  ASSERT_EQ(heard, std::vector<std::string>{"timer broke"});
  // One run of the second timer at 100 and four of the repeating one, at 50, 100, 150 and 200,
  // make 5.
  EXPECT_EQ(later, 5);
}

TEST_F(Errors, AnythingThrownThatIsNotAnExceptionHasNoMessage) {
  engine::timer_after(10, [] { throw 42; });
  engine::advance(10);
  EXPECT_EQ(heard, std::vector<std::string>{""});
}

TEST_F(Errors, ThrowingListenersOfTouchesTapsAndKeysAreReported) {
  engine::Obj box = engine::new_rect(100, 100, 50, 50);
  box.on_touch(
      [](engine::Obj, const engine::TouchEvent&) -> bool { throw std::logic_error("touch"); });
  box.on_tap([](engine::Obj, const engine::TapEvent&) -> bool { throw std::logic_error("tap"); });
  int key = engine::add_key_listener(
      [](const engine::KeyEvent&) -> bool { throw std::logic_error("key"); });
  engine::tap_object(box);
  engine::input_key({"a", true});
  // One tap gives the touch listener two events and the tap listener one; a throw in the first
  // touch stops neither the second nor the tap.
  EXPECT_EQ(heard, (std::vector<std::string>{"touch", "touch", "tap", "key"}));
  engine::remove_key_listener(key);
}

TEST_F(Errors, AHandlerThatThrowsItselfIsSwallowed) {
  engine::set_unhandled_error_listener(
      [](const std::string&) { throw std::runtime_error("again"); });
  int later = 0;
  engine::timer_after(10, [] { throw std::runtime_error("first"); });
  engine::timer_after(20, [&] { ++later; });
  engine::advance(30);
  EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace kavra::testing
