// The drag of the input examples (the README's and --help's) lands on the bet slider's
// knob and moves it.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "main/tools/options.h"
#include "main/tools/scripted_input.h"
#include "table_fixture.h"

namespace kavra::testing {
namespace {

// Plays a hand up to the player's bid, replays a documented drag through the input script parser,
// and checks that the knob rises and the offered amount grows. The test runs once for each given
// script: a literal line and the one cut out of the help text.
class ScriptedDrag : public TableTest, public ::testing::WithParamInterface<std::string> {};

// The drag line of --help, at time 0.
std::string help_drag() {
  std::string help = main::usage();
  // The match keeps its leading space, so putting "0" in front gives a line such as "0 drag ...",
  // cut before the closing quote.
  std::size_t at = help.find(" drag ");
  std::size_t end = help.find('\'', at);
  if (at == std::string::npos || end == std::string::npos) return "";
  return "0" + help.substr(at, end - at) + "\n";
}

TEST_P(ScriptedDrag, TheDocumentedDragMovesTheSliderKnob) {
  start(false);
  play_hand();
  // The wait is bounded at 400 steps of 100, so a hand that never asks for a bid ends the loop.
  for (int i = 0; i < 400 && !(table->hand() && table->hand()->awaiting() == mig::Awaiting::bid);
       ++i)
    engine::advance(100);
  ASSERT_EQ(table->hand()->awaiting(), mig::Awaiting::bid);
  ASSERT_TRUE(table->vis.slider_knob);
  float before = table->vis.slider_knob.y();
  mig::Money offered = table->hand()->amount_offered();
  main::InputScript s = main::parse_input_script(GetParam());
  ASSERT_EQ(s.error, "");
  engine::Scope owner;
  main::schedule_input(owner, s.events);
  engine::advance(300);
  ASSERT_TRUE(table->vis.slider_knob);
  // Screen y grows downwards, so a knob dragged up ends with a smaller y.
  EXPECT_LT(table->vis.slider_knob.y(), before);
  EXPECT_GT(table->hand()->amount_offered(), offered);
}

INSTANTIATE_TEST_SUITE_P(ReadmeAndHelp, ScriptedDrag,
                         ::testing::Values("0 drag 1837 1025 1837 900\n", help_drag()));

}  // namespace
}  // namespace kavra::testing
