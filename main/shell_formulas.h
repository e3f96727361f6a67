// The shell's small rules as pure functions: the rating a touch gives, the bonus, the
// count-up steps, the feedback length test and when the update prompt opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavra::main {

// The rating a touch at canvas x gives on the row of stars: 1..5 within a star's range
// (bounds exclusive), 0 elsewhere.
int rating_for_x(float x);

inline constexpr std::int64_t kBonusCap = 2000;
inline constexpr std::int64_t kSecondsPerBonusCoin = 3;

// One coin per full three seconds since the last collection, capped; the whole cap when
// nothing was ever collected. A clock set back before the last collection gives nothing.
std::int64_t uznat_razmer_bonusov(std::optional<std::int64_t> dib, std::int64_t now);

// The count-up of a balance by an amount: `steps` steps of `part` each (20, else 10, else
// 5 steps; the part may be 0), the last step showing the stored balance.
struct CountUp {
  int steps = 0;
  std::int64_t part = 0;
};
CountUp count_up_plan(std::int64_t amount);

// A message to the developer must be at least this many bytes of UTF-8.
inline constexpr std::size_t kShortestMessageBytes = 16;
bool message_long_enough(const std::string& text);

// The update prompt opens when this build is older than the latest version and the user
// has not declined that version.
bool update_wanted(std::optional<int> version_code, std::optional<long long> pdv,
                   std::optional<long long> skip_ver);

}  // namespace kavra::main
