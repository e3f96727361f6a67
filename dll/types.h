// Shared vocabulary of the table: seats, money, cards. Seat arrays are indexed by seat
// number 1..6, the numbers the log and the stored values use; slot 0 is unused.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kavra::dll {

inline constexpr int kSeats = 6;

template <class T>
using Seats = std::array<T, kSeats + 1>;

// Seat numbers in ascending order, at most one per seat, kept in place: the active seats
// are asked for at nearly every step of a hand. Reads like a vector of ints and turns
// into one where a list is kept.
class SeatList {
 public:
  void push_back(int seat) {
    if (size_ < kSeats) seats_[size_++] = seat;
  }
  const int* begin() const { return seats_.data(); }
  const int* end() const { return seats_.data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const { return seats_[i]; }
  int front() const { return seats_[0]; }
  int back() const { return seats_[size_ - 1]; }
  operator std::vector<int>() const { return {begin(), end()}; }
  bool operator==(const std::vector<int>& v) const {
    return std::equal(begin(), end(), v.begin(), v.end());
  }

 private:
  std::array<int, kSeats> seats_{};
  std::size_t size_ = 0;
};

// Whole coins. Wide enough for any balance a player can reach by play or top-up.
using Money = std::int64_t;

// Two characters: rank digit "1".."9" (six to ace), suit letter "a" hearts, "b" diamonds,
// "c" spades. "00" marks a slot of player one's list whose card has been played.
using CardCode = std::string;

// Cards in hand by key "i" + seat + slot (slot 1..3); a played card's entry is removed.
// Keys are three characters, and a hand looks them up thousands of times: compared in place,
// in the same order as std::string's own comparison.
struct CardKeyLess {
  bool operator()(const std::string& a, const std::string& b) const {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

// The card map, read like a std::map of key to code in key order. At most 18 entries, kept
// sorted in one array: a hand fills, searches, walks, copies and compares it many times, and
// a tree's nodes cost an allocation each. Unlike a std::map's, its iterators and references
// do not survive an insertion or an erasure; nothing holds one across either.
class CardMap {
 public:
  using value_type = std::pair<std::string, CardCode>;  // the key must not be changed
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  CardMap() = default;
  CardMap(const CardMap&) = default;
  CardMap(CardMap&&) = default;
  // The entries are taken, the count of changes is this map's own: a reader that kept this
  // map's count must see the assignment.
  CardMap& operator=(const CardMap& other) {
    ++changes_;
    entries_ = other.entries_;
    return *this;
  }
  CardMap& operator=(CardMap&& other) noexcept {
    ++changes_;
    entries_ = std::move(other.entries_);
    return *this;
  }
  CardMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, code] : entries)
      if (find(key) == end()) (*this)[key] = code;  // as std::map: the first one stays
  }

  CardCode& operator[](const std::string& key) {
    ++changes_;
    if (entries_.capacity() == 0) entries_.reserve(kMostCards);
    auto at = place(key);
    if (at != entries_.end() && !CardKeyLess{}(key, at->first)) return at->second;
    return entries_.insert(at, value_type{key, CardCode{}})->second;
  }
  iterator find(const std::string& key) {
    ++changes_;
    auto at = place(key);
    return at != entries_.end() && !CardKeyLess{}(key, at->first) ? at : entries_.end();
  }
  const_iterator find(const std::string& key) const {
    auto at = lower_bound(key);
    return at != entries_.end() && !CardKeyLess{}(key, at->first) ? at : entries_.end();
  }
  const_iterator lower_bound(const std::string& key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
  }
  std::size_t count(const std::string& key) const { return find(key) != end() ? 1 : 0; }
  std::size_t erase(const std::string& key) {
    ++changes_;
    auto at = find(key);
    if (at == entries_.end()) return 0;
    entries_.erase(at);
    return 1;
  }
  void clear() {  // keeps the room for the next hand
    ++changes_;
    entries_.clear();
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  iterator begin() {
    ++changes_;
    return entries_.begin();
  }
  iterator end() {
    ++changes_;
    return entries_.end();
  }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool operator==(const CardMap& other) const { return entries_ == other.entries_; }

  // Grows at every access that may change the map (a write through a reference included),
  // so that a reader keeping a copy knows the map is unchanged without comparing it.
  std::uint64_t changes() const { return changes_; }

 private:
  static constexpr std::size_t kMostCards = 3 * kSeats;
  iterator place(const std::string& key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
  }
  struct KeyBefore {
    bool operator()(const value_type& entry, const std::string& key) const {
      return CardKeyLess{}(entry.first, key);
    }
  };
  std::vector<value_type> entries_;
  std::uint64_t changes_ = 0;
};

// Per seat, the three codes as dealt, by slot order.
using SeatCards = Seats<std::vector<CardCode>>;

// Side-bank contributions keyed by (side bank number, player id).
using Contributions = std::map<std::pair<int, int>, Money>;

// The table's money, handed whole to the rules that move it (the split, the payout) and
// returned by them, so that nothing is copied in and out piece by piece.
struct TableMoney {
  Seats<Money> s4ot_igrokov{};
  Money bank = 0;
  std::vector<Money> t_bankov;  // side bank n at index n - 1
  Contributions spisok_sredstv_v_bankah;
  Money komissia_banka = 0;
  Money pribyl_casino = 0;
  bool operator==(const TableMoney&) const = default;
};

// Round winners by round number 1..3; 0 = none.
using Winners = std::array<int, 4>;

inline std::string card_key(int seat, int slot) {
  // Seats and slots are single digits at every table; the hand looks keys up constantly.
  if (seat >= 0 && seat <= 9 && slot >= 0 && slot <= 9) {
    return {'i', static_cast<char>('0' + seat), static_cast<char>('0' + slot)};
  }
  return "i" + std::to_string(seat) + std::to_string(slot);
}

}  // namespace kavra::dll
