// Command-line options of the game binary: what a player needs (none) and what developers
// use for tests, bug reports and screenshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavra::app {

struct Options {
  std::string data_dir;
  std::optional<std::int64_t> seed;
  std::string screenshot;
  std::int64_t at_ms = 0;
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
};

Options parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace kavra::app
