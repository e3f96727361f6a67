/*
 * Plays scripted taps, keys and drags through the engine's input calls. schedule_input_script()
 * reads a file into lines, schedule_input_lines() drops blanks and comments, and schedule_line()
 * sets a timer for each event. Lines are independent of each other: one that cannot be read is
 * logged and returned while the others still run.
 */
#include "main/scripted_input.h"

#include <fstream>
#include <sstream>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/timer.h"

namespace kavra::app {

namespace {

using engine::TouchEvent;

// A drag takes this long and is sent as this many moves, like a quick finger.
constexpr int kDragMs = 200;
constexpr int kDragSteps = 10;

// Expects a time in milliseconds, a word and its arguments. Everything needed is read before a
// timer is set, so a refused line leaves nothing half scheduled.
bool schedule_line(const std::string& line) {
  std::istringstream in(line);
  long long at = 0;
  std::string what;
  if (!(in >> at >> what) || at < 0) return false;
  if (what == "tap") {
    float x, y;
    if (!(in >> x >> y)) return false;
    engine::timer_after(at, [x, y] {
      engine::input_touch(TouchEvent::Phase::began, x, y);
      engine::input_touch(TouchEvent::Phase::ended, x, y);
    });
    return true;
  }
  if (what == "key") {
    std::string name;
    if (!(in >> name)) return false;
    engine::timer_after(at, [name] {
      engine::input_key({name, true});
      engine::input_key({name, false});
    });
    return true;
  }
  if (what == "drag") {
    float x1, y1, x2, y2;
    if (!(in >> x1 >> y1 >> x2 >> y2)) return false;
    engine::timer_after(at, [=] { engine::input_touch(TouchEvent::Phase::began, x1, y1); });
    // For "1200 drag 1947 1025 1947 900" the moves come every 20 ms: the fifth at 1300 with y
    // 962.5, the tenth at 1400 with y 900. The release shares the callback of the last move and so
    // cannot overtake it.
    for (int i = 1; i <= kDragSteps; ++i) {
      float f = static_cast<float>(i) / kDragSteps;
      engine::timer_after(at + kDragMs * i / kDragSteps, [=] {
        engine::input_touch(TouchEvent::Phase::moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        if (i == kDragSteps) engine::input_touch(TouchEvent::Phase::ended, x2, y2);
      });
    }
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> schedule_input_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> bad;
  for (auto& l : lines) {
    if (l.empty() || l[0] == '#') continue;
    if (!schedule_line(l)) {
      engine::llog("Не разобрана строка ввода: ", l);
      bad.push_back(l);
    }
  }
  return bad;
}

std::vector<std::string> schedule_input_script(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    engine::llog("Нет файла ввода: ", path);
    // The path itself stands as the one bad line, so the caller sees a result that is not empty.
    return {path};
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return schedule_input_lines(lines);
}

}  // namespace kavra::app
