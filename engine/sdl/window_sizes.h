// Which window size the desktop settings keep: the last windowed one, never a fullscreen
// or maximised one, and never more than the screen it opens on. Size events of a change to
// or from fullscreen can arrive after the change, so after leaving fullscreen only the
// restored size itself is taken.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>

namespace kavra::engine::sdl {

struct WindowSizes {
  int w = 1480, h = 720;
  bool fullscreen = false;

  void clamp_to(int usable_w, int usable_h) {
    w = std::clamp(w, 1, std::max(usable_w, 1));
    h = std::clamp(h, 1, std::max(usable_h, 1));
  }
  void enter_fullscreen() { fullscreen = true; }
  // Returns the windowed size to restore.
  std::pair<int, int> leave_fullscreen() {
    fullscreen = false;
    awaited_ = std::pair{w, h};
    return {w, h};
  }
  // The window now has this size; true when it is a new windowed size to store.
  bool seen(int seen_w, int seen_h, bool maximised) {
    if (fullscreen || maximised) return false;
    if (awaited_) {
      if (*awaited_ != std::pair{seen_w, seen_h}) return false;
      awaited_.reset();
    }
    if (seen_w == w && seen_h == h) return false;
    w = seen_w;
    h = seen_h;
    return true;
  }

 private:
  std::optional<std::pair<int, int>> awaited_;
};

}  // namespace kavra::engine::sdl
