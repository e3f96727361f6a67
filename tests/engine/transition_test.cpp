// Transitions follow the virtual clock: positions in between, completion order, delays,
// removed objects, cancel all.
#include "engine/transition.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

// Moves rects on the test clock and checks what a transition leaves in them and when its callback
// runs. Each test starts one or more transitions, then calls advance to step partway or past the
// end, and reads the object's properties between steps. Expected values are the linear share of
// the flight that has passed, so the advance amounts and the asserted positions must be changed
// together.
class TransitionTest : public kavra::testing::HeadlessTest {};

// Half of 500 ms puts x at 50 and alpha, starting from 1, at 0.5. The end is compared more
// strictly, and the callback has run by the time advance returns.
TEST_F(TransitionTest, MovesLinearlyAndLandsExactly) {
  Obj r = new_rect(0, 0, 10, 10);
  bool done = false;
  transition_to(r, {.time = 500, .x = 100.0f, .alpha = 0.0f, .on_complete = [&] { done = true; }});
  advance(250);
  EXPECT_NEAR(r.x(), 50, 0.01);
  EXPECT_NEAR(r.alpha(), 0.5, 0.01);
  EXPECT_FALSE(done);
  advance(250);
  EXPECT_FLOAT_EQ(r.x(), 100);
  EXPECT_TRUE(done);
}

// The start is read when the delay ends, not at the call: 100 + 200 * 50/100 = 200, where a start
// taken at the call would give 150.
TEST_F(TransitionTest, DelayedTransitionStartsFromWhereTheObjectIsWhenTheDelayEnds) {
  Obj r = new_rect(0, 0, 10, 10);
  transition_to(r, {.time = 100, .delay = 200, .y = 300.0f});
  advance(100);
  r.set_y(100);  // moved by someone else during the delay
  advance(150);  // 50 ms into the flight from 100 towards 300
  EXPECT_NEAR(r.y(), 200, 0.01);
  advance(100);
  EXPECT_FLOAT_EQ(r.y(), 300);
}

// The first ends at 300, the second at 100 + 100 = 200, so the one started later completes first.
TEST_F(TransitionTest, CompletionsRunInOrderOfTheirEnds) {
  std::vector<int> order;
  Obj a = new_rect(0, 0, 1, 1), b = new_rect(0, 0, 1, 1);
  transition_to(a, {.time = 300, .x = 1.0f, .on_complete = [&] { order.push_back(1); }});
  transition_to(b,
                {.time = 100, .delay = 100, .x = 1.0f, .on_complete = [&] { order.push_back(2); }});
  advance(1000);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(TransitionTest, RemovedObjectEndsSilently) {
  Obj r = new_rect(0, 0, 1, 1);
  bool done = false;
  transition_to(r, {.time = 500, .x = 10.0f, .on_complete = [&] { done = true; }});
  advance(100);
  r.remove();
  advance(1000);
  EXPECT_FALSE(done);
  EXPECT_EQ(transitions_alive(), 0u);
}

TEST_F(TransitionTest, CancelAllStopsMovementAndCallbacks) {
  Obj r = new_rect(0, 0, 1, 1);
  bool done = false;
  transition_to(r, {.time = 500, .x = 10.0f, .on_complete = [&] { done = true; }});
  advance(250);
  transition_cancel_all();
  advance(1000);
  EXPECT_FALSE(done);
  // Stopped halfway, the rect stays at 5 and does not jump to its target.
  EXPECT_NEAR(r.x(), 5, 0.01);
}

TEST_F(TransitionTest, SizeAndScaleTransitionsAndDeltaRotation) {
  Obj card = new_rounded_rect(0, 0, 100, 200, 10);
  card.set_rotation(10);
  // With delta the rotation is added to the current 10, giving 15.5. The second transition runs
  // beside it on other properties of the same card.
  transition_to(card, {.time = 200, .rotation = 5.5f, .delta = true});
  transition_to(card, {.time = 200, .x_scale = 2.0f, .y_scale = 2.0f, .height = 0.0f});
  advance(200);
  EXPECT_FLOAT_EQ(card.rotation(), 15.5f);
  EXPECT_FLOAT_EQ(card.x_scale(), 2.0f);
  EXPECT_FLOAT_EQ(card.height(), 0.0f);
}

}  // namespace
}  // namespace kavra::engine
