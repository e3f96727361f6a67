// The font chain: the system fonts found through fontconfig, tried in order for every
// character, so that Latin, Cyrillic, Chinese and the suit signs all render in one text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace kavra::engine::sdl {

struct FontFile {
  std::string path;
  int index = 0;
};

// The platform's font files in order of preference (fontconfig's choice on the desktop,
// the packed files in the browser); font_chain asks once.
std::vector<FontFile> find_font_files();

// The chain in order of preference; found once.
const std::vector<FontFile>& font_chain();

// The file of the first font in the chain that has a glyph for the code point.
std::string font_for_codepoint(char32_t cp);

// An open font of the chain at a pixel size (valid, at that size, until the next call);
// nullptr when it cannot be opened. At most kFacesPerFont faces of a font are open, the one
// asked for least recently set to a new size.
inline constexpr std::size_t kFacesPerFont = 4;
TTF_Font* open_font(std::size_t chain_index, int px);
std::size_t open_font_faces();

void close_fonts();

}  // namespace kavra::engine::sdl
