#include "engine/sdl/compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kavra::engine::sdl {

namespace {
constexpr const char* kVariable = "XCOMPOSECACHE";
}  // namespace

std::optional<std::string> compose_cache_folder(const char* named, const char* xdg_cache_home,
                                                const char* home, bool root) {
  if ((named && *named) || root) return std::nullopt;
  // The XDG cache folder must be absolute; a relative one is ignored, as the XDG base
  // directory rules ask.
  std::filesystem::path base;
  if (xdg_cache_home && xdg_cache_home[0] == '/')
    base = xdg_cache_home;
  else if (home && home[0] == '/')
    base = std::filesystem::path(home) / ".cache";
  else
    return std::nullopt;
  return (base / "kavra" / "compose").string();
}

void name_compose_cache() {
  auto folder = compose_cache_folder(std::getenv(kVariable), std::getenv("XDG_CACHE_HOME"),
                                     std::getenv("HOME"), geteuid() == 0);
  if (!folder) return;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  // Xlib writes its cache only into a folder that no one else may write.
  std::filesystem::permissions(*folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  if (ec || !std::filesystem::is_directory(*folder, ec)) return;
  setenv(kVariable, folder->c_str(), 1);
}

}  // namespace kavra::engine::sdl
