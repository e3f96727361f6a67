// The window size the desktop settings keep across fullscreen and across screens.
#include "engine/sdl/window_sizes.h"

#include <gtest/gtest.h>

namespace kavra::engine::sdl {
namespace {

TEST(WindowSizes, FullscreenSizesAreNeverStoredEvenWhenTheirEventsComeLate) {
  WindowSizes s;
  s.w = 1200;
  s.h = 700;
  s.enter_fullscreen();
  EXPECT_FALSE(s.seen(1920, 1080, false));  // the fullscreen window
  auto restore = s.leave_fullscreen();
  EXPECT_EQ(restore, (std::pair{1200, 700}));
  EXPECT_FALSE(s.seen(1920, 1080, false));  // a late event of the fullscreen size
  EXPECT_FALSE(s.seen(1200, 700, false));   // back: nothing new to store
  EXPECT_TRUE(s.seen(1300, 720, false));    // the player resizes it afterwards
  EXPECT_FALSE(s.seen(1920, 1050, true));   // maximised is not a size of its own
  EXPECT_EQ(s.w, 1300);
  EXPECT_EQ(s.h, 720);
}

TEST(WindowSizes, AStoredSizeIsClampedToTheScreen) {
  struct Case {
    int w, h, usable_w, usable_h, want_w, want_h;
  };
  for (Case c : {Case{1920, 1080, 1920, 1050, 1920, 1050}, Case{3840, 2160, 1366, 740, 1366, 740},
                 Case{1200, 700, 1920, 1050, 1200, 700}}) {
    WindowSizes s;
    s.w = c.w;
    s.h = c.h;
    s.clamp_to(c.usable_w, c.usable_h);
    EXPECT_EQ(s.w, c.want_w);
    EXPECT_EQ(s.h, c.want_h);
  }
}

}  // namespace
}  // namespace kavra::engine::sdl
