// Scripted input on the loop's clock, for tests and reproducible bug reports.
#pragma once

#include <string>
#include <vector>

namespace kavra::app {

// Reads the script and schedules every line at its time from now. Returns the lines that
// could not be read (each is also logged).
std::vector<std::string> schedule_input_script(const std::string& path);
std::vector<std::string> schedule_input_lines(const std::vector<std::string>& lines);

}  // namespace kavra::app
