// What both deck styles share: the three suits drawn as vector shapes, the classic pip
// layouts of the number cards, the card codes, and laying faces out on an atlas sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/raster.h"
#include "tools/assetgen/text.h"

namespace kavra::assetgen {

enum class Suit { Hearts, Diamonds, Spades };

// Rank digit 1..9 stands for six..ace, the suit letter a, b, c for hearts, diamonds, spades.
struct Card {
  int rank = 1;
  Suit suit = Suit::Hearts;
  std::string code() const;
  bool red() const { return suit != Suit::Spades; }
};

// A suit sign centred on (cx, cy) with the given height; upside-down signs are turned
// half a turn, as on the lower half of a real card.
Path suitPath(Suit s, double cx, double cy, double height, bool upsideDown = false);
// Width of a suit sign of the given height.
double suitWidth(Suit s, double height);

// Draws paths through a fixed transform, so a figure designed in its own coordinates can
// be placed and sized as a whole; outlines scale with it.
struct Pen {
  Image& img;
  Transform t;
  Color line;
  double lineWidth = 2.0;
  void fill(const Path& p, Color c) const { assetgen::fill(img, p.transformed(t), c); }
  void outlined(const Path& p, Color c) const {
    assetgen::fill(img, p.transformed(t), c);
    assetgen::fill(img, outlineOf(p, lineWidth).transformed(t), line);
  }
  void graded(const Path& p, Color top, Color bottom) const {
    fillGraded(img, p.transformed(t), top, bottom);
  }
};

// Pip places in a unit field: u across (0 left .. 1 right), v down; flipped pips belong to
// the lower half and are drawn upside down.
struct Pip {
  double u, v;
  bool flipped;
};
std::vector<Pip> pipLayout(int rank);

// The cards of ranks first..last laid out suit by suit, a row per suit.
std::vector<Card> cardsOfRanks(int first, int last);

// Renders every card with `face` and places it on the grid of the sheet.
using FaceRenderer = std::function<Image(const Card&)>;
Image assembleCardSheet(const std::vector<Card>& cards, int frameW, int frameH, int columns,
                        int sheetW, int sheetH, const FaceRenderer& face, Sheet& sheet,
                        const std::string& imageName);

// A deck on its two sheets, as the game's atlases hold it: ranks 1..lastOfFirst on the
// first, the others on the second, a column a rank and a row a suit.
struct DeckSheet {
  const char* imageName;
  int sheetW;
};
bool writeCardDeck(const FaceRenderer& face, int frameW, int frameH, int lastOfFirst, int sheetH,
                   const DeckSheet& first, const DeckSheet& second, const std::string& dir);

}  // namespace kavra::assetgen
