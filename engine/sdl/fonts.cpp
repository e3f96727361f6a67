#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <map>

#include "engine/log.h"

namespace kavra::engine::sdl {

namespace {

// Never destroyed: the fonts are closed by an exit handler, which may run after the
// destructors of function-local statics.
std::map<std::pair<std::size_t, int>, TTF_Font*>& open_fonts() {
  static auto* m = new std::map<std::pair<std::size_t, int>, TTF_Font*>();
  return *m;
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

constexpr std::size_t kOpenFontLimit = 48;

TTF_Font* open_font(std::size_t chain_index, int px) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto& chain = font_chain();
  if (chain_index >= chain.size()) return nullptr;
  px = std::max(px, 1);
  auto key = std::pair{chain_index, px};
  auto it = open_fonts().find(key);
  if (it != open_fonts().end()) return it->second;
  // A text growing in a transition asks for a new size every frame; past a bound the open
  // sizes are all closed and the ones in use open again as they are asked for.
  if (open_fonts().size() >= kOpenFontLimit) close_fonts();
  TTF_Font* f = TTF_OpenFontIndex(chain[chain_index].path.c_str(), px, chain[chain_index].index);
  if (!f) llog("Шрифт не открылся: ", chain[chain_index].path);
  open_fonts()[key] = f;
  return f;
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
  for (auto& [k, f] : open_fonts())
    if (f) TTF_CloseFont(f);
  open_fonts().clear();
}

namespace {
void release_at_exit() {
  close_fonts();
  if (TTF_WasInit()) TTF_Quit();
}
}  // namespace

}  // namespace kavra::engine::sdl
