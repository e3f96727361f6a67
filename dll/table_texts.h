// The table's texts, each in English, Russian and Chinese, indexed by interface language.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

namespace kavra::dll {

using Text3 = std::array<const char*, 3>;

inline constexpr Text3 kSixOnStage = {"Six on Stage!", "Шоха на трассе!", "宝座上的六个"};
inline constexpr Text3 kInsufficientFunds = {"Insufficient funds!", "Недостаточно средств!",
                                             "你没有足够的资金"};
// The button under "Insufficient funds!": it leaves the table for the top-up's bonus.
inline constexpr Text3 kTopUpWithBonus = {"Not enough coins: get the bonus",
                                          "Не хватает монет: получить бонус", "硬币不足：领取奖励"};
inline constexpr Text3 kThreeSevensAward = {"Three Sevens Award", "Премия за три семёрки",
                                            "三七组合的奖品"};
inline constexpr Text3 kIPass = {"I pass", "Я пас!", "我通过"};
inline constexpr Text3 kKavra = {"Kavra", "Kavra", "Kavra"};
inline constexpr Text3 kTableNumber = {"Table #", "Стол №", "表号 "};

inline std::string tr(const Text3& t, int lang) {
  return t[(lang >= 0 && lang <= 2) ? lang : 0];
}

// The text with each "{}" replaced, in order, by the values given (an amount, a card).
inline std::string tr(const Text3& t, int lang, std::initializer_list<std::string> values) {
  std::string out = tr(t, lang);
  std::size_t from = 0;
  for (const std::string& v : values) {
    std::size_t at = out.find("{}", from);
    if (at == std::string::npos) break;
    out.replace(at, 2, v);
    from = at + v.size();
  }
  return out;
}

}  // namespace kavra::dll
