// kavra_assetgen <output dir>: draws every atlas, image and sound of the game into the
// directory, with fixed seeds so that every build produces the same files.
// kavra_assetgen --icons <dir> <name>: the application icon, in a hicolor tree of its own,
// since it is installed for the desktop rather than read by the game.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assetgen/faces.h"
#include "tools/assetgen/icon.h"
#include "tools/assetgen/portraits.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/ui.h"

namespace {

int run(const std::string& dir) {
  kavra::assetgen::Fonts fonts;
  bool ok = true;
  auto step = [&ok](const char* what, bool done) {
    if (!done) std::fprintf(stderr, "assetgen: failed to write %s: %s\n", what, SDL_GetError());
    ok = ok && done;
  };
  step("standard deck", kavra::assetgen::writeStandardDeck(fonts, dir));
  step("Russian-style deck", kavra::assetgen::writeRussianDeck(fonts, dir));
  step("UI atlas", kavra::assetgen::writeUiAtlas(dir));
  step("backgrounds", kavra::assetgen::writeBackgrounds(dir));
  step("turn clock", kavra::assetgen::writeClock(dir));
  step("sounds", kavra::assetgen::writeSounds(dir));
  step("opponent portraits", kavra::assetgen::writePortraits(dir));
  return ok && fonts.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool icons = argc == 4 && std::string(argv[1]) == "--icons";
  if (argc != 2 && !icons) {
    std::fprintf(stderr,
                 "usage: kavra_assetgen <output dir>\n"
                 "       kavra_assetgen --icons <dir> <name>\n");
    return 2;
  }
  const std::string dir = argv[icons ? 2 : 1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (SDL_Init(0) != 0 || TTF_Init() != 0 ||
      (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "assetgen: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 0;
  if (!icons) {
    rc = run(dir);
  } else if (!kavra::assetgen::writeIcons(dir, argv[3])) {
    std::fprintf(stderr, "assetgen: failed to write the icons into %s\n", dir.c_str());
    rc = 1;
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return rc;
}
