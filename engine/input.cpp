/*
 * Routes touches, keys, wheel turns and typed text to listeners. A touch goes to the object
 * holding that pointer's focus, or else through hit_test until a listener returns true; a release
 * close to its press then yields a tap as well. Presses and focus are kept per pointer id, so a
 * press has to arrive before its release for a tap to come of it. Keys and wheel events run
 * through lists of listeners, and text goes to a single one.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/display_node.h"
#include "engine/errors.h"

namespace kavra::engine {

namespace {

struct Pointer {
  float x_start = 0, y_start = 0;
  bool down = false;
};

std::map<int, Obj>& focused() {
  static std::map<int, Obj> f;
  return f;
}
std::map<int, Pointer>& pointers() {
  static std::map<int, Pointer> p;
  return p;
}
// Listeners of keys or the wheel by handle, asked newest first.
template <class Listener>
using Listeners = std::vector<std::pair<int, Listener>>;
Listeners<KeyListener>& key_listeners() {
  static Listeners<KeyListener> k;
  return k;
}
Listeners<WheelListener>& wheel_listeners() {
  static Listeners<WheelListener> w;
  return w;
}
// Shared by the key and wheel lists and not restarted by reset_input, so a handle kept from before
// a reset cannot remove a listener added later.
int g_next_listener = 1;
TextInputListener g_text;

// A finger that wanders further than this between down and up is a drag, not a tap.
constexpr float kTapSlop = 24;

// A listener that throws has handled the event: it goes to the last-resort handler and no
// further.
template <class Listener, class... Args>
bool ask(const Listener& l, const Args&... args) {
  try {
    return l && l(args...);
  } catch (...) {
    report_unhandled_exception();
    return true;
  }
}

template <class Listener>
int add_to(Listeners<Listener>& all, Listener l) {
  int h = g_next_listener++;
  all.emplace_back(h, std::move(l));
  return h;
}

template <class Listener>
void remove_from(Listeners<Listener>& all, int handle) {
  std::erase_if(all, [&](auto& p) { return p.first == handle; });
}

// Listeners may add or remove listeners while they are asked.
template <class Listener, class Event>
void ask_newest_first(const Listeners<Listener>& all, const Event& e) {
  // Asking from a copy keeps the iterators valid; a listener removed during the round is still
  // asked in it, and one added waits for the next event.
  auto copy = all;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it)
    if (ask(it->second, e)) return;
}

bool deliver_touch(Obj o, const TouchEvent& e) {
  if (!o) return false;
  auto listeners = o.node()->touch;  // a listener may remove its object
  for (auto& l : listeners)
    if (ask(l, o, e)) return true;
  return false;
}

bool deliver_tap(Obj o, const TapEvent& e) {
  if (!o) return false;
  auto listeners = o.node()->tap;
  for (auto& l : listeners)
    if (ask(l, o, e)) return true;
  return false;
}

}  // namespace

void input_touch(TouchEvent::Phase phase, float x, float y, int id) {
  // A pointer seen for the first time gets an entry that is not down, so a move without a press
  // reaches only a focused object.
  auto& p = pointers()[id];
  if (phase == TouchEvent::Phase::began) {
    p.x_start = x;
    p.y_start = y;
    p.down = true;
  }
  TouchEvent e{phase, x, y, p.x_start, p.y_start, id};
  bool ends = phase == TouchEvent::Phase::ended || phase == TouchEvent::Phase::cancelled;

  auto f = focused().find(id);
  if (f != focused().end() && f->second) {
    Obj target = f->second;
    deliver_touch(target, e);
  } else {
    // A focus whose Obj tests false is dropped here, and the same event goes on to hit testing.
    if (f != focused().end()) focused().erase(f);
    if (phase == TouchEvent::Phase::began || p.down) {
      for (auto& o : hit_test(x, y))
        if (!o.node()->touch.empty() && deliver_touch(o, e)) break;
    }
  }

  // Runs whether or not a touch listener returned true. A press at (100, 100) released at (112,
  // 116) is 20 away and taps; released at (120, 120) it is about 28 away and does not.
  if (phase == TouchEvent::Phase::ended && p.down &&
      std::hypot(x - p.x_start, y - p.y_start) <= kTapSlop) {
    for (auto& o : hit_test(x, y))
      if (!o.node()->tap.empty() && deliver_tap(o, TapEvent{x, y})) break;
  }
  if (ends) {
    p.down = false;
    focused().erase(id);
  }
}

void set_focus(Obj obj, int id) {
  if (obj) focused()[id] = obj;
}
void release_focus(int id) {
  focused().erase(id);
}
Obj focus(int id) {
  auto f = focused().find(id);
  return f == focused().end() ? Obj{} : f->second;
}

int add_key_listener(KeyListener l) {
  return add_to(key_listeners(), std::move(l));
}
void remove_key_listener(int handle) {
  remove_from(key_listeners(), handle);
}
void input_key(const KeyEvent& e) {
  ask_newest_first(key_listeners(), e);
}

int add_wheel_listener(WheelListener l) {
  return add_to(wheel_listeners(), std::move(l));
}
void remove_wheel_listener(int handle) {
  remove_from(wheel_listeners(), handle);
}
void input_wheel(const WheelEvent& e) {
  ask_newest_first(wheel_listeners(), e);
}

void set_text_input_listener(TextInputListener l) {
  g_text = std::move(l);
}
void input_text(const std::string& utf8) {
  if (!g_text) return;
  auto listener = g_text;  // the listener may replace itself
  try {
    listener(utf8);
  } catch (...) {
    report_unhandled_exception();
  }
}
bool text_input_wanted() {
  return static_cast<bool>(g_text);
}

void reset_input() {
  focused().clear();
  pointers().clear();
  key_listeners().clear();
  wheel_listeners().clear();
  g_text = nullptr;
}

bool tap_object(const Obj& obj) {
  if (!obj) return false;
  // Aim at the middle of the object's box whatever its anchor.
  auto* n = obj.node();
  auto t = world_transform(*n);
  // Local coordinates count from the anchor: at width 200 an anchor_x of 0 gives 100, 0.5 gives 0
  // and 1 gives -100.
  Point mid = t.apply({(0.5f - n->anchor_x) * n->width(), (0.5f - n->anchor_y) * n->height()});
  input_touch(TouchEvent::Phase::began, mid.x, mid.y, 99);
  input_touch(TouchEvent::Phase::ended, mid.x, mid.y, 99);
  return true;
}

// The caller supplies each phase; an ended with no began before it finds the pointer up and makes
// no tap.
bool touch_object(const Obj& obj, TouchEvent::Phase phase) {
  if (!obj) return false;
  auto* n = obj.node();
  auto t = world_transform(*n);
  Point mid = t.apply({(0.5f - n->anchor_x) * n->width(), (0.5f - n->anchor_y) * n->height()});
  input_touch(phase, mid.x, mid.y, 98);
  return true;
}

}  // namespace kavra::engine
