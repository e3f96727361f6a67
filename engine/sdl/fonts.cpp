#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/log.h"

namespace kavra::engine::sdl {

namespace {

// One face of each font of the chain, set to the size asked: a face weighs about 220 KiB
// (its tables, and the shaper's copy of them) whatever its size, so one per size would
// keep megabytes for the dozen sizes a table shows. Never destroyed: the fonts are closed
// by an exit handler, which may run after the destructors of function-local statics.
struct OpenFace {
  TTF_Font* font = nullptr;
  int px = 0;
  bool failed = false;
};
std::vector<OpenFace>& open_faces() {
  static auto* v = new std::vector<OpenFace>();
  return *v;
}

void release_at_exit();

}  // namespace

const std::vector<FontFile>& font_chain() {
  static std::vector<FontFile> chain = [] {
    auto c = find_font_files();
    if (c.empty()) llog("Не найден ни один шрифт");
    std::atexit(release_at_exit);
    return c;
  }();
  return chain;
}

TTF_Font* open_font(std::size_t chain_index, int px) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto& chain = font_chain();
  if (chain_index >= chain.size()) return nullptr;
  px = std::max(px, 1);
  auto& faces = open_faces();
  if (faces.size() < chain.size()) faces.resize(chain.size());
  OpenFace& face = faces[chain_index];
  if (face.failed) return nullptr;
  if (!face.font) {
    face.font = TTF_OpenFontIndex(chain[chain_index].path.c_str(), px, chain[chain_index].index);
    face.px = px;
    if (!face.font) {
      llog("Шрифт не открылся: ", chain[chain_index].path);
      face.failed = true;
      return nullptr;
    }
  } else if (face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

std::string font_for_codepoint(char32_t cp) {
  auto& chain = font_chain();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    TTF_Font* f = open_font(i, 24);
    if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return chain[i].path;
  }
  return {};
}

void close_fonts() {
  for (OpenFace& face : open_faces())
    if (face.font) TTF_CloseFont(face.font);
  open_faces().clear();
}

namespace {
void release_at_exit() {
  close_fonts();
  if (TTF_WasInit()) TTF_Quit();
}
}  // namespace

}  // namespace kavra::engine::sdl
