// The turn light belongs to the table: leaving the table in the middle of a blink ends the
// blink, so no step of it runs on a table that is gone.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

TEST_F(TableTest, LeavingTheTableDuringABlinkRunsNoFurtherBlinkStep) {
  start(false);
  play_hand();
  engine::Obj lit;
  for (int i = 0; i < 1200 && !lit; ++i) {
    engine::advance(50);
    for (const engine::Obj& picture : table->vis.foto)
      if (picture && picture.stroke_width() == 10) lit = picture;
  }
  ASSERT_TRUE(lit);
  // Every blink has an even count of steps, so an outlined step is always followed by a
  // plain one, 500 ms later, while the blink lives.
  table.reset();  // the table's pictures stay on the stage: only what it started ends
  engine::advance(3000);
  ASSERT_TRUE(lit);
  EXPECT_EQ(lit.stroke_width(), 10);
  EXPECT_EQ(lit.stroke_color(), engine::kYellow);
}

}  // namespace
}  // namespace kavra::testing
