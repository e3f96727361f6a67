// The deck, the shuffle, card and hand values, a seat's cards, the log dump and the
// display name of a card.
#include "dll/cards.h"

#include "dll/rand.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

constexpr int kDeckSize = 27;
constexpr int kSixOnStageValue = 18;
constexpr int kTrumpBonus = 9;

// "00" stands in player one's list for a card he has played; it is worth nothing and is
// not an error.
bool is_played_mark(std::string_view card) {
  return card == "00";
}

}  // namespace

std::vector<CardCode> full_deck() {
  std::vector<CardCode> deck;
  deck.reserve(kDeckSize);
  for (char suit : {'a', 'b', 'c'}) {
    for (char rank = '1'; rank <= '9'; ++rank) deck.push_back(CardCode{rank, suit});
  }
  return deck;
}

std::vector<CardCode> peremeshat_karty(std::optional<std::vector<CardCode>> old_deck) {
  std::vector<CardCode> old = old_deck ? std::move(*old_deck) : full_deck();
  // The draws take places in what is left of the old deck; the places are shifted, not the
  // codes, and each code is moved once, into the new deck.
  std::vector<std::size_t> left(old.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  std::vector<CardCode> deck;
  deck.reserve(kDeckSize);
  for (int i = 0; i < kDeckSize && !left.empty(); ++i) {
    int index = rand(1, static_cast<int>(left.size())).value_or(1);
    auto place = left.begin() + (index - 1);
    deck.push_back(std::move(old[*place]));
    left.erase(place);
  }
  return deck;
}

int card_suit(std::string_view card) {
  if (card.size() != 2 || card[1] < 'a' || card[1] > 'c') return 0;
  return card[1] - 'a' + 10;
}

int card_rank(std::string_view card) {
  if (card.size() != 2 || card[0] < '1' || card[0] > '9') return 0;
  return card[0] - '0';
}

int ocenit_kartu(std::string_view card, std::string_view kozyr) {
  int rank = card_rank(card);
  int suit = card_suit(card);
  if (rank == 0 || suit == 0) {
    if (!is_played_mark(card)) engine::llog("ocenit_kartu: неверный код карты ", card);
    return 0;
  }
  int trump_suit = card_suit(kozyr);
  if (trump_suit == 0) {
    engine::llog("ocenit_kartu: неверный козырь ", kozyr);
    return rank;
  }
  if (suit != trump_suit) return rank;
  if (is_six_on_stage(card, kozyr)) return kSixOnStageValue;
  return rank + kTrumpBonus;
}

bool is_six_on_stage(std::string_view card, std::string_view kozyr) {
  return card_rank(card) == kSixRank && card_rank(kozyr) == kAceRank && card_suit(card) != 0 &&
         card_suit(card) == card_suit(kozyr);
}

double pos4etat_stoimost_kart_igroka(const std::vector<CardCode>& cards, std::string_view kozyr) {
  int sum = 0;
  for (const CardCode& card : cards) {
    if (!card.empty()) sum += ocenit_kartu(card, kozyr);
  }
  return (sum - 1) * 0.1;
}

namespace {

// Looks up keys given in ascending order with one walk of the map, from `from` on. A seat's
// keys sort slot after slot, and the seats one after another, so the card dump and a seat's
// list are each one walk rather than a search per key.
class KeyWalk {
 public:
  KeyWalk(const CardMap& map, CardMap::const_iterator from) : map_(map), at_(from) {}
  const CardCode* find(const std::string& key) {
    CardKeyLess less;
    while (at_ != map_.end() && less(at_->first, key)) ++at_;
    return at_ != map_.end() && !less(key, at_->first) ? &at_->second : nullptr;
  }

 private:
  const CardMap& map_;
  CardMap::const_iterator at_;
};

}  // namespace

std::vector<CardCode> polu4it_prostuyu_tablicu_kart_igroka(int seat, const CardMap& map) {
  std::vector<CardCode> cards;
  cards.reserve(3);
  std::string first = card_key(seat, 1);
  KeyWalk walk(map, map.lower_bound(first));
  for (int slot = 1; slot <= 3; ++slot) {
    if (const CardCode* card = walk.find(slot == 1 ? first : card_key(seat, slot)))
      cards.push_back(*card);
  }
  return cards;
}

void d_pokazat_karty(const CardMap* map, const Seats<bool>& folded) {
  if (!map) {
    engine::llog("ТАБЛИЦА КАРТ ИГРОКОВ ПУСТАЯ!");
    return;
  }
  engine::llog(" ");
  KeyWalk walk(*map, map->begin());
  for (int seat = 1; seat <= kSeats; ++seat) {
    for (int slot = 1; slot <= 3; ++slot) {
      std::string key = card_key(seat, slot);
      const CardCode* found = walk.find(key);
      std::string_view card = found ? std::string_view(*found) : "nil";
      engine::llog(key, "_", card, folded[seat] ? " (сбросил)" : "");
    }
    engine::llog(" ");
  }
}

CardName zna4enie_karty(std::string_view card, int type_kart_rus) {
  int rank = card_rank(card);
  int suit = card_suit(card);
  if (rank == 0 || suit == 0) {
    engine::llog("zna4enie_karty: неверный код карты ", card);
    return {};
  }
  // The Russian faces carry the letters of their own names: валет, дама, король, туз.
  static constexpr const char* kFaces[] = {"J", "Q", "K", "A"};
  static constexpr const char* kRussianFaces[] = {"В", "Д", "К", "Т"};
  int value = rank + 5;
  CardName name;
  if (value >= 11)
    name.text = (type_kart_rus == 1 ? kRussianFaces : kFaces)[value - 11];
  else
    name.text = std::to_string(value);
  switch (card[1]) {
    case 'a':
      name.text += "♥";
      name.red = true;
      break;
    case 'b':
      name.text += "♦";
      name.red = true;
      break;
    default:
      name.text += "♠";
      break;
  }
  return name;
}

CardCode draw_random_card(std::vector<CardCode>& deck) {
  if (deck.empty()) return {};
  int i = rand(1, static_cast<int>(deck.size())).value_or(1);
  CardCode c = deck[static_cast<std::size_t>(i - 1)];
  deck.erase(deck.begin() + (i - 1));
  return c;
}

}  // namespace kavra::dll
