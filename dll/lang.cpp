// The interface language from the stored choice or from the system language.
#include "dll/lang.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/log.h"

namespace kavra::dll {

namespace {

constexpr std::array<std::string_view, 21> kRussian = {"ru", "kk", "ab", "az", "hy", "ba", "be",
                                                       "ka", "ky", "lv", "lt", "mo", "os", "tg",
                                                       "tt", "tk", "uz", "uk", "ce", "cv", "et"};
constexpr std::array<std::string_view, 5> kChinese = {"cn", "zh", "zho", "chi", "zhx"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& codes, std::string_view code) {
  // Codes are compared whole, so a three-letter code such as "zho" needs its own entry beside
  // "zh".
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string language_part(std::string_view system_language) {
  // Without a separator the search gives npos and substr keeps the whole code; "ZH_cn" becomes
  // "zh" after lowering.
  std::string code(system_language.substr(0, system_language.find_first_of("-_")));
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace

int get_ui_lang(const std::optional<std::string>& ui_lang_pref, std::string_view system_language) {
  if (ui_lang_pref) {
    // Only the exact one-character texts count; "01" or an empty choice is logged and the system
    // language decides.
    if (*ui_lang_pref == "0" || *ui_lang_pref == "1" || *ui_lang_pref == "2") {
      return (*ui_lang_pref)[0] - '0';
    }
    engine::llog("UI_LANG не прочитан: ", *ui_lang_pref);
  }
  std::string code = language_part(system_language);
  if (contains(kRussian, code)) return 1;
  if (contains(kChinese, code)) return 2;
  return 0;
}

}  // namespace kavra::dll
