// CPU rasterising of what the renderer draws as textures: image frames at the size they
// are drawn, shapes with anti-aliased edges, image fills and outlines, and texts set in
// the font chain. Each result is made once and cached by the renderer.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/display.h"

namespace kavra::engine::sdl {

// The region scaled with linear filtering over the whole of `out`, copied where it has
// out's size; false when nothing could be drawn.
bool scale_into(SDL_Surface* src, const SDL_Rect& region, SDL_Surface* out);
// A copy of the region scaled to w x h (caller frees).
SDL_Surface* scaled_region(SDL_Surface* src, const SDL_Rect& region, int w, int h);
// Only `part` (in the w x h pixels) of that copy, the rest never made where the region
// has that size already (caller frees).
SDL_Surface* scaled_part(SDL_Surface* src, const SDL_Rect& region, int w, int h,
                         const SDL_Rect& part);

struct ShapeDesc {
  Kind kind = Kind::rect;
  int w = 0, h = 0;
  float radius = 0;
  Color fill = kWhite;
  std::optional<ImageSource> image;
  float fill_scale_x = 1, fill_scale_y = 1;
  Color stroke = kBlack;
  float stroke_width = 0;
  std::vector<Point> vertices;  // polygon, in pixels relative to the centre
};
SDL_Surface* rasterise_shape(const ShapeDesc& shape);  // caller frees

// Colours scaled by their own alpha, as multiplying blends want them (in place).
void premultiply_alpha(SDL_Surface* s);

// The surface turned by `degrees` (clockwise on screen) about its centre, into the smallest
// box that holds it, sampled bilinearly (caller frees; the source is left alone).
SDL_Surface* rotated_copy(SDL_Surface* src, float degrees);

// White text on transparent, to be tinted by colour modulation (caller frees).
SDL_Surface* rasterise_text(const std::string& utf8, int px);
Point measure_text_px(const std::string& utf8, int px);

}  // namespace kavra::engine::sdl
