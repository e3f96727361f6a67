// Without a sound device the game is silent, and nothing of SDL_mixer stays loaded: the
// library and the dozen it brings would sit in memory for nothing.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sdl/app.h"

namespace kavra::engine::sdl {
namespace {

bool mixer_loaded() {
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (lib) dlclose(lib);
  return lib != nullptr;
}

class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    had_driver_ = driver != nullptr;
    if (driver) driver_ = driver;
  }
  void TearDown() override {
    close_audio();
    if (had_driver_)
      setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  bool had_driver_ = false;
  std::string driver_;
};

TEST_F(SoundDevice, NoneLeavesTheMixerUnloaded) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  open_audio();
  EXPECT_FALSE(mixer_loaded());
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  // A later start finds the device: the mixer is loaded again and plays.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  open_audio();
  EXPECT_TRUE(mixer_loaded());
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
}  // namespace kavra::engine::sdl
