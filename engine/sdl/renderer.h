// Draws the scene graph with an SDL renderer: a window's or a software one over a surface
// for screenshots. The canvas is centred in the output at the largest scale that shows all
// of it, and the scene is drawn over the whole output, so a window of another shape shows
// more of the table's surroundings instead of black bars. Everything that is costly to draw
// is rasterised once at the size it is drawn and reused; on a target that keeps its pixels
// only what changed since the last frame is drawn again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/display.h"
#include "engine/sdl/decoded_pictures.h"

namespace kavra::engine {
struct Node;
}

namespace kavra::engine::sdl {

// Where the canvas falls in the output, in output pixels.
struct View {
  float scale = 1;       // output pixels per canvas unit
  float ox = 0, oy = 0;  // the canvas's top-left corner
  int w = static_cast<int>(kCanvasW), h = static_cast<int>(kCanvasH);

  static View fit(int w, int h);
  Point to_canvas(float px, float py) const;
};

struct Frame {
  std::vector<SDL_Rect> rects;  // output rectangles drawn; empty when nothing changed
  // When a playing sprite next shows another frame (clock ms): the next frame is due then.
  std::optional<std::int64_t> next_sprite_frame;
  // With moves traced: the keys of the pictures (not texts) that moved or turned since the
  // last frame drawn in place.
  std::vector<std::string> moved;
};

class Renderer {
 public:
  // `waits_for_pictures`: a picture not decoded yet is decoded before the frame is drawn
  // (screenshots, tests); otherwise its decode is queued and it is left out of the frames
  // until it lands (the window).
  Renderer(SDL_Renderer* r, View view, bool waits_for_pictures = true);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void set_view(View v);
  // Whether frames list the pictures that moved (a trace of the window's frames).
  void trace_moves(bool on) { trace_moves_ = on; }
  // `keeps_pixels`: the target still holds the last frame drawn, so only the rectangles
  // that changed are cleared and drawn again, clipped. Otherwise the whole output is drawn.
  // `shows`: the clock time whose sprite frames are drawn, now unless given (a window shows
  // a frame due a moment later with the timer that woke it).
  Frame draw(bool keeps_pixels, std::optional<std::int64_t> shows = {});
  std::size_t cached_textures() const { return cache_.size(); }
  std::size_t cached_bytes() const { return cache_bytes_; }

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool opaque = false;     // every pixel covers what lies under it
    std::uint64_t used = 0;  // the frame that last drew it
    std::list<std::string>::iterator lru;
  };
  // One object as this frame draws it; frames are compared object by object.
  struct Draw {
    const Node* node = nullptr;
    // Its cache entry and that entry's key: alive until the cache is dropped, since what the
    // last frame drew is never evicted before the next frame.
    std::pair<const std::string, Entry>* entry = nullptr;
    const std::string* key = nullptr;
    SDL_Texture* tex = nullptr;
    int tw = 0, th = 0;
    bool opaque = false;
    SDL_FRect dst{};
    double angle = 0;  // turned by the renderer (only where turning is cheap)
    SDL_FPoint centre{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 alpha = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color tint{255, 255, 255, 255};
    bool extends = false;  // the picture under the canvas, drawn out into the surroundings
    SDL_Rect bounds{};
    std::size_t order = 0;
    bool same_look(const Draw& o) const;
  };

  using Cache = std::unordered_map<std::string, Entry>;
  // Makes and caches the texture of a picture not cached yet. `passing`: a picture shown for
  // a moment (a sprite's frame, a flying card at one angle), let go as soon as a frame no
  // longer draws it.
  Cache::iterator make_texture(const std::string& key, const std::function<SDL_Surface*()>& make,
                               bool passing);
  void collect(const Node& n, float parent_alpha, Frame* f);
  void add_draw(const Node& n, float alpha, Frame* f);
  void paint(const Draw& d);
  void paint_surroundings(const Draw& d);
  std::vector<SDL_Rect> damage(bool keeps_pixels, Frame* f);
  // The unturned picture of a turned one, kept for its next angle (do not free).
  SDL_Surface* flat_surface(const std::string& key, const std::function<SDL_Surface*()>& make);
  void evict();
  void forget(Cache::iterator it);
  void drop_cache();

  SDL_Renderer* r_;
  View view_;
  // The software renderer turns a texture slowly on every frame; it gets each turned
  // picture made once instead.
  bool prerotate_ = false;
  bool waits_ = true;
  Cache cache_;
  std::string key_;  // the key being written, kept for its room
  std::list<std::string> lru_;
  std::list<std::pair<std::string, SDL_Surface*>> flats_;
  std::size_t cache_bytes_ = 0;
  std::size_t frame_bytes_ = 0;       // of the entries the frame being drawn uses
  std::size_t evicted_bytes_ = 0;     // since the heap was last trimmed
  std::vector<std::string> passing_;  // keys of the passing pictures cached
  std::uint64_t frame_ = 0;
  std::int64_t shows_ = 0;  // the clock time of the frame being drawn
  std::vector<Draw> draws_, last_draws_;
  bool drawn_once_ = false;
  bool trace_moves_ = false;
};

// Queues the decodes of what the stage shows now at the view's scale, the pictures under
// the whole canvas first; returns those, which the first frame waits for.
std::vector<SourceSize> prefetch_stage(const View& view);

}  // namespace kavra::engine::sdl
