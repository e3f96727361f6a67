// The loop's clock: monotonic milliseconds for timers and transitions, Unix seconds for
// random draws and stored times. Real in the app, virtual in tests and in headless runs,
// so that a test which fixes the clock fixes every draw.
#pragma once

#include <cstdint>

namespace kavra::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now_ms() const = 0;
  virtual std::int64_t unix_seconds() const = 0;
};

// Starts at a chosen Unix time and moves only when told to.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::int64_t start_unix_seconds = 1'700'000'000);
  std::int64_t now_ms() const override { return ms_; }
  std::int64_t unix_seconds() const override { return start_unix_ + ms_ / 1000; }
  void set_ms(std::int64_t ms) { ms_ = ms; }

 private:
  std::int64_t start_unix_;
  std::int64_t ms_ = 0;
};

// Real time; Unix seconds may be made to start at a chosen time (the developer's --seed).
class RealClock final : public Clock {
 public:
  RealClock();
  explicit RealClock(std::int64_t start_unix_seconds);
  std::int64_t now_ms() const override;
  std::int64_t unix_seconds() const override;

 private:
  std::int64_t origin_ns_;
  std::int64_t unix_offset_ = 0;
};

// The clock in force. Defaults to a real clock until the runtime installs another.
Clock& clock();
void set_clock(Clock* c);

inline std::int64_t now_ms() {
  return clock().now_ms();
}
inline std::int64_t unix_seconds() {
  return clock().unix_seconds();
}

}  // namespace kavra::engine
