// The "native" widgets the screens ask of the platform: alerts, text boxes and the activity
// indicator. They are drawn in-engine on the scene graph, so they answer through callbacks
// on the event thread like everything else and can be driven by scripted input in tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace kavra::engine {

// Text layout shared by the widgets. Lines break at spaces; a word wider than the line,
// and Chinese, Japanese and Korean text (written without spaces), break between
// characters. "\n" always breaks, and spaces at the start of a paragraph are kept, since
// the rules open every paragraph with an indent.
std::vector<std::string> wrap_text(const std::string& text, float font_size, float max_width);

// UTF-8 helpers: code points in a text, and the text without its last code point.
std::size_t utf8_length(const std::string& s);
std::string utf8_drop_last(const std::string& s);

// Alerts --------------------------------------------------------------------------------
//
// A modal panel over a dimmed canvas with a title, a wrapped message and up to three
// buttons side by side. `on_done` gets the 1-based index of the pressed button (the first
// button is 1), or 0 when the user cancels with the back key. "enter" presses the first
// button; callers put the harmless answer ("Cancel", "No") first. Keys act on release,
// and only on a release whose press the alert saw, so the key that opened an alert does
// not also answer it. The newest alert is on top and alone takes touches and keys.
class AlertHandle {
 public:
  AlertHandle() = default;
  explicit AlertHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool showing() const;  // shown and not yet answered, cancelled or removed
  explicit operator bool() const { return showing(); }
  bool operator==(const AlertHandle&) const = default;

 private:
  std::uint64_t id_ = 0;
};

AlertHandle show_alert(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(int index)> on_done);
// Removes the alert without calling back; harmless on an alert already gone.
void cancel_alert(AlertHandle handle);
bool alert_showing();                  // any alert
Obj alert_object(AlertHandle handle);  // its group, for tests and screenshots

// A one-button notice over whatever is on screen, in the player's language: each text is
// its English, Russian and Chinese form, picked by `lang` (0, 1, 2). `detail` (a path, a
// system error) is added below the message as it stands. It stays until OK is pressed,
// coming back at once when a screen clears the stage under it.
using NoticeTexts = std::array<const char*, 3>;
void show_notice(const NoticeTexts& title, const NoticeTexts& message, int lang,
                 const std::string& detail = "");
bool notice_showing();  // one is up and not yet answered

// Scene overlays ------------------------------------------------------------------------
//
// What a screen shows above everything it draws later (the table's recap, a guide card, the
// way to the bonus), under the native widgets: objects on the stage, lowest first. The
// screen sets the whole list when it shows or hides one; a removed object drops out by
// itself. The widgets' upkeep keeps them on top once a frame and moves nothing while their
// order holds, so a scene at rest is never drawn again for them. Paint order is not kept
// when nobody watches (a simulation), and neither is the list.
void set_scene_overlays(const std::vector<Obj>& overlays);

// Toasts and the muted sign -------------------------------------------------------------
//
// A toast is one line in a dark band near the top of the canvas that goes by itself after
// `ms`: what a key just switched. A newer toast replaces the one showing. The muted sign
// is a crossed-out speaker in the top-right corner, there while it is asked for. Neither
// takes touches or keys; both stay above every screen and alert.
void show_toast(const std::string& text, std::int64_t ms = 1800);
std::string toast_text();  // "" when none is showing
void show_muted_sign(bool shown);
bool muted_sign_showing();

// Text boxes ----------------------------------------------------------------------------

struct TextBoxOptions {
  bool editable = true;
  bool multiline = false;
  float font_size = 40;
  std::string text;
  std::string placeholder;
  std::size_t max_length = 0;  // in characters (code points); 0: no limit
  Color text_color{0.1f, 0.1f, 0.1f, 1};
  Color background = kWhite;  // alpha 0: no field drawn, the text stands on the screen
  Obj parent;                 // removing the parent removes the box; empty: the stage
};

struct TextBoxEvent {
  enum class Phase { began, editing, ended, submitted };
  Phase phase = Phase::began;
  std::string text;       // the text after the change
  std::string old_text;   // editing: the text before it
  std::string new_chars;  // editing: what was typed ("" for a deletion)
  int num_deleted = 0;    // editing: characters removed
};

struct TextBoxState;

// A handle to a text box; copies share the box. Every operation on an empty or removed box
// does nothing (and reads give empty values).
//
// An editable box takes the keyboard when tapped (or by focus()): the platform's text
// input is switched on, "back" deletes the last character and goes no further, "enter"
// starts a new line in a multi-line box and reports "submitted" in a single-line one. A
// touch that begins outside the box, another box taking the keyboard, or unfocus() ends
// the editing. An editable box shows the end of its text, where the caret is. A read-only
// box shows its text from the top and scrolls by dragging when it is longer than the box.
class TextBox {
 public:
  TextBox() = default;
  explicit TextBox(std::shared_ptr<TextBoxState> s) : state_(std::move(s)) {}

  bool exists() const;
  explicit operator bool() const { return exists(); }
  Obj obj() const;  // the box's group, centred on the box

  const std::string& text() const;
  // Replaces the text without an event, as a program's change is not the user's input.
  void set_text(std::string t);
  // The one listener of the box's input events; a new one replaces the old.
  void on_input(std::function<void(const TextBoxEvent&)> listener);

  void focus();
  void unfocus();
  bool focused() const;

  // Read-only boxes: how far the text is scrolled up, and how far it can go.
  float scroll_offset() const;
  float max_scroll() const;
  void set_scroll_offset(float offset);

  // Texts of the lines as laid out and shown now (for tests and the log).
  std::vector<std::string> visible_lines() const;

  void remove();

 private:
  std::shared_ptr<TextBoxState> state_;
};

// x, y: the centre of the box on the canvas (or in the parent group).
TextBox new_text_box(float x, float y, float w, float h, TextBoxOptions options = {});

// Activity indicator --------------------------------------------------------------------
//
// A dimming layer with a spinning ring in the centre; it takes every touch, but not the
// keys, so that the back key can still close the screen underneath (which must hide it).
// Showing it again while shown keeps the one there; hiding it when hidden is harmless.
Obj show_activity_indicator();
void hide_activity_indicator();
bool activity_indicator_showing();

}  // namespace kavra::engine
