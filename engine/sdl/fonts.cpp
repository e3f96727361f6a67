#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <list>
#include <vector>

#include "engine/log.h"

namespace kavra::engine::sdl {

namespace {

// A few faces of each font of the chain, each set to a size asked: a face weighs about
// 220 KiB (its tables, and the shaper's copy of them) whatever its size, so one per size
// would keep megabytes for the dozen sizes a table shows; a few keep the sizes a text is
// measured and drawn at apart, so that neither empties the other's glyph cache. Never
// destroyed: the fonts are closed by an exit handler, which may run after the destructors
// of function-local statics.
struct OpenFace {
  std::size_t chain_index = 0;
  TTF_Font* font = nullptr;
  int px = 0;
};
std::list<OpenFace>& open_faces() {  // the most recently asked first
  static auto* faces = new std::list<OpenFace>();
  return *faces;
}
std::vector<bool>& failed_fonts() {
  static auto* failed = new std::vector<bool>();
  return *failed;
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
  auto& failed = failed_fonts();
  if (failed.size() < chain.size()) failed.resize(chain.size());
  if (failed[chain_index]) return nullptr;
  auto& faces = open_faces();
  auto same_font = [&](const OpenFace& f) { return f.chain_index == chain_index; };
  auto it = std::find_if(faces.begin(), faces.end(),
                         [&](const OpenFace& f) { return same_font(f) && f.px == px; });
  if (it == faces.end()) {
    auto open = std::count_if(faces.begin(), faces.end(), same_font);
    if (open < static_cast<std::ptrdiff_t>(kFacesPerFont)) {
      TTF_Font* f =
          TTF_OpenFontIndex(chain[chain_index].path.c_str(), px, chain[chain_index].index);
      if (!f) {
        llog("Шрифт не открылся: ", chain[chain_index].path);
        failed[chain_index] = true;
        return nullptr;
      }
      faces.push_front({chain_index, f, px});
      return f;
    }
    // The face of this font asked for least recently takes the new size.
    auto oldest = std::find_if(faces.rbegin(), faces.rend(), same_font);
    if (TTF_SetFontSize(oldest->font, px) != 0) return nullptr;
    oldest->px = px;
    it = std::prev(oldest.base());
  }
  faces.splice(faces.begin(), faces, it);
  return faces.front().font;
}

std::size_t open_font_faces() {
  return open_faces().size();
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
  failed_fonts().clear();
}

namespace {
void release_at_exit() {
  close_fonts();
  if (TTF_WasInit()) TTF_Quit();
}
}  // namespace

}  // namespace kavra::engine::sdl
