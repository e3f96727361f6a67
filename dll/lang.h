// The interface language: 0 English, 1 Russian, 2 Chinese.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavra::dll {

// The stored UI_LANG when it reads as 0, 1 or 2; otherwise the system language code
// ("ru", "zh", ...; a region suffix as in "ru-RU" or "zh_CN" and letter case are ignored):
// the languages of the former Soviet space give Russian, the Chinese codes Chinese, and
// every other code English.
int get_ui_lang(const std::optional<std::string>& ui_lang_pref, std::string_view system_language);

}  // namespace kavra::dll
