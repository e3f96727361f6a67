// Command-line options of the game binary: what a player needs (none) and what developers
// use for tests, bug reports and screenshots. Every number has the range the game can
// carry, and an option that would do nothing in the chosen mode is an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavra::main {

// Unix seconds a run may start at: 1970 to the end of year 9999, so that seconds and the
// milliseconds of a run added to them stay far inside 64 bits.
inline constexpr std::int64_t kMaxSeed = 253'402'300'799;

// Virtual time a headless run or an input script may reach: one day, some 1,900 hands.
inline constexpr std::int64_t kMaxRunMs = 24 * 60 * 60 * 1000;

// When a screenshot is taken without --at: the opening screen stands and has settled (a
// script that taps Play shows the table by then).
inline constexpr std::int64_t kDefaultScreenshotMs = 6000;

inline constexpr int kMaxSimulatedHands = 100'000'000;

struct Options {
  std::string data_dir;
  std::optional<std::int64_t> seed;
  std::string screenshot;
  std::optional<std::int64_t> at_ms;
  std::string log_file;
  std::string input_file;
  bool gallery = false;
  bool simulator = false;
  bool help = false;
  bool version = false;
  std::optional<int> simulate;
  std::optional<int> players;
  bool blind = false;
  std::string error;  // set when the command line is wrong

  bool headless() const { return !screenshot.empty() || simulate.has_value(); }
  std::int64_t screenshot_ms() const { return at_ms.value_or(kDefaultScreenshotMs); }
};

Options parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace kavra::main
