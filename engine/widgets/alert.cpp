// Alerts: a light panel over a dimmed canvas with a title, a wrapped message and up to three
// buttons, answering through a callback with the pressed button's 1-based index (0: cancel).
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine {

namespace {

constexpr float kPanelW = 1200;
constexpr float kPad = 50;
constexpr float kRadius = 30;
constexpr float kTitleSize = 64;
constexpr float kMessageSize = 48;
constexpr float kButtonSize = 48;
constexpr float kButtonH = 130;
constexpr float kButtonGap = 24;
constexpr float kGap = 30;
constexpr int kMaxButtons = 3;  // an alert asks one question: three answers fit in one row
// The panel is centred, so this leaves at least 40 units free above and below it.
constexpr float kMaxPanelH = kCanvasH - 80;

constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kPanel{0.97f, 0.97f, 0.98f, 1};
constexpr Color kTitle{0.08f, 0.08f, 0.1f, 1};
constexpr Color kMessage{0.22f, 0.22f, 0.26f, 1};
constexpr Color kButton{0.88f, 0.9f, 0.94f, 1};
constexpr Color kCaption{0.1f, 0.35f, 0.75f, 1};

// One open alert. Tap and key handlers hold its id and not the alert itself, so a handler that
// runs after the alert has gone finds nothing and does nothing.
struct Alert {
  std::uint64_t id = 0;
  std::string title;
  Obj group;
  int key_listener = 0;
  std::function<void(int)> on_done;
  std::set<std::string> pressed;  // keys whose press this alert saw
};

// Open alerts in the order they were shown; the last one is the topmost and the only one that
// answers keys.
std::vector<std::shared_ptr<Alert>>& alerts() {
  static std::vector<std::shared_ptr<Alert>> a;
  return a;
}
// Ids count up and are not reused, so an old handle cannot reach a newer alert.
std::uint64_t g_next_alert = 1;

std::shared_ptr<Alert> find_alert(std::uint64_t id) {
  for (auto& a : alerts())
    if (a->id == id) return a;
  return nullptr;
}

// Takes the alert off the screen and out of the list; the caller decides about the callback.
std::shared_ptr<Alert> take(std::uint64_t id) {
  auto& all = alerts();
  auto it = std::find_if(all.begin(), all.end(), [&](auto& a) { return a->id == id; });
  if (it == all.end()) return nullptr;
  // This copy keeps the alert alive past the erase, for the clean-up below and for the caller, who
  // may still need on_done.
  auto a = *it;
  all.erase(it);
  remove_key_listener(a->key_listener);
  a->group.remove();
  return a;
}

// The alert is out of the list before its callback runs, so the callback may show another alert,
// and a second answer to the same id finds nothing to call.
void answer(std::uint64_t id, int index) {
  auto a = take(id);
  if (a && a->on_done) a->on_done(index);
}

bool is_topmost(std::uint64_t id) {
  return !alerts().empty() && alerts().back()->id == id;
}

// Made before the panel and buttons, so that it lies beneath them; its handlers return true to
// keep touches from the stage below.
Obj swallowing_layer(Obj parent) {
  Obj dim = new_rect(kCanvasW / 2, kCanvasH / 2, kCanvasW, kCanvasH, parent);
  dim.set_fill(kDim);
  dim.on_touch([](Obj, const TouchEvent&) { return true; });
  dim.on_tap([](Obj, const TapEvent&) { return true; });
  return dim;
}

// A message too long for the canvas loses its last lines; the log keeps the whole text.
std::vector<std::string> fit_lines(std::vector<std::string> lines, float line_h, float room,
                                   const std::string& title) {
  auto max_lines = static_cast<std::size_t>(std::max(1.0f, std::floor(room / line_h)));
  if (lines.size() <= max_lines) return lines;
  llog("Окно сообщения: текст не поместился, заголовок ", title);
  lines.resize(max_lines);
  lines.back() += "…";
  return lines;
}

void add_buttons(const std::shared_ptr<Alert>& a, const std::vector<std::string>& buttons,
                 float y) {
  auto n = static_cast<float>(buttons.size());
  float inner = kPanelW - 2 * kPad;
  // The gaps come off first and the rest is shared equally: of 1100 inside the padding, three
  // buttons get (1100 - 48) / 3, about 350.7 each. The list must not be empty, which show_alert
  // sees to by adding OK.
  float bw = (inner - kButtonGap * (n - 1)) / n;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Positions are centres. Two buttons are 538 wide and sit 281 to either side of the canvas
    // middle.
    float bx = kCanvasW / 2 - inner / 2 + bw / 2 + static_cast<float>(i) * (bw + kButtonGap);
    Obj b = new_rounded_rect(bx, y, bw, kButtonH, kRadius / 2, a->group);
    b.set_fill(kButton);
    b.set_name("alert button " + std::to_string(i + 1));
    int index = static_cast<int>(i) + 1;
    std::uint64_t id = a->id;
    b.on_tap([id, index](Obj, const TapEvent&) {
      answer(id, index);
      return true;
    });
    float size = kButtonSize;
    float width = measure_text(buttons[i], size).x;
    // A caption keeps 10 units free on each side by shrinking: 700 wide in a 350.7 button, it goes
    // from 48 to about 22.7. The size stops at 20 to stay readable.
    if (width > bw - 20 && width > 0) size = std::max(20.0f, size * (bw - 20) / width);
    new_text(buttons[i], bx, y, size, kCaption, a->group);
  }
}

// Handles a key for one alert: enter gives the first button's answer, 1, and a back key gives 0.
// Other keys, and keys for an alert that is not topmost, return false.
bool on_key(std::uint64_t id, const KeyEvent& e) {
  auto a = find_alert(id);
  if (!a) return false;
  // The group was removed from outside: the alert is let go and its callback is not called.
  if (!a->group.exists()) {
    take(id);
    return false;
  }
  if (e.alt || (!is_back_key(e.name) && e.name != "enter")) return false;
  if (!is_topmost(id)) return false;
  if (e.down) {
    a->pressed.insert(e.name);
    return true;
  }
  // The answer comes on release, and only for a key pressed while this alert was up. Otherwise a
  // key press that opened the alert would close it again when let go.
  if (a->pressed.count(e.name) == 0) return true;
  answer(id, e.name == "enter" ? 1 : 0);
  return true;
}

}  // namespace

// Being listed is not enough: a group removed from outside stays listed until the next upkeep or
// key event.
bool AlertHandle::showing() const {
  auto a = find_alert(id_);
  return a && a->group.exists();
}

// Text is wrapped and measured before anything but the dimming is drawn, because the panel's
// height and its top edge depend on the number of lines. The rest is then placed from the top
// down.
AlertHandle show_alert(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(int index)> on_done) {
  widget_detail::install_upkeep();
  if (buttons.empty()) {
    llog("Окно сообщения без кнопок, добавлена OK: ", title);
    buttons.push_back("OK");
  }
  if (buttons.size() > kMaxButtons) {
    llog("Окно сообщения: больше трёх кнопок, лишние убраны: ", title);
    buttons.resize(kMaxButtons);
  }
  auto a = std::make_shared<Alert>();
  a->id = g_next_alert++;
  a->title = title;
  a->on_done = std::move(on_done);
  a->group = new_group();
  a->group.set_name("alert");
  swallowing_layer(a->group);

  float text_w = kPanelW - 2 * kPad;
  float title_h = measure_text("Ag", kTitleSize).y;
  float msg_h = measure_text("Ag", kMessageSize).y;
  auto title_lines =
      title.empty() ? std::vector<std::string>{} : wrap_text(title, kTitleSize, text_w);
  if (title_lines.size() > 2) title_lines.resize(2);
  // Everything except the message: without a title it is 100 of padding, 60 of gaps and 130 of
  // buttons, 290 in all. What remains of kMaxPanelH is the message's room.
  float fixed = 2 * kPad + static_cast<float>(title_lines.size()) * title_h + 2 * kGap + kButtonH;
  auto msg_lines = message.empty() ? std::vector<std::string>{}
                                   : fit_lines(wrap_text(message, kMessageSize, text_w), msg_h,
                                               kMaxPanelH - fixed, title);
  float panel_h = fixed + static_cast<float>(msg_lines.size()) * msg_h;

  Obj panel = new_rounded_rect(kCanvasW / 2, kCanvasH / 2, kPanelW, panel_h, kRadius, a->group);
  panel.set_fill(kPanel);
  panel.set_name("alert panel");
  float y = kCanvasH / 2 - panel_h / 2 + kPad;
  for (auto& line : title_lines) {
    // Drawn twice a hair apart: the system font has no bold face here.
    new_text(line, kCanvasW / 2 + 1.5f, y + title_h / 2, kTitleSize, kTitle, a->group);
    new_text(line, kCanvasW / 2, y + title_h / 2, kTitleSize, kTitle, a->group);
    y += title_h;
  }
  y += kGap;
  for (auto& line : msg_lines) {
    new_text(line, kCanvasW / 2, y + msg_h / 2, kMessageSize, kMessage, a->group);
    y += msg_h;
  }
  y += kGap;
  add_buttons(a, buttons, y + kButtonH / 2);

  std::uint64_t id = a->id;
  a->key_listener = add_key_listener([id](const KeyEvent& e) { return on_key(id, e); });
  // Added at the end of the list, it takes the keys over from any alert already open until it
  // goes.
  alerts().push_back(a);
  return AlertHandle(id);
}

// The callback is not called, and a handle whose alert has already gone does nothing.
void cancel_alert(AlertHandle handle) {
  take(handle.id());
}

bool alert_showing() {
  return std::any_of(alerts().begin(), alerts().end(), [](auto& a) { return a->group.exists(); });
}

Obj alert_object(AlertHandle handle) {
  auto a = find_alert(handle.id());
  return a ? a->group : Obj{};
}

namespace widget_detail {

// Ids are collected first and taken afterwards, since take erases from the list this loop is
// walking. An alert that lost its group goes without calling its callback.
void alert_upkeep(std::vector<Obj>& layers) {
  std::vector<std::uint64_t> gone;
  for (auto& a : alerts()) {
    if (a->group.exists()) {
      layers.push_back(a->group);
    } else {
      gone.push_back(a->id);
      llog("Окно сообщения убрано без ответа: ", a->title);
    }
  }
  for (auto id : gone) take(id);
}

}  // namespace widget_detail

}  // namespace kavra::engine
