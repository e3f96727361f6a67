// Scene graph bookkeeping: creation, properties, paint order, removal, hit testing. Every
// change bumps the scene version so the renderer knows when a redraw is due.
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/clock.h"
#include "engine/display_node.h"
#include "engine/log.h"
#include "engine/pool.h"
#include "engine/runtime.h"

namespace kavra::engine {

namespace {

std::shared_ptr<Node>& stage_ptr() {
  static std::shared_ptr<Node> s = std::make_shared<Node>();
  return s;
}
std::uint64_t g_version = 1;
std::uint64_t g_drawn_version = 0;
TextMeasure g_measure;
PicturePrefetcher g_prefetcher;

void touch_scene() {
  ++g_version;
}

// Handles may outlast their node's place in the scene. A removed node is treated like an empty
// handle, so getters built on this fall back to defaults and setters do nothing.
Node* live(const std::shared_ptr<Node>& n) {
  return n && !n->removed ? n.get() : nullptr;
}

// Takes n out of its parent's list. The index is a hint, since erasing and rotating do not
// renumber the siblings, so it is used only after checking that the slot really holds n; otherwise
// the list is searched. Callers hold a reference of their own, because dropping the list's one
// could free n before its parent is cleared.
void detach(Node* n) {
  if (!n->parent) return;
  auto& siblings = n->parent->children;
  std::size_t at = n->index;
  if (!watched() && at < siblings.size() && siblings[at].get() == n) {
    // Nobody sees the paint order: the last sibling takes the node's place, and nothing
    // is searched or shifted.
    std::shared_ptr<Node> self = std::move(siblings[at]);
    // When n is the last sibling, its slot was just emptied by the move and back() is that same
    // null pointer, which must not be dereferenced.
    if (at + 1 < siblings.size()) {
      siblings[at] = std::move(siblings.back());
      siblings[at]->index = at;
    }
    siblings.pop_back();
    n->parent = nullptr;
    return;
  }
  // A node is among its siblings once, most often among the newest: look from the end.
  auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                         [n](const std::shared_ptr<Node>& c) { return c.get() == n; });
  if (it != siblings.rend()) siblings.erase(std::next(it).base());
  n->parent = nullptr;
}

// The whole subtree is marked, so handles to descendants go dead too. Clearing the listeners
// releases what they captured: a handle to their own node would keep it alive in a cycle.
void mark_removed(Node* n) {
  n->removed = true;
  n->touch.clear();
  n->tap.clear();
  for (auto& c : n->children) mark_removed(c.get());
}

// A parent that is not a group is replaced by the stage. The new node goes last among its
// siblings, which puts it in front of them.
Obj attach(std::shared_ptr<Node> n, Obj parent) {
  Node* p = parent ? parent.node() : stage_ptr().get();
  if (p->kind != Kind::group) p = stage_ptr().get();
  n->parent = p;
  n->index = p->children.size();
  p->children.push_back(n);
  touch_scene();
  return Obj(std::move(n));
}

std::shared_ptr<Node> make(Kind k, float x, float y, float w, float h) {
  auto n = make_pooled<Node>();
  n->kind = k;
  n->x = x;
  n->y = y;
  n->w = w;
  n->h = h;
  return n;
}

}  // namespace

// Text is measured on the first request and the result kept until set_text() or set_font_size()
// resets it; a w or h set on a text node is not reported.
float Node::width() const {
  if (kind == Kind::text) {
    if (!measured) measured = measure_text(text, font_size);
    return measured->x;
  }
  return w;
}

float Node::height() const {
  if (kind == Kind::text) {
    if (!measured) measured = measure_text(text, font_size);
    return measured->y;
  }
  return h;
}

// Applies this transform first and o second, so a child's goes on the left: child.then(parent). A
// child at x = 10 in a parent at 100 with scale 2 lands at 2 * 10 + 100 = 120.
Affine Affine::then(const Affine& o) const {
  return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
          o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

std::optional<Affine> Affine::inverse() const {
  float det = a * d - b * c;
  // A scale of 0 flattens the object and leaves no way back from world to local space, so callers
  // must handle an empty result.
  if (std::fabs(det) < 1e-9f) return std::nullopt;
  Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine local_transform(const Node& n) {
  float rad = n.rotation * 3.14159265358979f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  // Scale works first, then rotation, then the move to x, y. At 90 degrees and scale 1, local (1,
  // 0) on a node at (10, 20) lands at (10, 21).
  return {cs * n.x_scale, sn * n.x_scale, -sn * n.y_scale, cs * n.y_scale, n.x, n.y};
}

Affine world_transform(const Node& n) {
  Affine t = local_transform(n);
  for (Node* p = n.parent; p; p = p->parent) t = t.then(local_transform(*p));
  return t;
}

float world_alpha(const Node& n) {
  float a = n.alpha;
  for (Node* p = n.parent; p; p = p->parent) a *= p->alpha;
  return a;
}

bool world_visible(const Node& n) {
  for (const Node* p = &n; p; p = p->parent)
    if (!p->visible || p->removed) return false;
  return true;
}

Node& stage_node() {
  return *stage_ptr();
}

bool Obj::exists() const {
  return live(node_) != nullptr;
}
Kind Obj::kind() const {
  return node_ ? node_->kind : Kind::group;
}

#define KAVRA_GET(expr, fallback)   \
  do {                              \
    Node* n = live(node_);          \
    return n ? (expr) : (fallback); \
  } while (0)
// Each use on a live node counts as a change, even when the value stays the same. Several
// assignments go in as one parenthesised comma expression, since bare commas would split them into
// separate macro arguments.
#define KAVRA_SET(stmt)    \
  do {                     \
    Node* n = live(node_); \
    if (!n) return;        \
    stmt;                  \
    touch_scene();         \
  } while (0)

float Obj::x() const {
  KAVRA_GET(n->x, 0.0f);
}
float Obj::y() const {
  KAVRA_GET(n->y, 0.0f);
}
void Obj::set_x(float v) {
  KAVRA_SET(n->x = v);
}
void Obj::set_y(float v) {
  KAVRA_SET(n->y = v);
}
void Obj::set_pos(float x, float y) {
  KAVRA_SET((n->x = x, n->y = y));
}
float Obj::rotation() const {
  KAVRA_GET(n->rotation, 0.0f);
}
void Obj::set_rotation(float deg) {
  KAVRA_SET(n->rotation = deg);
}
float Obj::x_scale() const {
  KAVRA_GET(n->x_scale, 1.0f);
}
float Obj::y_scale() const {
  KAVRA_GET(n->y_scale, 1.0f);
}
void Obj::set_scale(float sx, float sy) {
  KAVRA_SET((n->x_scale = sx, n->y_scale = sy));
}
float Obj::alpha() const {
  KAVRA_GET(n->alpha, 0.0f);
}
void Obj::set_alpha(float a) {
  KAVRA_SET(n->alpha = std::clamp(a, 0.0f, 1.0f));
}
bool Obj::visible() const {
  KAVRA_GET(n->visible, false);
}
void Obj::set_visible(bool v) {
  KAVRA_SET(n->visible = v);
}
float Obj::width() const {
  KAVRA_GET(n->width(), 0.0f);
}
float Obj::height() const {
  KAVRA_GET(n->height(), 0.0f);
}
void Obj::set_size(float w, float h) {
  KAVRA_SET((n->w = std::max(w, 0.0f), n->h = std::max(h, 0.0f)));
}
void Obj::set_width(float w) {
  KAVRA_SET(n->w = std::max(w, 0.0f));
}
void Obj::set_height(float h) {
  KAVRA_SET(n->h = std::max(h, 0.0f));
}
void Obj::set_anchor(float ax, float ay) {
  KAVRA_SET((n->anchor_x = ax, n->anchor_y = ay));
}

Color Obj::fill_color() const {
  KAVRA_GET(n->fill, kWhite);
}
void Obj::set_fill(Color c) {
  KAVRA_SET((n->fill = c, n->fill_image.reset()));
}
void Obj::set_fill(ImageSource src) {
  KAVRA_SET((n->fill = kWhite, n->fill_image = std::move(src)));
}
std::optional<ImageSource> Obj::fill_image() const {
  KAVRA_GET(n->fill_image, std::optional<ImageSource>{});
}
void Obj::set_fill_scale(float sx, float sy) {
  KAVRA_SET((n->fill_scale_x = sx, n->fill_scale_y = sy));
}
float Obj::fill_scale_x() const {
  KAVRA_GET(n->fill_scale_x, 1.0f);
}
float Obj::fill_scale_y() const {
  KAVRA_GET(n->fill_scale_y, 1.0f);
}
Color Obj::stroke_color() const {
  KAVRA_GET(n->stroke, kBlack);
}
float Obj::stroke_width() const {
  KAVRA_GET(n->stroke_width, 0.0f);
}
void Obj::set_stroke(Color c, float width) {
  KAVRA_SET((n->stroke = c, n->stroke_width = std::max(width, 0.0f)));
}
void Obj::set_stroke_width(float width) {
  KAVRA_SET(n->stroke_width = std::max(width, 0.0f));
}
BlendMode Obj::blend() const {
  KAVRA_GET(n->blend, BlendMode::normal);
}
void Obj::set_blend(BlendMode m) {
  KAVRA_SET(n->blend = m);
}

const std::string& Obj::text() const {
  static const std::string empty;
  Node* n = live(node_);
  return n ? n->text : empty;
}
void Obj::set_text(std::string t) {
  KAVRA_SET((n->text = std::move(t), n->measured.reset()));
}
float Obj::font_size() const {
  KAVRA_GET(n->font_size, 0.0f);
}
void Obj::set_font_size(float s) {
  KAVRA_SET((n->font_size = s, n->measured.reset()));
}

void Obj::play() {
  KAVRA_SET((n->play_start = now_ms(), n->paused_at.reset()));
}

// Resuming moves the start forward by the length of the pause, so playback goes on from the same
// frame. Started at 1000, paused at 1100 and resumed at 1500, it counts from 1400: 100 ms played,
// as before. A call that changes nothing is ignored, or a second pause would overwrite the first
// one's time.
void Obj::set_paused(bool paused) {
  Node* n = live(node_);
  if (!n || !n->play_start || paused == n->paused_at.has_value()) return;
  if (paused) {
    n->paused_at = now_ms();
  } else {
    *n->play_start += now_ms() - *n->paused_at;
    n->paused_at.reset();
  }
  touch_scene();
}

// Frames count from 1; 0 means there are none. With 8 frames over 400 ms, 100 ms gives 100 * 8 /
// 400 + 1 = 3. From 400 ms on the sum gives 9 or more, and the clamp holds the last frame.
int Obj::sprite_frame() const {
  Node* n = live(node_);
  if (!n || n->frames <= 0) return 0;
  if (!n->play_start || n->duration_ms <= 0) return 1;
  std::int64_t t = n->paused_at.value_or(now_ms()) - *n->play_start;
  int f = static_cast<int>(t * n->frames / n->duration_ms) + 1;
  return std::clamp(f, 1, n->frames);
}

void Obj::to_front() {
  if (!watched()) return;
  Node* n = live(node_);
  if (!n || !n->parent) return;
  auto& sib = n->parent->children;
  // What is brought to the front is most often near it already: look from the end. One
  // already there changes nothing, and nothing is drawn again for it.
  auto found = std::find_if(sib.rbegin(), sib.rend(), [n](auto& c) { return c.get() == n; });
  if (found == sib.rend() || found == sib.rbegin()) return;
  // A reverse iterator's base() is one past its element, so the extra step yields a forward
  // iterator to the node itself. For B, the rotation turns A B C D into A C D B, keeping the
  // others in order.
  auto it = std::next(found).base();
  std::rotate(it, it + 1, sib.end());
  touch_scene();
}

void Obj::to_back() {
  if (!watched()) return;
  Node* n = live(node_);
  if (!n || !n->parent) return;
  auto& sib = n->parent->children;
  auto it = std::find_if(sib.begin(), sib.end(), [n](auto& c) { return c.get() == n; });
  if (it == sib.end()) return;
  std::rotate(sib.begin(), it, it + 1);
  touch_scene();
}

void Obj::remove() {
  Node* n = live(node_);
  if (!n || n == stage_ptr().get()) return;
  detach(n);
  mark_removed(n);
  touch_scene();
}

// A node stores a raw parent pointer while a handle needs the shared one, so that is searched for
// in the grandparent's list; the cost grows with the number of the parent's siblings.
Obj Obj::parent() const {
  Node* n = live(node_);
  if (!n || !n->parent) return {};
  Node* p = n->parent;
  if (p == stage_ptr().get()) return Obj(stage_ptr());
  for (auto& c : p->parent ? p->parent->children : stage_ptr()->children)
    if (c.get() == p) return Obj(c);
  return {};
}

// Moves the child to the end of this group and out of its former parent. Its x and y are not
// converted: a child at 10, moved from a group at 100 to one at 300, jumps from 110 to 310.
void Obj::insert(Obj child) {
  Node* n = live(node_);
  Node* c = child ? child.node() : nullptr;
  if (!n || !c || n->kind != Kind::group || c == n) return;
  for (Node* p = n; p; p = p->parent)
    if (p == c) return;  // a group cannot go inside itself
  auto keep = child.shared();
  detach(c);
  c->parent = n;
  c->index = n->children.size();
  n->children.push_back(keep);
  touch_scene();
}

std::vector<Obj> Obj::children() const {
  std::vector<Obj> out;
  Node* n = live(node_);
  if (!n) return out;
  for (auto& c : n->children) out.emplace_back(c);
  return out;
}

void Obj::on_touch(TouchListener l) {
  KAVRA_SET(n->touch.push_back(std::move(l)));
}
void Obj::on_tap(TapListener l) {
  KAVRA_SET(n->tap.push_back(std::move(l)));
}
void Obj::clear_listeners() {
  KAVRA_SET((n->touch.clear(), n->tap.clear()));
}
bool Obj::has_listeners() const {
  KAVRA_GET(!n->touch.empty() || !n->tap.empty(), false);
}
void Obj::set_name(std::string nm) {
  // Names are stored only while watched() holds, so find_named() cannot match a name set without
  // it.
  if (!watched()) return;
  Node* n = live(node_);
  if (n) n->name = std::move(nm);
}
const std::string& Obj::name() const {
  static const std::string empty;
  Node* n = live(node_);
  return n ? n->name : empty;
}

Point Obj::world_position() const {
  Node* n = live(node_);
  if (!n) return {};
  Affine t = world_transform(*n);
  return {t.tx, t.ty};
}

// Brings the point into the node's own space, where the box starts at minus anchor times size:
// width 100 with anchor 0.5 covers -50 to 50. A circle takes its radius from the current width;
// other shapes, polygons and rounded corners included, go by their bounding box.
bool Obj::contains_world_point(float wx, float wy) const {
  Node* n = live(node_);
  if (!n || n->kind == Kind::group) return false;
  auto inv = world_transform(*n).inverse();
  if (!inv) return false;
  Point p = inv->apply({wx, wy});
  float w = n->width(), h = n->height();
  float left = -n->anchor_x * w, top = -n->anchor_y * h;
  if (n->kind == Kind::circle) {
    float cx = left + w / 2, cy = top + h / 2, r = w / 2;
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
  }
  return p.x >= left && p.x <= left + w && p.y >= top && p.y <= top + h;
}

#undef KAVRA_GET
#undef KAVRA_SET

Obj stage() {
  return Obj(stage_ptr());
}

Obj new_group(Obj parent) {
  return attach(make(Kind::group, 0, 0, 0, 0), parent);
}

Obj new_image(ImageSource src, float x, float y, float w, float h, Obj parent) {
  auto n = make(Kind::image, x, y, w, h);
  n->fill_image = std::move(src);
  return attach(std::move(n), parent);
}

Obj new_rect(float x, float y, float w, float h, Obj parent) {
  return attach(make(Kind::rect, x, y, w, h), parent);
}

Obj new_rounded_rect(float x, float y, float w, float h, float radius, Obj parent) {
  auto n = make(Kind::rounded_rect, x, y, w, h);
  n->radius = radius;
  return attach(std::move(n), parent);
}

Obj new_circle(float x, float y, float radius, Obj parent) {
  auto n = make(Kind::circle, x, y, 2 * radius, 2 * radius);
  n->radius = radius;
  return attach(std::move(n), parent);
}

// Vertices (0, 0), (40, 0), (0, 20) give a size of 40 by 20 and a centre of (20, 10), and are
// stored as (-20, -10), (20, -10), (-20, 10). An empty list gives size 0.
Obj new_polygon(float x, float y, std::vector<Point> vertices, Obj parent) {
  float minx = 0, maxx = 0, miny = 0, maxy = 0;
  if (!vertices.empty()) {
    minx = maxx = vertices[0].x;
    miny = maxy = vertices[0].y;
    for (auto& v : vertices) {
      minx = std::min(minx, v.x);
      maxx = std::max(maxx, v.x);
      miny = std::min(miny, v.y);
      maxy = std::max(maxy, v.y);
    }
  }
  // Vertices are kept relative to the centre of their bounds, as the object is anchored.
  float cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
  for (auto& v : vertices) {
    v.x -= cx;
    v.y -= cy;
  }
  auto n = make(Kind::polygon, x, y, maxx - minx, maxy - miny);
  n->vertices = std::move(vertices);
  return attach(std::move(n), parent);
}

Obj new_text(std::string text, float x, float y, float font_size, Color c, Obj parent) {
  auto n = make(Kind::text, x, y, 0, 0);
  n->text = std::move(text);
  n->font_size = font_size;
  n->fill = c;
  return attach(std::move(n), parent);
}

Obj new_sprite(std::string sheet, int frames, std::int64_t duration_ms, float x, float y, float w,
               float h, Obj parent) {
  auto n = make(Kind::sprite, x, y, w, h);
  n->sheet = std::move(sheet);
  n->frames = frames;
  n->duration_ms = duration_ms;
  return attach(std::move(n), parent);
}

// Keeps each listed node with its subtree and its ancestors. With a group A holding B and C, and D
// beside it, keeping B leaves A and B. An entry that was already removed protects nothing.
void remove_all_except(const std::vector<Obj>& keep) {
  auto is_kept_or_holds_kept = [&](Node* n) {
    for (auto& k : keep) {
      for (Node* p = k.node(); p && k.exists(); p = p->parent)
        if (p == n) return true;
    }
    return false;
  };
  std::function<void(Node*)> sweep = [&](Node* group) {
    // A copy, because remove() alters the group's own list during the loop.
    auto children = group->children;
    for (auto& c : children) {
      if (!is_kept_or_holds_kept(c.get())) {
        Obj(c).remove();
      } else if (c->kind == Kind::group) {
        bool kept_itself = false;
        for (auto& k : keep) kept_itself |= k.node() == c.get();
        if (!kept_itself) sweep(c.get());
      }
    }
  };
  sweep(stage_ptr().get());
}

// Visits a parent before its children and does not test the root itself. The lists are walked in
// place, so pred must not add, remove or reorder nodes.
std::vector<Obj> find_all(const std::function<bool(const Obj&)>& pred, Obj root) {
  std::vector<Obj> out;
  std::function<void(const std::shared_ptr<Node>&)> walk = [&](const std::shared_ptr<Node>& n) {
    for (auto& c : n->children) {
      Obj o(c);
      if (pred(o)) out.push_back(o);
      walk(c);
    }
  };
  walk(root ? root.shared() : stage_ptr());
  return out;
}

Obj find_text(const std::string& text, Obj root) {
  auto all =
      find_all([&](const Obj& o) { return o.kind() == Kind::text && o.text() == text; }, root);
  return all.empty() ? Obj{} : all.back();
}

Obj find_named(const std::string& name, Obj root) {
  auto all = find_all([&](const Obj& o) { return o.name() == name; }, root);
  return all.empty() ? Obj{} : all.back();
}

// Walks siblings from the end, so the frontmost hit comes first. Groups are passed through and
// never returned themselves, whatever listeners they have, and a hidden one hides its subtree.
std::vector<Obj> hit_test(float x, float y) {
  std::vector<Obj> out;
  std::function<void(const std::shared_ptr<Node>&)> walk = [&](const std::shared_ptr<Node>& n) {
    if (!n->visible) return;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
      const auto& c = *it;
      if (!c->visible) continue;
      if (c->kind == Kind::group) {
        walk(c);
        continue;
      }
      if ((!c->touch.empty() || !c->tap.empty()) && Obj(c).contains_world_point(x, y))
        out.emplace_back(c);
    }
  };
  walk(stage_ptr());
  return out;
}

bool scene_dirty() {
  return g_version != g_drawn_version;
}
void clear_scene_dirty() {
  g_drawn_version = g_version;
}
void mark_scene_dirty() {
  touch_scene();
}

// Folds the frames of visible sprites, started no longer ago than their duration, into one number,
// so a frame advancing shows as a changed value. Frames 2 and 3 give (2 + 1) * 1000003 + 3 + 1 =
// 3000013; with no such sprite it is 0.
std::uint64_t animation_signature() {
  std::uint64_t sig = 0;
  std::int64_t now = now_ms();
  std::function<void(const Node&)> walk = [&](const Node& n) {
    for (auto& c : n.children) {
      if (!c->visible) continue;
      if (c->kind == Kind::sprite && c->play_start && now - *c->play_start <= c->duration_ms)
        sig = sig * 1000003u + static_cast<std::uint64_t>(Obj(c).sprite_frame()) + 1;
      if (c->kind == Kind::group) walk(*c);
    }
  };
  walk(stage_node());
  return sig;
}

void set_picture_prefetcher(PicturePrefetcher p) {
  g_prefetcher = std::move(p);
}

void prefetch_picture(const ImageSource& src, float w, float h) {
  if (g_prefetcher) g_prefetcher(src, w, h);
}

void set_text_measure(TextMeasure m) {
  g_measure = std::move(m);
}

Point measure_text(const std::string& text, float font_size) {
  if (g_measure) return g_measure(text, font_size);
  // Without fonts: count code points, the way a proportional font averages out.
  std::size_t cps = 0;
  // UTF-8 continuation bytes are skipped, so a two-letter Cyrillic word of 4 bytes counts as 2: at
  // size 20 it measures 22 by 24.
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++cps;
  return {0.55f * font_size * static_cast<float>(cps), 1.2f * font_size};
}

void reset_stage() {
  auto& s = stage_ptr();
  // Handles may still be held elsewhere, so each node is marked dead before the list lets it go.
  // The stage node itself stays, which keeps handles from stage() valid.
  for (auto& c : s->children) {
    c->parent = nullptr;
    mark_removed(c.get());
  }
  s->children.clear();
  s->alpha = 1;
  s->visible = true;
  touch_scene();
}

}  // namespace kavra::engine
