// The inside of a display object, for the engine and its backends only; game code goes
// through Obj.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace kavra::engine {

struct Node {
  // User-provided: a node made by make_pooled would otherwise be zeroed whole before its
  // members' initialisers run, hundreds of bytes for every card and label.
  Node() {}
  Kind kind = Kind::group;
  bool removed = false;
  Node* parent = nullptr;
  std::vector<std::shared_ptr<Node>> children;
  // Its place among its parent's children when it was put there; kept true only where
  // nobody watches and the order does not matter (a removal moves the last one in).
  std::size_t index = 0;

  float x = 0, y = 0, rotation = 0, x_scale = 1, y_scale = 1, alpha = 1;
  bool visible = true;
  float w = 0, h = 0, radius = 0;
  float anchor_x = 0.5f, anchor_y = 0.5f;

  Color fill = kWhite;
  std::optional<ImageSource> fill_image;
  float fill_scale_x = 1, fill_scale_y = 1;
  Color stroke = kBlack;
  float stroke_width = 0;
  BlendMode blend = BlendMode::normal;

  std::string text;
  float font_size = 20;
  mutable std::optional<Point> measured;  // text size cache

  std::vector<Point> vertices;

  std::string sheet;
  int frames = 0;
  std::int64_t duration_ms = 0;
  std::optional<std::int64_t> play_start;
  std::optional<std::int64_t> paused_at;  // a held sprite shows the frame of this moment

  std::vector<TouchListener> touch;
  std::vector<TapListener> tap;
  std::string name;

  float width() const;
  float height() const;
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine then(const Affine& outer) const;  // this, then outer
  std::optional<Affine> inverse() const;
};
Affine local_transform(const Node& n);
Affine world_transform(const Node& n);
float world_alpha(const Node& n);
bool world_visible(const Node& n);

Node& stage_node();

}  // namespace kavra::engine
