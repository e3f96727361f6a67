/*
 * Every input, even the current time, comes in as an argument and no function calls another, so
 * equal arguments give equal results.
 */
#include "main/shell_formulas.h"

#include <algorithm>
#include <array>

namespace kavra::main {

namespace {

struct Range {
  float lo, hi;
};
// The stars stand 350 units apart round the canvas centre; touches between them count 0.
constexpr std::array<Range, 5> kStarRanges = {
    {{300, 520}, {640, 870}, {1000, 1220}, {1350, 1580}, {1700, 1930}}};

}  // namespace

int rating_for_x(float x) {
  for (std::size_t i = 0; i < kStarRanges.size(); ++i)
    if (x > kStarRanges[i].lo && x < kStarRanges[i].hi) return static_cast<int>(i) + 1;
  return 0;
}

// Integer division drops the started coin: 100 seconds give 33, and 6000 seconds reach the cap.
std::int64_t uznat_razmer_bonusov(std::optional<std::int64_t> dib, std::int64_t now) {
  if (!dib) return kBonusCap;
  std::int64_t elapsed = now - *dib;
  if (elapsed < 0) return 0;
  return std::min(elapsed / kSecondsPerBonusCoin, kBonusCap);
}

// 45 gives 20 steps of 2, 5 short of the amount; 15 / 20 is 0, so 15 gets 10 steps of 1.
CountUp count_up_plan(std::int64_t amount) {
  for (int steps : {20, 10}) {
    std::int64_t part = amount / steps;
    if (part >= 1) return {steps, part};
  }
  return {5, amount / 5};
}

bool message_long_enough(const std::string& text) {
  return text.size() >= kShortestMessageBytes;
}

bool update_wanted(std::optional<int> version_code, std::optional<long long> pdv,
                   std::optional<long long> skip_ver) {
  if (!version_code || !pdv) return false;
  // An absent skip_ver counts as 0.
  return *version_code < *pdv && *pdv != skip_ver.value_or(0);
}

}  // namespace kavra::main
