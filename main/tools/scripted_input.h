// Scripted input on the loop's clock, for tests and reproducible bug reports. A script has
// one event a line: "<ms> tap <x> <y>", "<ms> key <name>", "<ms> drag <x1> <y1> <x2> <y2>";
// blank lines and lines starting with "#" are skipped. It is read whole before the game
// starts, and a line that does not read stops it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scope.h"

namespace kavra::main {

struct InputEvent {
  enum class Kind { tap, key, drag };
  std::int64_t at_ms = 0;  // from the start of the run, 0 to one day
  Kind kind = Kind::tap;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas units
  std::string key;
};

struct InputScript {
  std::vector<InputEvent> events;
  std::string error;  // "line N: what was expected", or the file that could not be read
};

InputScript parse_input_script(std::string_view text);
// The error names the file: "script.txt:3: expected ...", or says why the file was refused
// (none, not a regular file, larger than the bound).
InputScript read_input_script(const std::string& path);

// Every event at its time from now, on the owner's scope (the run's).
void schedule_input(engine::Scope& owner, const std::vector<InputEvent>& events);

}  // namespace kavra::main
