// The card map must read exactly as the ordered map it stands for: the same entries in the
// same order after any mix of the writes a hand makes, whatever order the keys come in.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dll/types.h"

namespace kavra::dll {
namespace {

using Ordered = std::map<std::string, CardCode, CardKeyLess>;

std::vector<std::pair<std::string, CardCode>> entries(const CardMap& m) {
  return {m.begin(), m.end()};
}
std::vector<std::pair<std::string, CardCode>> entries(const Ordered& m) {
  return {m.begin(), m.end()};
}

TEST(CardMapTest, ReadsAsTheOrderedMapAfterAnyMixOfWrites) {
  // Keys as a hand writes them, and a few odd ones: other lengths sort as std::string does.
  std::vector<std::string> keys = {"i", "i0", "i7", "i10", "i101", "j11", "I11"};
  for (int seat = 1; seat <= kSeats; ++seat)
    for (int slot = 1; slot <= 3; ++slot) keys.push_back(card_key(seat, slot));
  std::mt19937 rng(7);
  for (int run = 0; run < 200; ++run) {
    CardMap map;
    Ordered oracle;
    for (int step = 0; step < 60; ++step) {
      const std::string& key = keys[rng() % keys.size()];
      switch (rng() % 4) {
        case 0:
        case 1: {
          CardCode code = std::to_string(rng() % 9 + 1) + "abc"[rng() % 3];
          map[key] = code;
          oracle[key] = code;
          break;
        }
        case 2:
          ASSERT_EQ(map.erase(key), oracle.erase(key)) << key;
          break;
        default:
          if (rng() % 10 == 0) {
            map.clear();
            oracle.clear();
          }
      }
      ASSERT_EQ(map.size(), oracle.size());
      ASSERT_EQ(map.count(key), oracle.count(key)) << key;
      auto found = map.find(key);
      ASSERT_EQ(found != map.end(), oracle.count(key) == 1) << key;
      if (found != map.end()) {
        ASSERT_EQ(found->second, oracle.at(key)) << key;
      }
    }
    ASSERT_EQ(entries(map), entries(oracle)) << "run " << run;
    CardMap copy = map;
    EXPECT_EQ(copy, map);
    if (!copy.empty()) {
      copy.begin()->second = "00";
      EXPECT_NE(copy, map) << "a copy is its own";
    }
  }
}

// A reader keeping a copy trusts it while the count stands still: every access that can
// write counts, reads through a const map do not.
TEST(CardMapTest, EveryAccessThatCanWriteCounts) {
  CardMap map = {{"i11", "1a"}, {"i12", "2a"}};
  const CardMap& read = map;
  std::uint64_t seen = map.changes();
  EXPECT_NE(read.find("i11"), read.end());
  EXPECT_EQ(read.count("i12"), 1u);
  for (const auto& entry : read) EXPECT_FALSE(entry.first.empty());
  EXPECT_EQ(map.changes(), seen) << "reads";

  struct Write {
    const char* what;
    std::function<void(CardMap&)> act;
  } writes[] = {
      {"[]", [](CardMap& m) { m["i13"] = "3a"; }},
      {"find", [](CardMap& m) { m.find("i11")->second = "9c"; }},
      {"begin", [](CardMap& m) { m.begin()->second = "00"; }},
      {"end", [](CardMap& m) { std::prev(m.end())->second = "00"; }},
      {"erase", [](CardMap& m) { m.erase("i12"); }},
      {"clear", [](CardMap& m) { m.clear(); }},
      // Another map's count says nothing of this one: a fresh map has counted less.
      {"copy assignment",
       [](CardMap& m) {
         const CardMap other = {{"i21", "5b"}};
         m = other;
       }},
      {"move assignment",
       [](CardMap& m) {
         m = CardMap{{"i31", "6c"}};
       }},
  };
  for (const Write& w : writes) {
    seen = map.changes();
    w.act(map);
    EXPECT_GT(map.changes(), seen) << w.what;
  }
}

TEST(CardMapTest, TheFirstOfTwoEqualKeysStaysAsInTheOrderedMap) {
  CardMap map = {{"i21", "1b"}, {"i11", "9c"}, {"i21", "5a"}};
  Ordered oracle = {{"i21", "1b"}, {"i11", "9c"}, {"i21", "5a"}};
  EXPECT_EQ(entries(map), entries(oracle));
}

}  // namespace
}  // namespace kavra::dll
