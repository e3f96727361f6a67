// The scene graph: groups and display objects drawn in paint order on the 2220 x 1080
// logical canvas. Objects are reached through handles; a handle that is empty or whose
// object has been removed is inert, so removing twice or touching a gone object is harmless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavra::engine {

inline constexpr float kCanvasW = 2220;
inline constexpr float kCanvasH = 1080;
// The pictures under the whole canvas (the table's surroundings, the menu's felt) and the
// dimming of alerts reach this far, centred on the canvas: 21:9 at the canvas's height and
// 4:3 at its width, so every window from 4:3 to 21:9 is filled without stretching.
inline constexpr float kBackdropW = 2520;
inline constexpr float kBackdropH = 1666;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kYellow{1, 1, 0, 1};  // full red and green, as the table's captions
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};

struct Point {
  float x = 0, y = 0;
};

// An atlas frame ("picture", "bank") or an image file (absolute path, or a name in the
// resource directory when relative).
struct ImageSource {
  std::string atlas;
  std::string name;
  static ImageSource frame(std::string atlas, std::string name) {
    return {std::move(atlas), std::move(name)};
  }
  static ImageSource file(std::string path) { return {"", std::move(path)}; }
  bool is_file() const { return atlas.empty(); }
  bool operator==(const ImageSource&) const = default;
};

enum class Kind { group, image, rect, rounded_rect, circle, polygon, text, sprite };
enum class BlendMode { normal, multiply };

struct Node;
class Obj;

struct TouchEvent {
  enum class Phase { began, moved, ended, cancelled };
  Phase phase = Phase::began;
  float x = 0, y = 0;  // canvas units
  float x_start = 0, y_start = 0;
  int id = 0;  // pointer or finger
};
struct TapEvent {
  float x = 0, y = 0;
};
// A listener returns true when it handled the event, which stops it going to objects below.
using TouchListener = std::function<bool(Obj, const TouchEvent&)>;
using TapListener = std::function<bool(Obj, const TapEvent&)>;

class Obj {
 public:
  Obj() = default;
  explicit Obj(std::shared_ptr<Node> n) : node_(std::move(n)) {}

  bool exists() const;  // present and not removed
  explicit operator bool() const { return exists(); }
  bool operator==(const Obj& o) const { return node_ == o.node_; }
  Kind kind() const;

  float x() const;
  float y() const;
  void set_x(float v);
  void set_y(float v);
  void set_pos(float x, float y);
  float rotation() const;  // degrees, clockwise on screen
  void set_rotation(float deg);
  float x_scale() const;
  float y_scale() const;
  void set_scale(float sx, float sy);
  void set_scale(float s) { set_scale(s, s); }
  float alpha() const;
  void set_alpha(float a);
  bool visible() const;
  void set_visible(bool v);
  float width() const;  // base size before scale; a text's measured size
  float height() const;
  void set_size(float w, float h);
  void set_width(float w);
  void set_height(float h);
  void set_anchor(float ax, float ay);

  Color fill_color() const;
  void set_fill(Color c);
  void set_fill(ImageSource src);
  std::optional<ImageSource> fill_image() const;
  void set_fill_scale(float sx, float sy);
  float fill_scale_x() const;
  float fill_scale_y() const;
  Color stroke_color() const;
  float stroke_width() const;
  void set_stroke(Color c, float width);
  void set_stroke_width(float width);
  BlendMode blend() const;
  void set_blend(BlendMode m);

  // Texts.
  const std::string& text() const;
  void set_text(std::string t);
  float font_size() const;
  void set_font_size(float s);

  // Sprites: play the frames once over `duration_ms` from now.
  void play();
  // A paused sprite keeps its frame; resumed, it goes on from there as if never stopped.
  void set_paused(bool paused);
  int sprite_frame() const;  // 1-based frame shown now

  void to_front();
  void to_back();
  void remove();  // harmless twice; its children go with it
  Obj parent() const;
  void insert(Obj child);  // groups: moves child here, on top
  std::vector<Obj> children() const;

  void on_touch(TouchListener l);
  void on_tap(TapListener l);
  void clear_listeners();
  bool has_listeners() const;

  // A free label for tests and the log ("card i12", "bet button").
  void set_name(std::string n);
  const std::string& name() const;

  // Canvas position of the object's anchor point after every parent's transform.
  Point world_position() const;
  bool contains_world_point(float wx, float wy) const;

  Node* node() const { return node_.get(); }
  const std::shared_ptr<Node>& shared() const { return node_; }

 private:
  std::shared_ptr<Node> node_;
};

// The root group; it exists as long as the runtime.
Obj stage();

// Creators. `parent` empty means the stage. New objects go on top of their parent.
Obj new_group(Obj parent = {});
Obj new_image(ImageSource src, float x, float y, float w, float h, Obj parent = {});
Obj new_rect(float x, float y, float w, float h, Obj parent = {});
Obj new_rounded_rect(float x, float y, float w, float h, float radius, Obj parent = {});
Obj new_circle(float x, float y, float radius, Obj parent = {});
Obj new_polygon(float x, float y, std::vector<Point> vertices, Obj parent = {});
Obj new_text(std::string text, float x, float y, float font_size, Color c = kWhite,
             Obj parent = {});
// A sprite from a sheet whose descriptor names frames "1".."frames".
Obj new_sprite(std::string sheet, int frames, std::int64_t duration_ms, float x, float y, float w,
               float h, Obj parent = {});

// Removes everything on the stage except `keep` (and their parents).
void remove_all_except(const std::vector<Obj>& keep);

// Finding objects (tests, scripted input).
std::vector<Obj> find_all(const std::function<bool(const Obj&)>& pred, Obj root = {});
Obj find_text(const std::string& text, Obj root = {});
Obj find_named(const std::string& name, Obj root = {});
// Topmost visible object with a listener at a canvas point.
std::vector<Obj> hit_test(float x, float y);

// Anything drawn changed since the last clear: the renderer redraws only then.
bool scene_dirty();
void clear_scene_dirty();
void mark_scene_dirty();

// A number that changes whenever a playing sprite shows another frame: the window redraws
// then, and not sixty times a second, while only the turn clock moves.
std::uint64_t animation_signature();

// Text measurement the backend provides; without one a fair estimate is used.
using TextMeasure = std::function<Point(const std::string& text, float font_size)>;
void set_text_measure(TextMeasure m);
Point measure_text(const std::string& text, float font_size);

// A picture about to be drawn at this canvas size (his turn clock, before his turn comes):
// the window decodes it ahead, so that its first frame neither waits for the decode nor
// goes without the picture. Elsewhere (screenshots, tests, simulations) nothing happens.
void prefetch_picture(const ImageSource& src, float w, float h);
using PicturePrefetcher = std::function<void(const ImageSource& src, float w, float h)>;
void set_picture_prefetcher(PicturePrefetcher p);

void reset_stage();

}  // namespace kavra::engine
