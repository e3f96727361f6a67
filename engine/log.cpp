// The log buffer and its sinks. The buffer is what reaches the developer, so it stays
// short: past 2500 bytes only its tail from the 2000th byte on is kept.
#include "engine/log.h"

#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <sys/single_threaded.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kavra::engine {

namespace {

constexpr std::size_t kLogLimit = 2500;
constexpr std::size_t kLogKeepFrom = 1999;  // the 2000th byte, counted from 1

struct LogState {
  std::mutex mutex;  // the network worker may log while the loop does
  std::string buffer;
  bool console = false;
  std::FILE* file = nullptr;
  bool flush_each_line = true;
};

LogState& state() {
  static LogState s;
  return s;
}

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts the head off the buffer. The cut moves forward to the next character boundary so
// that the text sent to the developer is never broken UTF-8. A single line longer than
// the limit is cut again until the buffer fits, so the buffer cannot grow without end.
void trim(std::string& buffer) {
  while (buffer.size() > kLogLimit) {
    std::size_t from = kLogKeepFrom;
    while (from < buffer.size() && is_utf8_continuation(buffer[from])) ++from;
    buffer.erase(0, from);
  }
}

}  // namespace

void append_log_text(std::string& line, double v) {
  // As printf's "%.14g" in the C locale writes it, by the standard's own definition, at a
  // fraction of printf's cost.
  char text[32];
#if defined(__cpp_lib_to_chars)
  line.append(text, std::to_chars(text, text + sizeof text, v, std::chars_format::general, 14).ptr);
#else  // a library without floating-point to_chars (the browser build's)
  int n = std::snprintf(text, sizeof text, "%.14g", v);
  line.append(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
#endif
}

void append_log_text(std::string& line, long long v) {
  char text[24];
  line.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void append_log_text(std::string& line, bool v) {
  line += v ? "true" : "false";
}

void llog_line(std::string_view text) {
  LogState& s = state();
  // Until a second thread starts (the network worker) nobody can log meanwhile, and a hand
  // logs over a hundred lines: the lock is taken only when it can matter. The flag turns
  // false before a new thread runs.
  std::unique_lock lock(s.mutex, std::defer_lock);
#ifndef __EMSCRIPTEN__  // the page has one thread
  if (!__libc_single_threaded) lock.lock();
#endif
  s.buffer.append(text);
  s.buffer.push_back('\n');
  trim(s.buffer);
  if (s.console) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
    if (s.flush_each_line) std::fflush(s.file);
  }
}

std::string get_log() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.buffer;
}

void clear_log_for_test() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.buffer.clear();
}

void log_to_console(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.console = on;
}

std::string log_to_file(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return {};
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) return std::strerror(errno);
  // Lines written to the null device go nowhere: a long simulation logging there is spared
  // the writes.
  struct stat file {};
  struct stat null_device {};
  if (fstat(fileno(s.file), &file) == 0 && S_ISCHR(file.st_mode) &&
      stat("/dev/null", &null_device) == 0 && file.st_rdev == null_device.st_rdev) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  return {};
}

std::string log_file_check() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.file) return {};
  if (std::fflush(s.file) == 0 && !std::ferror(s.file)) return {};
  return errno ? std::strerror(errno) : "write error";
}

void log_flush_each_line(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.flush_each_line = on;
  if (on && s.file) std::fflush(s.file);
}

}  // namespace kavra::engine
