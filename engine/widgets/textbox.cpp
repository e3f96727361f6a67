// Text boxes: an editable field that takes the platform's text input while it has the
// keyboard, or a read-only page of wrapped text that scrolls by dragging. At most one box
// has the keyboard at a time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/timer.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine {

struct TextBoxState {
  TextBoxOptions opt;
  float w = 0, h = 0;
  Obj group, field, lines, caret, outside;
  std::string text;
  std::vector<std::string> laid;
  std::vector<Obj> line_objs;
  float line_h = 0, pad_x = 0, pad_y = 0;
  float scroll = 0, drag_from = 0;
  std::function<void(const TextBoxEvent&)> listener;
  bool focused = false, removed = false;
  int key_listener = 0;
  Timer blink;
};

namespace {

using State = std::shared_ptr<TextBoxState>;
using Phase = TextBoxEvent::Phase;

constexpr std::int64_t kBlinkMs = 530;
constexpr Color kPlaceholder{0.55f, 0.55f, 0.58f, 1};
constexpr Color kBorder{0.7f, 0.7f, 0.74f, 1};

std::weak_ptr<TextBoxState> g_focused;

bool alive(const State& s) {
  return s && !s->removed && s->group.exists();
}
bool single_line(const TextBoxState& s) {
  return s.opt.editable && !s.opt.multiline;
}

// The height the lines may use; a single line sits in the middle of its box.
float view_h(const TextBoxState& s) {
  if (single_line(s)) return s.line_h;
  return std::max(s.h - 2 * s.pad_y, s.line_h);
}
float content_h(const TextBoxState& s) {
  return static_cast<float>(s.laid.size()) * s.line_h;
}
float max_scroll_of(const TextBoxState& s) {
  return std::max(0.0f, content_h(s) - view_h(s));
}
float left(const TextBoxState& s) {
  return -s.w / 2 + s.pad_x;
}

std::string drop_first(const std::string& t) {
  std::size_t i = 1;
  while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  return t.substr(std::min(i, t.size()));
}

// A single line shows the end of what was typed, where the caret is.
std::string tail_that_fits(std::string t, float font_size, float width) {
  std::replace(t.begin(), t.end(), '\n', ' ');
  while (!t.empty() && measure_text(t, font_size).x > width) t = drop_first(t);
  return t;
}

void emit(const State& s, TextBoxEvent e) {
  auto l = s->listener;  // the listener may remove the box or replace itself
  if (l) l(e);
}

void place(const State& s) {
  float top = -view_h(*s) / 2;
  for (std::size_t i = 0; i < s->line_objs.size(); ++i) {
    float y = top + static_cast<float>(i) * s->line_h - s->scroll;
    s->line_objs[i].set_pos(left(*s), y);
    s->line_objs[i].set_visible(y >= top - 0.5f && y + s->line_h <= top + view_h(*s) + 0.5f);
  }
  if (!s->focused) return;
  bool empty = s->text.empty();
  std::size_t row = empty || s->laid.empty() ? 0 : s->laid.size() - 1;
  float cx = left(*s) +
             (empty || s->laid.empty() ? 0 : measure_text(s->laid[row], s->opt.font_size).x) + 2;
  s->caret.set_pos(std::min(cx, s->w / 2 - 2),
                   top + static_cast<float>(row) * s->line_h - s->scroll + s->line_h / 2);
}

void layout(const State& s) {
  for (auto& o : s->line_objs) o.remove();
  s->line_objs.clear();
  bool placeholder = s->text.empty() && !s->opt.placeholder.empty();
  const std::string& shown = placeholder ? s->opt.placeholder : s->text;
  float avail = std::max(1.0f, s->w - 2 * s->pad_x);
  if (single_line(*s))
    s->laid = {placeholder ? wrap_text(shown, s->opt.font_size, avail).front()
                           : tail_that_fits(shown, s->opt.font_size, avail)};
  else
    s->laid = wrap_text(shown, s->opt.font_size, avail);
  for (auto& line : s->laid) {
    Obj t = new_text(line, 0, 0, s->opt.font_size, placeholder ? kPlaceholder : s->opt.text_color,
                     s->lines);
    t.set_anchor(0, 0);
    s->line_objs.push_back(t);
  }
  s->scroll = s->opt.editable ? max_scroll_of(*s) : std::clamp(s->scroll, 0.0f, max_scroll_of(*s));
  place(s);
}

void start_blink(const State& s) {
  std::weak_ptr<TextBoxState> weak = s;
  s->blink = timer_repeat(kBlinkMs, 0, [weak] {
    auto st = weak.lock();
    if (alive(st) && st->focused) st->caret.set_visible(!st->caret.visible());
  });
}

// Lets go of the keyboard without telling the listener (the box is going or gone).
void drop_focus(const State& s) {
  if (!s->focused) return;
  s->focused = false;
  if (g_focused.lock() == s) {
    g_focused.reset();
    set_text_input_listener(nullptr);
  }
  remove_key_listener(s->key_listener);
  s->key_listener = 0;
  s->blink.cancel();
  s->outside.remove();
  s->caret.set_visible(false);
}

void end_editing(const State& s) {
  if (!s->focused) return;
  drop_focus(s);
  if (alive(s)) emit(s, {Phase::ended, s->text, {}, {}, 0});
}

// Typed text: line breaks only where lines may break, no control characters, and no more
// than the room max_length leaves (an IME may commit several characters at once).
void type(const State& s, const std::string& utf8) {
  std::size_t have = utf8_length(s->text);
  std::size_t room = s->opt.max_length == 0     ? std::numeric_limits<std::size_t>::max()
                     : s->opt.max_length > have ? s->opt.max_length - have
                                                : 0;
  std::string ins;
  for (std::size_t i = 0; i < utf8.size() && room > 0;) {
    std::size_t len = 1;
    while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80)
      ++len;
    std::string piece = utf8.substr(i, len);
    i += len;
    unsigned char c = static_cast<unsigned char>(piece[0]);
    if (c == '\n' && !single_line(*s)) {
      ins += piece;
    } else if (c == '\n' || c == '\t') {
      ins += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else {
      ins += piece;
    }
    --room;
  }
  if (ins.empty()) return;
  std::string old = s->text;
  s->text += ins;
  layout(s);
  s->caret.set_visible(true);
  emit(s, {Phase::editing, s->text, old, ins, 0});
}

void erase_last(const State& s) {
  if (s->text.empty()) return;
  std::string old = s->text;
  s->text = utf8_drop_last(s->text);
  layout(s);
  s->caret.set_visible(true);
  emit(s, {Phase::editing, s->text, old, {}, 1});
}

// The platform's text input goes to whichever box has the keyboard. The listener holds
// nothing of its own, so a box may let go of the keyboard from inside its own callback.
void deliver_text(const std::string& utf8) {
  auto s = g_focused.lock();
  if (!alive(s) || !s->focused || widget_detail::modal_showing()) return;
  type(s, utf8);
}

bool on_key(const std::weak_ptr<TextBoxState>& weak, const KeyEvent& e) {
  auto s = weak.lock();
  if (!alive(s) || !s->focused || widget_detail::modal_showing() || e.alt) return false;
  if (e.name == "backspace") {
    if (e.down) erase_last(s);
    return true;
  }
  // Escape is back, as everywhere: the editing ends and the screen hears the key.
  if (e.name == "back") {
    end_editing(s);
    return false;
  }
  if (e.name == "enter") {
    if (e.down && single_line(*s))
      emit(s, {Phase::submitted, s->text, {}, {}, 0});
    else if (e.down)
      type(s, "\n");
    return true;
  }
  // Letters, digits and spaces arrive as text as well; other listeners must not act on them.
  return e.name.size() == 1 || e.name == "space";
}

// A touch that begins anywhere outside the box ends the editing and goes on to what is
// there, as tapping beside a native field does.
Obj outside_catcher(const std::weak_ptr<TextBoxState>& weak) {
  Obj c = new_rect(kCanvasW / 2, kCanvasH / 2, kCanvasW, kCanvasH);
  c.set_alpha(0);
  c.set_name("text box outside");
  c.on_touch([weak](Obj, const TouchEvent& e) {
    auto s = weak.lock();
    if (e.phase == TouchEvent::Phase::began && alive(s) && !s->field.contains_world_point(e.x, e.y))
      end_editing(s);
    return false;
  });
  return c;
}

void take_keyboard(const State& s) {
  if (!alive(s) || !s->opt.editable || s->focused) return;
  if (auto other = g_focused.lock(); other && other != s) end_editing(other);
  if (!alive(s)) return;
  s->focused = true;
  g_focused = s;
  set_text_input_listener([](const std::string& utf8) { deliver_text(utf8); });
  std::weak_ptr<TextBoxState> weak = s;
  s->key_listener = add_key_listener([weak](const KeyEvent& e) { return on_key(weak, e); });
  s->outside = outside_catcher(weak);
  s->caret.set_visible(true);
  start_blink(s);
  place(s);
  emit(s, {Phase::began, s->text, {}, {}, 0});
}

void listen_to_touches(const State& s) {
  std::weak_ptr<TextBoxState> weak = s;
  s->field.on_touch([weak](Obj o, const TouchEvent& e) {
    auto st = weak.lock();
    if (!alive(st)) return false;
    if (st->opt.editable) return true;  // the tap that follows gives the keyboard
    if (e.phase == TouchEvent::Phase::began && max_scroll_of(*st) > 0) {
      set_focus(o, e.id);
      st->drag_from = st->scroll;
    } else if (e.phase == TouchEvent::Phase::moved && focus(e.id) == o) {
      TextBox(st).set_scroll_offset(st->drag_from + (e.y_start - e.y));
    }
    return true;
  });
  s->field.on_tap([weak](Obj, const TapEvent&) {
    if (auto st = weak.lock(); alive(st)) take_keyboard(st);
    return true;
  });
}

}  // namespace

TextBox new_text_box(float x, float y, float w, float h, TextBoxOptions options) {
  widget_detail::install_upkeep();
  auto s = std::make_shared<TextBoxState>();
  s->w = std::max(w, 1.0f);
  s->h = std::max(h, 1.0f);
  if (options.font_size <= 0) {
    llog("Текстовое поле: размер шрифта ", options.font_size, ", взят 40");
    options.font_size = 40;
  }
  s->opt = std::move(options);
  s->text = s->opt.text;
  s->line_h = measure_text("Ag", s->opt.font_size).y;
  s->pad_x = std::min(0.35f * s->opt.font_size, s->w / 4);
  s->pad_y = std::min(0.25f * s->opt.font_size, std::max(0.0f, (s->h - s->line_h) / 2));

  s->group = new_group(s->opt.parent);
  s->opt.parent = {};  // the box must not keep its screen alive
  s->group.set_pos(x, y);
  s->group.set_name("text box");
  s->field = new_rounded_rect(0, 0, s->w, s->h, std::min(16.0f, s->h / 4), s->group);
  s->field.set_fill(s->opt.background);
  if (s->opt.background.a <= 0)
    s->field.set_alpha(0);  // still there to be touched
  else if (s->opt.editable)
    s->field.set_stroke(kBorder, 2);
  s->lines = new_group(s->group);
  s->caret = new_rect(0, 0, std::max(2.0f, 0.06f * s->opt.font_size), 0.8f * s->line_h, s->group);
  s->caret.set_fill(s->opt.text_color);
  s->caret.set_name("text box caret");
  s->caret.set_visible(false);
  listen_to_touches(s);
  layout(s);
  return TextBox(s);
}

bool TextBox::exists() const {
  return alive(state_);
}
Obj TextBox::obj() const {
  return exists() ? state_->group : Obj{};
}

const std::string& TextBox::text() const {
  static const std::string none;
  return exists() ? state_->text : none;
}

void TextBox::set_text(std::string t) {
  if (!exists()) return;
  state_->text = std::move(t);
  layout(state_);
}

void TextBox::on_input(std::function<void(const TextBoxEvent&)> listener) {
  if (exists()) state_->listener = std::move(listener);
}

void TextBox::focus() {
  take_keyboard(state_);
}
void TextBox::unfocus() {
  if (exists()) end_editing(state_);
}
bool TextBox::focused() const {
  return exists() && state_->focused;
}

float TextBox::scroll_offset() const {
  return exists() ? state_->scroll : 0;
}
float TextBox::max_scroll() const {
  return exists() ? max_scroll_of(*state_) : 0;
}
void TextBox::set_scroll_offset(float offset) {
  if (!exists()) return;
  state_->scroll = std::clamp(offset, 0.0f, max_scroll_of(*state_));
  place(state_);
}

std::vector<std::string> TextBox::visible_lines() const {
  std::vector<std::string> out;
  if (!exists()) return out;
  for (std::size_t i = 0; i < state_->line_objs.size(); ++i)
    if (state_->line_objs[i].visible()) out.push_back(state_->laid[i]);
  return out;
}

void TextBox::remove() {
  if (!state_ || state_->removed) return;
  drop_focus(state_);
  state_->group.remove();
  state_->removed = true;
  state_->listener = nullptr;
}

namespace widget_detail {

void text_box_upkeep(std::vector<Obj>& layers) {
  auto s = g_focused.lock();
  if (!s) return;
  if (!alive(s)) {
    drop_focus(s);  // removed with its screen
    return;
  }
  if (!s->blink.active()) start_blink(s);
  if (!s->outside) s->outside = outside_catcher(s);  // swept away with the rest of a screen
  layers.push_back(s->outside);
}

}  // namespace widget_detail

}  // namespace kavra::engine
