// The folder the input method's compose table is kept in between starts: the game's own
// cache folder, unless the player named one or the game runs as root.
#include "engine/sdl/compose_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kavra::engine::sdl {
namespace {

TEST(ComposeCache, TheGamesCacheFolderUnlessThePlayerNamedOneOrItRunsAsRoot) {
  struct Case {
    const char* named;
    const char* xdg_cache_home;
    const char* home;
    bool root;
    std::optional<std::string> folder;
  };
  for (const Case& c : {
           Case{nullptr, "/c", "/h", false, "/c/kavra/compose"},
           Case{"", nullptr, "/h", false, "/h/.cache/kavra/compose"},
           Case{nullptr, "relative", "/h", false, "/h/.cache/kavra/compose"},
           Case{"/mine", "/c", "/h", false, std::nullopt},
           Case{nullptr, "/c", "/h", true, std::nullopt},
           Case{nullptr, nullptr, nullptr, false, std::nullopt},
           Case{nullptr, "", "relative", false, std::nullopt},
       }) {
    SCOPED_TRACE(std::string(c.named ? c.named : "-") + " " +
                 (c.xdg_cache_home ? c.xdg_cache_home : "-") + " " + (c.home ? c.home : "-"));
    EXPECT_EQ(compose_cache_folder(c.named, c.xdg_cache_home, c.home, c.root), c.folder);
  }
}

}  // namespace
}  // namespace kavra::engine::sdl
