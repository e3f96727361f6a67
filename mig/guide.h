// The guide of a newcomer's first visits: at the first time each moment comes (he arrives
// at a hand in progress, a Kavra, its prompt, his first bid, his blind cards, his first
// trick, the first payout) a short card points at what it explains. A tap or Enter puts
// it away; his turn clock waits while it is up. Which cards he has seen is stored ("GUIDE",
// one bit a card), so each comes once; "How to play" in the help menu clears it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "dll/table_texts.h"
#include "engine/display.h"

namespace kavra::mig {

class Table;

enum class GuideCard {
  arrival,       // he sits down while a hand is being played
  kavra,         // the first Kavra: the hand is replayed for its bank
  kavra_prompt,  // he may pay to join a Kavra
  bidding,       // his first bidding turn
  blind_cards,   // his cards lie face down
  trick_round,   // his first card to play
  payout,        // the first bank paid out
};
inline constexpr int kGuideCards = 7;

// The preference that keeps the cards seen, and the value with every card seen.
inline constexpr const char* kGuidePref = "GUIDE";
inline constexpr long long kGuideAllSeen = (1LL << kGuideCards) - 1;
static_assert(kGuideCards <= 31, "the stored value has room for 31 cards");

class Guide {
 public:
  explicit Guide(Table& table) : table_(table) {}
  Guide(const Guide&) = delete;
  Guide& operator=(const Guide&) = delete;

  // Shows the card of this moment, pointing at (x, y), unless it has been seen or the guide
  // is off; `values` fill its "{}" in order. One asked for while another is up follows it.
  void moment(GuideCard card, float x, float y, std::initializer_list<std::string> values = {});
  bool is_open() const { return open_.has_value(); }
  std::optional<GuideCard> showing() const { return open_; }
  void dismiss();  // a tap anywhere, or Enter
  engine::Obj object() const { return group_; }
  static bool seen(GuideCard card);

  // Off unless the shell turns it on: the simulator, scripted runs (--no-guide) and tests
  // play without it.
  bool enabled = false;

 private:
  struct Pending {
    GuideCard card;
    float x, y;
    std::string text;
  };
  void show(const Pending& p);

  Table& table_;
  std::optional<GuideCard> open_;
  std::deque<Pending> waiting_;
  engine::Obj group_;
  int keys_ = 0;
};

}  // namespace kavra::mig
