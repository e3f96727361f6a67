// What every shell screen has: its kind, its display group and what it started. The
// screen is destroyed on closing, which removes its group and cancels all it started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scope.h"
#include "engine/widgets/widgets.h"

namespace kavra::main {

class Shell;

// An arrow of the UI atlas, 90 x 70 in an orange outline: the back arrow and the send arrow.
// The group moves and hides; the picture takes the touches.
struct Arrow {
  engine::Obj group, picture;
};
Arrow new_arrow(const char* frame, float x, float y, engine::Obj parent = {});

// A box of yellow text on no background that scrolls but cannot be edited: the rules, the
// feedback note and the developer's message.
engine::TextBox read_only_box(engine::Obj parent, float x, float y, float w, float h,
                              const std::string& text, float font_size);

enum class ScreenKind {
  menu,
  rules,
  rating,
  message,
  help,
  feedback,
  update,
  topup,
  settings,
  ui_settings,
  game_settings,
};

class Screen {
 public:
  Screen(Shell& shell, ScreenKind kind);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Removes the group and cancels all the screen started; the shell does this on closing,
  // and keeps the object a moment, since the closing call may come from inside it.
  void close();

  ScreenKind kind() const { return kind_; }
  engine::Obj group() const { return group_; }

  // What a screen started outside its group and its scope ends here, as it closes. A
  // screen that overrides it calls it from its own destructor too (when still open), since
  // the base destructor cannot reach it.
  virtual void closing() {}
  // Draws the screen; run once, right after it became the open screen.
  virtual void build() = 0;
  // The back key or arrow while this screen is open; false leaves it to the platform.
  virtual bool back(bool from_arrow) = 0;
  // Keys other than back (the menus take arrows and Enter).
  virtual bool key(const std::string&) { return false; }

 protected:
  // Alerts shown by the screen go when it closes; their answers come only while it is open.
  engine::AlertHandle alert(std::string title, std::string message,
                            std::vector<std::string> buttons, std::function<void(int)> on_done);

  engine::Obj text(const std::string& t, float x, float y, float size, engine::Color c);
  // Lines broken at "\n", each centred, the block centred on y.
  void lines(const std::string& t, float y, float size, engine::Color c);
  // A tappable text; `fn` runs on each tap.
  engine::Obj entry(const std::string& t, float y, std::function<void()> fn);
  // A rounded button acting on its first touch only.
  engine::Obj button(const std::string& caption, float x, float y, float w, float h,
                     engine::Color edge, engine::Color caption_colour, std::function<void()> fn);

  Shell& shell_;
  engine::Obj group_;

 private:
  ScreenKind kind_;
  std::vector<engine::AlertHandle> alerts_;
  // What close() and the destructor both do: the scope, the alerts and the group end.
  void release();

 protected:
  // Last, so that it ends first: the screen's timers, listeners and guarded answers.
  engine::Scope scope_;
};

}  // namespace kavra::main
