// The interface language from the stored choice or the system language.
#include "dll/lang.h"

#include <gtest/gtest.h>

namespace kavra::dll {
namespace {

TEST(UiLang, StoredChoiceWins) {
  EXPECT_EQ(get_ui_lang("2", "ru"), 2);
  EXPECT_EQ(get_ui_lang("0", "zh"), 0);
  EXPECT_EQ(get_ui_lang("1", "en"), 1);
  // An unreadable stored value falls back to the system language.
  EXPECT_EQ(get_ui_lang("7", "uk"), 1);
  EXPECT_EQ(get_ui_lang("", "zho"), 2);
}

TEST(UiLang, SystemLanguageCodes) {
  for (const char* code : {"ru", "kk", "ab", "az", "hy", "ba", "be", "ka", "ky", "lv", "lt",
                           "mo", "os", "tg", "tt", "tk", "uz", "uk", "ce", "cv", "et"}) {
    EXPECT_EQ(get_ui_lang(std::nullopt, code), 1) << code;
  }
  for (const char* code : {"cn", "zh", "zho", "chi", "zhx"}) {
    EXPECT_EQ(get_ui_lang(std::nullopt, code), 2) << code;
  }
  for (const char* code : {"en", "eng", "ga", "de", "fr", "", "rus"}) {
    EXPECT_EQ(get_ui_lang(std::nullopt, code), 0) << code;
  }
  EXPECT_EQ(get_ui_lang(std::nullopt, "ru-RU"), 1);
  EXPECT_EQ(get_ui_lang(std::nullopt, "zh_CN"), 2);
  EXPECT_EQ(get_ui_lang(std::nullopt, "RU"), 1);
}

}  // namespace
}  // namespace kavra::dll
