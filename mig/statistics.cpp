/*
 * Keeps eight running figures in the preferences. A payout or a Kavra reads them all, changes a
 * copy and writes them all back. with_hand does the arithmetic without touching storage;
 * HandResults feeds it the change since the previous payout.
 */
#include "mig/statistics.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/prefs.h"

namespace kavra::mig {

namespace {

struct Key {
  const char* name;
  std::int64_t Statistics::*count;
};

constexpr std::array<Key, 8> kKeys = {{
    {"STAT_HP", &Statistics::hands_played},
    {"STAT_HW", &Statistics::hands_won},
    {"STAT_CW", &Statistics::coins_won},
    {"STAT_CL", &Statistics::coins_lost},
    {"STAT_BW", &Statistics::biggest_win},
    {"STAT_KP", &Statistics::kavras},
    {"STAT_BS", &Statistics::best_streak},
    {"STAT_CS", &Statistics::streak},
}};

std::int64_t plus(std::int64_t stored, std::int64_t amount) {
  return dll::add_up_to(stored, amount, kMaxStatistic);
}

}  // namespace

Statistics with_hand(Statistics s, bool won, Money change) {
  s.hands_played = plus(s.hands_played, 1);
  if (won) {
    s.hands_won = plus(s.hands_won, 1);
    s.streak = plus(s.streak, 1);
    s.best_streak = std::max(s.best_streak, s.streak);
  } else {
    s.streak = 0;
  }
  // A won hand can still lose coins: taking the bank with a change of -50 adds one win and 50 to
  // coins_lost.
  if (change > 0) {
    s.coins_won = plus(s.coins_won, change);
    s.biggest_win = std::max(s.biggest_win, std::min(change, kMaxStatistic));
  } else {
    s.coins_lost = plus(s.coins_lost, -change);
  }
  return s;
}

Statistics read_statistics() {
  Statistics s;
  for (const Key& k : kKeys)
    s.*k.count = static_cast<std::int64_t>(
        std::clamp<long long>(engine::pref_get_int(k.name).value_or(0), 0, kMaxStatistic));
  return s;
}

void store_statistics(const Statistics& s) {
  for (const Key& k : kKeys) engine::pref_set(k.name, std::to_string(s.*k.count));
}

void reset_statistics() {
  store_statistics(Statistics{});
}

void HandResults::settled(Money before, Money after, bool won) {
  Money start = start_;
  start_ = after;
  // start_ has already moved to after, so a skipped hand stays out of the next one's change. With
  // start 5000, before 4900 means he paid 100 and the hand counts; before 5000 without the bank
  // leaves the figures alone.
  if (before >= start && !won) return;
  store_statistics(with_hand(read_statistics(), won, after - start));
}

void HandResults::kavra(bool played) {
  if (!played) return;
  Statistics s = read_statistics();
  s.kavras = plus(s.kavras, 1);
  store_statistics(s);
}

}  // namespace kavra::mig
