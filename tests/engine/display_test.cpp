// The scene graph: inert handles, removal twice, paint order, hit testing through groups,
// touch focus and taps.
#include "engine/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

class DisplayTest : public kavra::testing::HeadlessTest {};

// Removing a group takes its children along, so t goes inert although only g was removed.
TEST_F(DisplayTest, RemovalIsHarmlessTwiceAndHandlesGoInert) {
  Obj g = new_group();
  Obj t = new_text("hello", 10, 20, 50, kYellow, g);
  g.remove();
  EXPECT_FALSE(t.exists());
  t.remove();
  g.remove();
  // Writes through an inert handle are dropped and reads give defaults, so x is 0 here, neither
  // the 100 just set nor the original 10.
  t.set_x(100);
  EXPECT_EQ(t.x(), 0);
  EXPECT_EQ(t.text(), "");
  Obj empty;
  empty.remove();
  empty.to_front();
  EXPECT_FALSE(find_text("hello"));
}

// Rectangles are placed by their centre: below covers 0 to 200 and above 50 to 250 on both axes,
// so the point 160, 160 lies in both. The later object is asked first, and its false lets the
// event go on.
TEST_F(DisplayTest, HitTestingFollowsPaintOrderAndListenersMayPassTheEventOn) {
  std::vector<std::string> seen;
  Obj below = new_rect(100, 100, 200, 200);
  Obj above = new_rect(150, 150, 200, 200);
  below.on_touch([&](Obj, const TouchEvent&) {
    seen.push_back("below");
    return true;
  });
  above.on_touch([&](Obj, const TouchEvent&) {
    seen.push_back("above");
    return false;
  });
  input_touch(TouchEvent::Phase::began, 160, 160);
  EXPECT_EQ(seen, (std::vector<std::string>{"above", "below"}));
  seen.clear();
  below.to_front();
  above.set_visible(false);
  input_touch(TouchEvent::Phase::began, 160, 160);
  EXPECT_EQ(seen, (std::vector<std::string>{"below"}));
}

TEST_F(DisplayTest, HitTestingHonoursGroupOffsetsRotationAndCircles) {
  Obj g = new_group();
  g.set_pos(1000, 500);
  Obj knob = new_rect(0, 0, 100, 20, g);
  // About its centre at 1000, 500 the turned knob spans x 990 to 1010 and y 450 to 550. Hence
  // 1000, 540 hits and 1040, 500 misses, the reverse of the unrotated box.
  knob.set_rotation(90);  // now 20 wide, 100 tall
  Obj disc = new_circle(300, 0, 50, g);
  knob.on_tap([](Obj, const TapEvent&) { return true; });
  disc.on_tap([](Obj, const TapEvent&) { return true; });
  EXPECT_EQ(hit_test(1000, 540).size(), 1u);
  EXPECT_TRUE(hit_test(1040, 500).empty());
  EXPECT_EQ(hit_test(1300, 540).size(), 1u);
  // The point is 45 off the centre on each axis, about 64 away against a radius of 50.
  EXPECT_TRUE(hit_test(1345, 545).empty());  // inside the box, outside the disc
}

TEST_F(DisplayTest, FocusSendsTheWholeDragToOneObject) {
  Obj knob = new_rect(500, 500, 50, 50);
  std::vector<float> ys;
  knob.on_touch([&](Obj o, const TouchEvent& e) {
    // Without focus the move to 900, 100 would miss the knob, which ends at 525, and ys would stay
    // empty. The end of the touch releases the focus.
    if (e.phase == TouchEvent::Phase::began) set_focus(o);
    if (e.phase == TouchEvent::Phase::moved) ys.push_back(e.y);
    return true;
  });
  input_touch(TouchEvent::Phase::began, 500, 500);
  input_touch(TouchEvent::Phase::moved, 900, 100);  // far outside the knob
  input_touch(TouchEvent::Phase::ended, 900, 100);
  EXPECT_EQ(ys, (std::vector<float>{100}));
  EXPECT_FALSE(focus());
}

TEST_F(DisplayTest, TapNeedsTheTouchToEndNearWhereItBegan) {
  int taps = 0;
  Obj b = new_rect(500, 500, 300, 300);
  b.on_tap([&](Obj, const TapEvent&) {
    ++taps;
    return true;
  });
  tap_object(b);
  // Both points lie inside the button, which spans 350 to 650, so only the distance between them
  // rules out a tap.
  input_touch(TouchEvent::Phase::began, 400, 400);
  input_touch(TouchEvent::Phase::ended, 600, 600);  // a drag across the button
  EXPECT_EQ(taps, 1);
}

TEST_F(DisplayTest, RemoveAllExceptKeepsTheNamedObjects) {
  Obj keep = new_text("arrow", 0, 0, 10);
  Obj g = new_group();
  Obj inner = new_rect(0, 0, 1, 1, g);
  new_rect(0, 0, 1, 1);
  remove_all_except({keep, inner});
  EXPECT_TRUE(keep.exists());
  EXPECT_TRUE(inner.exists());
  // The two are keep and g: a group survives when a kept object is inside it.
  EXPECT_EQ(stage().children().size(), 2u);
}

// Where nobody watches the paint order is not kept: a removal moves the last sibling into
// the gap. Whatever the order of removals, the objects left are the ones not removed, and
// a group's removal still takes its children.
TEST_F(DisplayTest, WhereNobodyWatchesRemovalsLeaveTheSameObjects) {
  RuntimeOptions o = kavra::testing::asset_runtime_options();
  o.animate = false;
  runtime_start(o);
  std::vector<Obj> objs;
  for (int i = 0; i < 12; ++i) objs.push_back(new_rect(static_cast<float>(i), 0, 1, 1));
  Obj g = new_group();
  Obj inner = new_rect(0, 0, 1, 1, g);
  Obj other = new_rect(1, 0, 1, 1, g);
  // Removing 3 puts g in its slot, and removing 0 brings 11 to the front slot, so 11 is then
  // removed from a place it did not start in.
  for (int i : {3, 0, 11, 5, 10, 4}) objs[static_cast<std::size_t>(i)].remove();
  inner.remove();
  std::vector<float> left;
  for (const Obj& c : stage().children())
    if (c.kind() == Kind::rect) left.push_back(c.x());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<float>{1, 2, 6, 7, 8, 9}));
  EXPECT_EQ(g.children().size(), 1u);
  g.remove();
  EXPECT_FALSE(other.exists());
  EXPECT_EQ(stage().children().size(), 6u);
  // Half of these handles are already inert; removing them again must not take the sibling now in
  // their old slot.
  for (Obj& o2 : objs) o2.remove();
  EXPECT_TRUE(stage().children().empty());
}

}  // namespace
}  // namespace kavra::engine
