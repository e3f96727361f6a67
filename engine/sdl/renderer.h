// Draws the scene graph with an SDL renderer: a window's (letterboxed to the logical
// canvas) or a software one over a surface for screenshots. Everything that is costly to
// draw is rasterised once at the size it is drawn and reused.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/display.h"

namespace kavra::engine {
struct Node;
}

namespace kavra::engine::sdl {

class Renderer {
 public:
  // raster_scale: output pixels per canvas unit, so texts and shapes are made crisp.
  Renderer(SDL_Renderer* r, float raster_scale);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void set_raster_scale(float s);
  // Draws the whole stage; returns true when something is still moving (a sprite plays).
  bool draw();
  std::size_t cached_textures() const { return cache_.size(); }

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::list<std::string>::iterator lru;
  };
  SDL_Texture* texture_for(const std::string& key, const std::function<SDL_Surface*()>& make,
                           int* w, int* h);
  void draw_node(const Node& n, float parent_alpha, bool* moving);
  void evict();

  SDL_Renderer* r_;
  float scale_;
  // The software renderer turns a texture slowly on every frame; it gets each turned
  // picture made once instead.
  bool prerotate_ = false;
  std::unordered_map<std::string, Entry> cache_;
  std::list<std::string> lru_;
};

}  // namespace kavra::engine::sdl
