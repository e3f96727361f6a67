// Atlas descriptors of any shape are read without throwing: damaged ones give nothing and
// damaged frames are left out, so they draw nothing instead of stopping the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/atlas.h"
#include "engine/log.h"

namespace kavra::engine {
namespace {

TEST(AtlasDescriptor, AGoodDescriptorGivesItsFrames) {
  auto d = parse_atlas_descriptor(
      R"({"image":"k3-1.png","frames":{"1a":{"x":0,"y":10,"w":220,"h":330},"2a":{"x":220}}})",
      "k3-1.png");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->image, "k3-1.png");
  EXPECT_EQ(d->frames.at("1a").h, 330);
  EXPECT_EQ(d->frames.at("2a").x, 220);
  EXPECT_EQ(d->frames.at("2a").w, 0);
  EXPECT_EQ(parse_atlas_descriptor(R"({"frames":{}})", "picture.png")->image, "picture.png");
}

TEST(AtlasDescriptor, DamagedDescriptorsGiveNothing) {
  for (const std::string& text : std::vector<std::string>{
           R"({"image":5,"frames":{}})", R"({"image":"../../etc/x.png","frames":{}})",
           R"({"image":"/abs.png","frames":{}})", R"({"frames":[1,2]})", R"({"frames":"a"})",
           R"({"image":"a.png"})", "[1]", "not json", "", R"({"image":"","frames":{}})",
           // Nested past the bound of every outside JSON.
           R"({"frames":{"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}}"}) {
    std::string why;
    EXPECT_FALSE(parse_atlas_descriptor(text, "a.png", &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(AtlasDescriptor, DamagedFramesAreLeftOut) {
  clear_log_for_test();
  auto d = parse_atlas_descriptor(
      R"({"frames":{"ok":{"x":1,"y":2,"w":3,"h":4},"a":{"x":"abc"},"b":5,"c":{"w":1.5},)"
      R"("d":{"h":-1},"e":{"w":99999999999},"f":{"x":null},"g":{"y":true}}})",
      "a.png");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->frames.size(), 1u);
  EXPECT_TRUE(d->frames.count("ok"));
  EXPECT_NE(get_log().find("Повреждён кадр атласа"), std::string::npos);
}

// Through the resource directory: an atlas whose descriptor has the wrong types is
// logged once and every frame of it is absent.
TEST(AtlasDescriptor, AWrongTypeInAShippedDescriptorIsLoggedNotThrown) {
  auto dir =
      std::filesystem::temp_directory_path() / ("kavra-bad-atlas-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "picture.json") << R"({"image":5,"frames":{"bank":{"x":"abc"}}})";
  atlas_set_resource_dir(dir);
  clear_log_for_test();
  EXPECT_FALSE(atlas_frame("picture", "bank"));
  EXPECT_NE(get_log().find("Повреждено описание атласа"), std::string::npos);
  atlas_set_resource_dir({});
  std::filesystem::remove_all(dir);
}

TEST(AtlasDescriptor, AResourceFileLiesInTheResourceDirectory) {
  atlas_set_resource_dir("/opt/kavra/assets");
  struct Case {
    const char* path;
    bool shipped;
  };
  for (Case c :
       {Case{"/opt/kavra/assets/k3-1.png", true}, Case{"/opt/kavra/assets/./sub/../p1.png", true},
        Case{"/opt/kavra/assets", false}, Case{"/opt/kavra/assets/../photo.png", false},
        Case{"/opt/kavra/assets-other/p1.png", false},
        Case{"/home/he/.local/share/kavra/p1.png", false}, Case{"assets/p1.png", false}})
    EXPECT_EQ(is_resource_file(c.path), c.shipped) << c.path;
  atlas_set_resource_dir({});
  EXPECT_FALSE(is_resource_file("p1.png"));
}

}  // namespace
}  // namespace kavra::engine
