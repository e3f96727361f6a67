// Sounds played just before the device opens are heard when it opens; older ones are not.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace kavra::engine {
namespace {

TEST(Audio, ASoundPlayedJustBeforeTheDeviceOpensIsPlayedThen) {
  RuntimeOptions o;
  runtime_start(o);
  sound_play("old");
  advance(5000);
  sound_play("pereklyu4atel");
  advance(200);
  std::vector<std::string> played;
  set_audio_backend({[](const std::string&, const std::string&) { return true; },
                     [&](const std::string& key) { played.push_back(key); }});
  EXPECT_EQ(played, std::vector<std::string>{"pereklyu4atel"});
  sound_play("kolokol4ik");
  EXPECT_EQ(played.back(), "kolokol4ik");
  EXPECT_EQ(sound_play_count("pereklyu4atel"), 1);
  set_audio_backend({});
  runtime_stop();
}

}  // namespace
}  // namespace kavra::engine
