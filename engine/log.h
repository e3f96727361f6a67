// The game's log: every line goes to an in-memory buffer that the feedback form and the
// error reports send to the developer; the console and a log file are optional sinks.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kavra::engine {

// A value's text appended to a line as the log writes it: integers in full, other numbers
// with up to 14 significant digits (so 0.30000000000000004 reads 0.3), booleans as
// true/false, a null text as nil. Pieces go straight into the line: a hand logs thousands
// of lines, and a text made for each piece would cost an allocation apiece.
void append_log_text(std::string& line, double v);
void append_log_text(std::string& line, long long v);
void append_log_text(std::string& line, bool v);
inline void append_log_text(std::string& line, std::string_view v) {
  line += v;
}
inline void append_log_text(std::string& line, const char* v) {
  line += v ? v : "nil";
}
inline void append_log_text(std::string& line, const std::string& v) {
  line += v;
}
template <class T>
requires std::is_integral_v<T> &&
    (!std::is_same_v<T, bool>)void append_log_text(std::string& line, T v) {
  append_log_text(line, static_cast<long long>(v));
}
inline void append_log_text(std::string& line, float v) {
  append_log_text(line, static_cast<double>(v));
}

// The same text on its own.
template <class T>
std::string to_log_text(const T& v) {
  std::string text;
  append_log_text(text, v);
  return text;
}

// Appends one line (the pieces joined without separators) and a line feed.
void llog_line(std::string_view text);

template <class... Args>
void llog(const Args&... args) {
  // One buffer for every line of the loop thread; llog_line copies what it keeps.
  thread_local std::string line;
  line.clear();
  (append_log_text(line, args), ...);
  llog_line(line);
}

// The buffer: past 2500 bytes it keeps what follows its 2000th byte (moved on to the next
// UTF-8 character boundary). A copy, since the network worker may log meanwhile.
std::string get_log();
void clear_log_for_test();

// Sinks. The console (standard error, so that standard output stays the program's own)
// shows the log only on the developer's device or in the simulator.
void log_to_console(bool on);
// Appends to the file; an empty path closes it. Returns why the file cannot be opened.
std::string log_to_file(const std::string& path);
// Flushes the file: why what was written did not reach it (a full disk), else empty.
std::string log_file_check();
// On by default, so a crash loses no line; a long simulation turns it off for speed.
void log_flush_each_line(bool on);

}  // namespace kavra::engine
