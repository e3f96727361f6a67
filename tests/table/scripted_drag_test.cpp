// The drag of the README's input example lands on the bet slider's knob and moves it.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "main/tools/scripted_input.h"
#include "table_fixture.h"

namespace kavra::testing {
namespace {

class ScriptedDrag : public TableTest {};

TEST_F(ScriptedDrag, TheDocumentedDragMovesTheSliderKnob) {
  start(false);
  play_hand();
  for (int i = 0; i < 400 && !(table->hand() && table->hand()->awaiting() == mig::Awaiting::bid);
       ++i)
    engine::advance(100);
  ASSERT_EQ(table->hand()->awaiting(), mig::Awaiting::bid);
  ASSERT_TRUE(table->vis.slider_knob);
  float before = table->vis.slider_knob.y();
  mig::Money offered = table->hand()->amount_offered();
  main::InputScript s = main::parse_input_script("0 drag 1837 1025 1837 900\n");
  ASSERT_EQ(s.error, "");
  engine::Scope owner;
  main::schedule_input(owner, s.events);
  engine::advance(300);
  ASSERT_TRUE(table->vis.slider_knob);
  EXPECT_LT(table->vis.slider_knob.y(), before);
  EXPECT_GT(table->hand()->amount_offered(), offered);
}

}  // namespace
}  // namespace kavra::testing
