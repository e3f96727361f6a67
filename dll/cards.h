// Card codes, the deck and its shuffle, card and hand values, card names and the card
// face image in either deck style.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {

// The 27 codes "1a".."9a", "1b".."9b", "1c".."9c".
std::vector<CardCode> full_deck();

// A deck of 27 codes drawn one by one at random positions of the old deck (the full deck
// in order when none is given).
std::vector<CardCode> peremeshat_karty(std::optional<std::vector<CardCode>> old_deck = {});

// Takes the card at a random position of the deck (rand(1, cards left)); empty when the
// deck is empty.
CardCode draw_random_card(std::vector<CardCode>& deck);

// Rank digits of the two cards the six-on-stage rule speaks of.
inline constexpr int kSixRank = 1;
inline constexpr int kAceRank = 9;

// Value against the trump: rank digit; trump rank digit + 9; the trump six is 18 when the
// trump is an ace ("six on stage").
int ocenit_kartu(std::string_view card, std::string_view kozyr);

// The six of the trump suit under an ace trump. Decided by the cards: an ace of trumps
// under a lower trump is worth 18 too, and is no six on stage.
bool is_six_on_stage(std::string_view card, std::string_view kozyr);

// (sum of values of the cards present - 1) * 0.1.
double pos4etat_stoimost_kart_igroka(const std::vector<CardCode>& cards, std::string_view kozyr);

// A seat's remaining cards in slot order, without gaps.
std::vector<CardCode> polu4it_prostuyu_tablicu_kart_igroka(int seat, const CardMap& map);

// Writes every seat's cards to the log ("ТАБЛИЦА КАРТ ИГРОКОВ ПУСТАЯ!" without a map).
void d_pokazat_karty(const CardMap* map, const Seats<bool>& folded);

struct CardName {
  std::string text;  // "A♥", "10♠"
  bool red = false;
};
CardName zna4enie_karty(std::string_view card);

// Suit and rank of a code as cards are compared: suit letter as a hex digit (a = 10),
// rank as a decimal digit. 0 for a malformed code.
int card_suit(std::string_view card);
int card_rank(std::string_view card);

}  // namespace kavra::dll
