// System properties by name, as the reports to the developer and the advertising set-up
// read them. The names themselves are settings (enciphered), so the reports can name any
// property this platform knows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavra::dll {

// Known names: "platform", "platformName", "platformVersion", "model", "manufacturer",
// "architectureInfo", "environment", "deviceID", "appVersionString", "androidVersionCode"
// (this build's version code; every build reports one) and "androidApiLevel" (absent off
// Android). Any other name is absent.
std::optional<std::string> system_property(std::string_view name);

}  // namespace kavra::dll
