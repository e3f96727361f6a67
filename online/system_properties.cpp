/*
 * Maps a property name to a value taken from uname, from the engine or from a fixed text, and
 * returns nothing for a name no branch answers.
 */
#include "online/system_properties.h"

#include <sys/utsname.h>

#include "engine/system.h"

namespace kavra::dll {

std::optional<std::string> system_property(std::string_view name) {
  utsname u{};
  // One uname call serves three names; when it fails those are absent, while the others still
  // answer.
  bool have_uname = uname(&u) == 0;
  if (name == "platform" || name == "platformName") return engine::platform();
  if (name == "platformVersion")
    return have_uname ? std::optional<std::string>(u.release) : std::nullopt;
  if (name == "architectureInfo")
    return have_uname ? std::optional<std::string>(u.machine) : std::nullopt;
  if (name == "model") return std::string("desktop");
  if (name == "manufacturer")
    return have_uname ? std::optional<std::string>(u.sysname) : std::nullopt;
  if (name == "environment") return engine::environment();
  if (name == "deviceID") return engine::device_id();
  if (name == "appVersionString") return engine::version_name();
  if (name == "androidVersionCode") {
    if (auto code = engine::version_code()) return std::to_string(*code);
  }
  return std::nullopt;
}

}  // namespace kavra::dll
