// The decoded pictures the renderer rasterises from: atlas sheets and picture files, each
// decoded once at the size it is drawn and kept while it may be drawn again, within a
// memory budget. In the window, decodes run on a worker thread and a picture appears in
// the frame after it lands; screenshots and tests wait for it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/display.h"

namespace kavra::engine::sdl {

// What the kept pictures may weigh together, and how long one nobody drew stays: a visit to
// the table draws its sheets at least once a minute. Sheets are kept packed (about 6 MiB
// for all of them in a window of 1480 x 720, 8 MiB at 1920 x 1080, 7 MiB at the canvas's
// own size), files up to 1 MiB each (six seats' pictures), and the frames unpacked last,
// up to 1 MiB.
inline constexpr std::size_t kDecodedBudgetBytes = 16u << 20;
inline constexpr std::int64_t kDecodedIdleMs = 90000;

// The output pixels per canvas unit that sheets are decoded for: an atlas sheet is made at
// the largest size the game draws its frames, so this scale is the one its copy needs.
void set_sheet_scale(float scale);

// The sheet's frame or the file of an image source as an RGBA surface (kept until the next
// call; do not free), good for drawing it at w x h; `region` is the part to draw. Decodes on
// this thread what is not there yet, waiting for a decode already on its way; nullptr when
// the picture cannot be read.
SDL_Surface* source_surface(const ImageSource& src, SDL_Rect* region, int w = 0, int h = 0);
// The same picture drawn over the whole of `out` (an RGBA surface of the size it is drawn
// at): unpacked straight into out's pixels where it is kept packed at that size, else
// scaled from its kept copy. False when the picture cannot be read.
bool draw_source(const ImageSource& src, SDL_Surface* out);
// Whether source_surface() would answer now without decoding; when not, the decode is
// queued for the worker.
bool source_ready(const ImageSource& src, int w, int h);
// A raster has been made from the source: a large file picture is let go (its texture
// holds it; only pictures small enough are kept for other sizes and blends).
void source_used(const ImageSource& src);

// Queues, in this order, the decodes of what is about to be drawn at the given pixel sizes.
struct SourceSize {
  ImageSource source;
  int w = 0, h = 0;
};
void prefetch_sources(const std::vector<SourceSize>& wanted);
// Waits for the queued decodes of these sources.
void wait_for_sources(const std::vector<SourceSize>& wanted);

// Takes in what the worker decoded; true when anything landed since the last call. The
// worker wakes the event loop with an SDL user event of this type when one lands.
bool take_decoded();
std::uint32_t decoded_event_type();

// Lets go of what nobody drew for the idle time, then of the least recently drawn until
// the budget holds.
void release_idle_sources();
void release_sources();
// What the kept pictures weigh now, and how many decodes were made since start.
std::size_t decoded_bytes();
std::size_t decodes_made();

}  // namespace kavra::engine::sdl
