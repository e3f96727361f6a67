/*
 * Turns a text script into touches and key presses fired on the loop's clock. read_input_script
 * fetches a file of bounded size and passes it to parse_input_script, which cuts off one line at a
 * time, splits it into words and has parse_line fill an event or say what it expected. The first
 * bad line empties the event list, so a script is taken whole or not at all. schedule_input then
 * gives each event its own timers, so lines need not be in order of time.
 */
#include "main/tools/scripted_input.h"

#include <charconv>
#include <cmath>
#include <set>

#include "engine/file_read.h"
#include "engine/input.h"
#include "main/tools/options.h"

namespace kavra::main {

namespace {

using engine::TouchEvent;

// A drag takes this long and is sent as this many moves, like a quick finger.
constexpr int kDragMs = 200;
// With 200 ms for the drag, the moves come 20 ms apart.
constexpr int kDragSteps = 10;

// Far beyond the canvas, yet small enough for any arithmetic on positions.
constexpr float kMaxCoordinate = 100'000;

// The key names the window reports.
bool known_key(const std::string& name) {
  static const std::set<std::string> named = {"back", "backspace", "enter", "up", "down",
                                              "left", "right",     "space", "f11"};
  if (named.count(name)) return true;
  return name.size() == 1 &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string w;
  for (char c : line) {
    // Counting '\r' as a blank lets files with Windows line ends read the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!w.empty()) out.push_back(std::move(w));
      // A moved-from string has no promised content, so it is emptied before the next word.
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(std::move(w));
  return out;
}

bool read_ms(const std::string& s, std::int64_t* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // *out may already hold an out-of-range number when this returns false, so callers must drop it
  // on failure.
  return ec == std::errc() && p == s.data() + s.size() && *out >= 0 && *out <= kMaxRunMs;
}

bool read_coordinate(const std::string& s, float* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // from_chars also accepts "inf" and "nan" for a float, hence the finite test; "1e3" is fine and
  // reads as 1000.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(*out) &&
         std::fabs(*out) <= kMaxCoordinate;
}

// Empty when the line reads; otherwise what was expected.
std::string parse_line(const std::vector<std::string>& w, InputEvent* e) {
  const std::string kTime = "a time in milliseconds from 0 to " + std::to_string(kMaxRunMs);
  // Needs at least one word in w; parse_input_script skips blank lines before calling.
  if (!read_ms(w[0], &e->at_ms)) return "expected " + kTime + " first, found '" + w[0] + "'";
  if (w.size() < 2) return "expected 'tap', 'key' or 'drag' after the time";
  const std::string& what = w[1];
  std::size_t coordinates = 0;
  if (what == "tap") {
    e->kind = InputEvent::Kind::tap;
    coordinates = 2;
  } else if (what == "drag") {
    e->kind = InputEvent::Kind::drag;
    coordinates = 4;
  } else if (what == "key") {
    e->kind = InputEvent::Kind::key;
    if (w.size() != 3 || !known_key(w[2]))
      return "expected one key name after 'key' (back, enter, up, down, left, right, space, "
             "f11, a-z, 0-9)";
    e->key = w[2];
    return {};
  } else {
    return "expected 'tap', 'key' or 'drag', found '" + what + "'";
  }
  if (w.size() != 2 + coordinates)
    return "expected " + std::to_string(coordinates) + " numbers after '" + what + "'";
  // In the order of the script's numbers; a tap fills the first two and leaves x2 and y2 at 0.
  float* out[] = {&e->x1, &e->y1, &e->x2, &e->y2};
  for (std::size_t i = 0; i < coordinates; ++i)
    if (!read_coordinate(w[2 + i], out[i]))
      return "expected a canvas coordinate (a number within ±100000), found '" + w[2 + i] + "'";
  return {};
}

}  // namespace

InputScript parse_input_script(std::string_view text) {
  InputScript script;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline, find gives npos: substr has then taken the rest, and the whole view is
    // dropped so the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines and remarks are skipped, so the number matches the line in the
    // file.
    ++number;
    auto w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    InputEvent e;
    if (std::string why = parse_line(w, &e); !why.empty()) {
      script.events.clear();
      script.error = "line " + std::to_string(number) + ": " + why;
      return script;
    }
    script.events.push_back(std::move(e));
  }
  return script;
}

namespace {

std::string refusal_text(engine::FileRefusal refusal) {
  switch (refusal) {
    case engine::FileRefusal::absent:
      return "cannot be read";
    case engine::FileRefusal::not_regular:
      return "not a regular file";
    case engine::FileRefusal::too_big:
      return "larger than " + std::to_string(engine::kMaxScriptBytes) + " bytes";
    default:
      return "cannot be read";
  }
}

}  // namespace

InputScript read_input_script(const std::string& path) {
  engine::FileRead file = engine::read_bounded_file(path, engine::kMaxScriptBytes);
  if (!file.bytes) return InputScript{{}, path + ": " + refusal_text(file.refusal)};
  InputScript script = parse_input_script(*file.bytes);
  // Relies on the parser's messages starting with "line ", the five characters cut off here; the
  // two have to change together.
  if (!script.error.empty()) {
    // "line 3: ..." becomes "script.txt:3: ...", as compilers name a place in a file.
    script.error = path + ":" + script.error.substr(5);
  }
  return script;
}

void schedule_input(engine::Scope& owner, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    // The timers fire after this function has returned, so the lambdas hold copies and never refer
    // to the caller's events.
    float x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
    switch (e.kind) {
      case InputEvent::Kind::tap:
        owner.after(e.at_ms, [x1, y1] {
          engine::input_touch(TouchEvent::Phase::began, x1, y1);
          engine::input_touch(TouchEvent::Phase::ended, x1, y1);
        });
        break;
      case InputEvent::Kind::key:
        owner.after(e.at_ms, [name = e.key] {
          engine::input_key({name, true});
          engine::input_key({name, false});
        });
        break;
      case InputEvent::Kind::drag:
        owner.after(e.at_ms, [=] { engine::input_touch(TouchEvent::Phase::began, x1, y1); });
        for (int i = 1; i <= kDragSteps; ++i) {
          float f = static_cast<float>(i) / kDragSteps;
          // Multiplied before dividing, to stay exact in integers. For "1200 drag 1837 1025 1837
          // 900", step 4 has f = 0.4 and fires at 1200 + 80 = 1280 ms with y = 1025 - 50 = 975.
          owner.after(e.at_ms + kDragMs * i / kDragSteps, [=] {
            engine::input_touch(TouchEvent::Phase::moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
            // The release shares the last move's timer, so it cannot come before that move.
            if (i == kDragSteps) engine::input_touch(TouchEvent::Phase::ended, x2, y2);
          });
        }
        break;
    }
  }
}

}  // namespace kavra::main
