// The font files of the desktop: whatever fontconfig picks for each family of the chain.
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/sdl/fonts.h"

namespace kavra::engine::sdl {

namespace {

// Families asked of fontconfig in this order: a face with Latin, Cyrillic and the suit
// signs first, then faces that carry Chinese, then whatever the system calls sans-serif.
const char* const kFamilies[] = {"DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                 "Droid Sans Fallback", "sans-serif"};

}  // namespace

std::vector<FontFile> find_font_files() {
  std::vector<FontFile> out;
  if (!FcInit()) {
    llog("fontconfig не запустился");
    return out;
  }
  // Registered before the chain's own handler, so it runs after the fonts are closed.
  std::atexit(FcFini);
  for (const char* family : kFamilies) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        std::string path(reinterpret_cast<char*>(file));
        bool known = false;
        for (auto& f : out) known |= f.path == path && f.index == index;
        if (!known) out.push_back({path, index});
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  return out;
}

}  // namespace kavra::engine::sdl
