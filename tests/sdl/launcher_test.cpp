// The window tells the desktop the game's name, so that the launcher groups it with its
// entry (SDL 2 takes the X11 class and the Wayland app id from the environment), shows the
// entry's icon, and tells the launcher that started it when it is up.
#include "engine/sdl/launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/sdl/app.h"

namespace kavra::engine::sdl {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

TEST(Window, ItsClassIsTheEntrysNameUnlessThePlayerSetOne) {
  struct Case {
    const char* set_by_player;  // SDL_VIDEO_X11_WMCLASS before the start, or null
    const char* x11_class;
    const char* wayland_id;
  };
  for (const Case& c :
       {Case{nullptr, KAVRA_APP_ID, KAVRA_APP_ID}, Case{"mine", "mine", KAVRA_APP_ID}}) {
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    if (c.set_by_player)
      setenv("SDL_VIDEO_X11_WMCLASS", c.set_by_player, 1);
    else
      unsetenv("SDL_VIDEO_X11_WMCLASS");
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // no window opens; the names are set before
    RuntimeOptions o;
    o.resource_dir = KAVRA_ASSET_DIR;
    runtime_start(o);
    WindowOptions w;
    w.app_id = KAVRA_APP_ID;
    testing::internal::CaptureStderr();
    EXPECT_NE(run_window(w, [] {}), 0);
    testing::internal::GetCapturedStderr();
    runtime_stop();
    EXPECT_EQ(env("SDL_VIDEO_X11_WMCLASS"), c.x11_class);
    EXPECT_EQ(env("SDL_VIDEO_WAYLAND_WMCLASS"), c.wayland_id);
  }
}

TEST(StartupNotice, TheLaunchersIdIsTakenOnceAndNotPassedOn) {
  setenv("DESKTOP_STARTUP_ID", "launcher-7_TIME42", 1);
  EXPECT_EQ(take_startup_id(), "launcher-7_TIME42");
  EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
  EXPECT_EQ(take_startup_id(), "");
}

TEST(StartupNotice, TheRemoveMessageQuotesTheIdAndEndsInAZeroByte) {
  struct Case {
    std::string id, message;
  };
  for (const Case& c : {Case{"launcher-7_TIME42", "remove: ID=\"launcher-7_TIME42\""},
                        Case{"a \"b\" c\\d", "remove: ID=\"a \\\"b\\\" c\\\\d\""}})
    EXPECT_EQ(startup_remove_message(c.id), c.message + std::string(1, '\0')) << c.id;
}

TEST(WindowIcon, IsTheEntrysIconFromBesideTheAssets) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr);
  RuntimeOptions o;
  o.resource_dir = KAVRA_ASSET_DIR;
  runtime_start(o);
  clear_log_for_test();
  set_window_icon(w, KAVRA_APP_ID);
  EXPECT_EQ(get_log(), "");
  set_window_icon(w, "no.such.app");
  EXPECT_THAT(get_log(), testing::HasSubstr("Нет значка окна"));
  runtime_stop();
  SDL_DestroyWindow(w);
  SDL_Quit();
}

}  // namespace
}  // namespace kavra::engine::sdl
