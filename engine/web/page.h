// What the game asks of the page itself: its size, a line said on it, the photo picker as
// the page's file chooser, and a mark when the first frame is painted.
#pragma once

#include <string>

namespace kavra::engine::sdl {

struct PageSize {
  int w = 0, h = 0;  // CSS pixels of the browser window
};
PageSize page_size();

// One line over the page, for what the browser cannot do (no 2D canvas, closing the page); a
// passing one goes after a few seconds.
void page_says(const std::string& line, bool passing = false);

// The first frame is on the canvas: the page takes down its loading line and records the
// time (window.kavraPainted, read by the browser tests).
void page_painted();

// The loop rests between turns until something is due (`resting`), or runs a frame at a
// time; wake_page runs the next turn at once when something came from outside while it
// rests (an answer, a picked file; pre.js wakes it for input and a new size).
void page_rests(bool resting);
void wake_page();

// The page's file chooser serves the photo picker; a file dropped on the page is a drop.
void offer_page_chooser();

}  // namespace kavra::engine::sdl
