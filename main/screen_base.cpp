/*
 * Gives the shell's screens their common life cycle and drawing helpers. A screen gets its display
 * group on construction; the helpers draw into that group and hang their listeners and answers on
 * scope_. Both close() and the destructor end in release(), which cancels the scope, then the
 * alerts, and then removes the group. Two free functions build the arrow and the read-only text
 * box.
 */
#include "main/screen_base.h"

#include "engine/audio.h"
#include "main/shell.h"

namespace kavra::main {

using engine::Obj;

namespace {
constexpr float kLineSpacing = 1.2f;
constexpr float kCaptionMargin = 40;
}  // namespace

Arrow new_arrow(const char* frame, float x, float y, Obj parent) {
  constexpr float kW = 90, kH = 70, kEdge = 4;
  Arrow a;
  a.group = engine::new_group(parent);
  a.group.set_pos(x, y);
  Obj edge = engine::new_rect(0, 0, kW, kH, a.group);
  edge.set_fill(engine::Color{0, 0, 0, 0});
  edge.set_stroke(kOrange, kEdge);
  a.picture =
      engine::new_image(engine::ImageSource::frame("picture", frame), 0, 0, kW, kH, a.group);
  return a;
}

engine::TextBox read_only_box(Obj parent, float x, float y, float w, float h,
                              const std::string& text, float font_size) {
  engine::TextBoxOptions o;
  o.editable = false;
  o.multiline = true;
  o.font_size = font_size;
  o.text = text;
  o.text_color = engine::kYellow;
  o.background = engine::Color{0, 0, 0, 0};
  o.parent = parent;
  return engine::new_text_box(x, y, w, h, o);
}

// build() is not called here, since a virtual call from the base constructor cannot reach the
// derived screen.
Screen::Screen(Shell& shell, ScreenKind kind) : shell_(shell), kind_(kind) {
  group_ = engine::new_group();
}

// No virtual call here: a screen's own closing() has run in its own destructor, or in
// close(), by then.
Screen::~Screen() {
  release();
}

void Screen::close() {
  if (group_) closing();
  release();
}

void Screen::release() {
  // The scope ends first, so that an alert cancelled next can no longer answer into a closing
  // screen. After close() the destructor comes through here again and finds no alerts left.
  scope_.cancel();
  for (auto& a : alerts_) engine::cancel_alert(a);
  alerts_.clear();
  group_.remove();
}

engine::AlertHandle Screen::alert(std::string title, std::string message,
                                  std::vector<std::string> buttons,
                                  std::function<void(int)> on_done) {
  alerts_.push_back(engine::show_alert(std::move(title), std::move(message), std::move(buttons),
                                       scope_.guard(std::move(on_done))));
  return alerts_.back();
}

Obj Screen::text(const std::string& t, float x, float y, float size, engine::Color c) {
  return engine::new_text(t, x, y, size, c, group_);
}

void Screen::lines(const std::string& t, float y, float size, engine::Color c) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The piece after the last "\n" is added below the loop, so a text without a break gives one
  // line and a trailing break gives an empty line that counts in the centring.
  for (std::size_t nl; (nl = t.find('\n', from)) != std::string::npos; from = nl + 1)
    parts.push_back(t.substr(from, nl - from));
  parts.push_back(t.substr(from));
  float step = size * kLineSpacing;
  // Three lines of size 50 have a step of 60 and start at y - 60, which puts the middle one on y.
  float top = y - step * static_cast<float>(parts.size() - 1) / 2;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text(parts[i], engine::kCanvasW / 2, top + step * static_cast<float>(i), size, c);
}

Obj Screen::entry(const std::string& t, float y, std::function<void()> fn) {
  Obj o = text(t, engine::kCanvasW / 2, y, kEntrySize, engine::kYellow);
  scope_.on_tap(o, [fn = std::move(fn)](Obj, const engine::TapEvent&) {
    fn();
    return true;
  });
  return o;
}

Obj Screen::button(const std::string& caption, float x, float y, float w, float h,
                   engine::Color edge, engine::Color caption_colour, std::function<void()> fn) {
  Obj b = engine::new_rounded_rect(x, y, w, h, 30, group_);
  b.set_fill(engine::Color{0.066f, 0.078f, 0.145f, 0.6f});
  b.set_stroke(edge, 5);
  b.set_name(caption);
  // A long caption (the Russian ones) shrinks to stay inside its button.
  float room = w - 2 * kCaptionMargin;
  // With w = 500 the room is 420; a caption 840 wide at kEntrySize is then drawn at half that
  // size.
  float natural = engine::measure_text(caption, kEntrySize).x;
  float size = natural > room ? kEntrySize * room / natural : kEntrySize;
  text(caption, x, y, size, caption_colour);
  // Held by pointer so that copies of the listener share one flag, and so that the listener, whose
  // own captures are const, can set it.
  auto used = std::make_shared<bool>(false);
  scope_.on_touch(b, [used, fn = std::move(fn)](Obj, const engine::TouchEvent& e) {
    if (e.phase != engine::TouchEvent::Phase::began) return true;
    if (*used) return true;
    *used = true;
    fn();
    return true;
  });
  return b;
}

}  // namespace kavra::main
