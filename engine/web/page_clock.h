// The page's clock stands still while the page is hidden. A browser barely runs a page in
// a background tab, then lets it run again after however long: had the game's time gone
// on meanwhile, the first turn back would run an hour of its timers at once (hands played
// without him, his clocks run out one after another). So the game takes up where it was
// when the page was put away, as if no time had passed; Unix time, which stored times
// use, goes on as it is.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/clock.h"

namespace kavra::engine::sdl {

class PageClock final : public Clock {
 public:
  // Goes on from `real`'s time, which it reads (it must outlive this one).
  explicit PageClock(const Clock& real) : real_(real) {}
  std::int64_t now_ms() const override;
  std::int64_t unix_seconds() const override { return real_.unix_seconds(); }
  void set_hidden(bool hidden);
  std::int64_t hidden_ms() const { return hidden_total_; }

 private:
  const Clock& real_;
  std::optional<std::int64_t> hidden_since_;  // real_'s time when the page was hidden
  std::int64_t hidden_total_ = 0;
};

// Puts the page's clock in place of the one in force; from then on the page's visibility
// moves it (pre.js tells of each change).
void use_page_clock();

}  // namespace kavra::engine::sdl
