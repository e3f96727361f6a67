// Player one's statistics: what one hand adds, what scripted hands at the table add up to
// (a hand and its Kavra are one result), and that the figures outlive the app.
#include "mig/statistics.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dll/stored_numbers.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tests/table/table_fixture.h"

namespace kavra::testing {
namespace {

using mig::Statistics;

struct HandCase {
  const char* name;
  Statistics before;
  bool won;
  dll::Money change;
  Statistics after;
};

TEST(StatisticsCount, OneHandAddsToTheFigures) {
  const HandCase cases[] = {
      {"a first win", {}, true, 500, {1, 1, 500, 0, 500, 0, 1, 1}},
      {"a loss ends the streak",
       {3, 3, 900, 0, 400, 0, 3, 3},
       false,
       -200,
       {4, 3, 900, 200, 400, 0, 3, 0}},
      {"a smaller win keeps the biggest",
       {4, 3, 900, 200, 400, 0, 3, 0},
       true,
       100,
       {5, 4, 1000, 200, 400, 0, 3, 1}},
      {"a streak passes the best",
       {5, 5, 0, 0, 0, 0, 2, 2},
       true,
       700,
       {6, 6, 700, 0, 700, 0, 3, 3}},
      // Side-bank refunds can leave a loser where he started.
      {"a loss at no cost", {}, false, 0, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"the figures stop at their bound",
       {mig::kMaxStatistic, 0, mig::kMaxStatistic, 0, 0, 0, 0, 0},
       true,
       50,
       {mig::kMaxStatistic, 1, mig::kMaxStatistic, 0, 50, 0, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mig::with_hand(c.before, c.won, c.change), c.after) << c.name;
}

class StatisticsAtTheTable : public TableTest {
 protected:
  // Six players in their trick rounds, each with 200 in a bank of 1200 and 9800 left.
  void in_rounds() {
    table->t_mesto_igroka_pustoe.fill(false);
    table->t_sbrosil_karty.fill(false);
    for (int s = 1; s <= 6; ++s) {
      table->money.s4ot_igrokov[s] = 9800;
      table->t_id_igroka[s] = s;
    }
    table->min_stavka = 100;
    table->money.komissia_banka = 100;
    table->money.bank = 1200;
    table->pereklu4atel = mig::Phase::trick_rounds;
    table->set_mozhno_uzhe_povtoryat(false);
    hand = std::make_unique<mig::Hand>(*table);
  }
  // The rounds end with these winners; the last round's watch decides a hand that went to
  // round 3.
  void rounds_won_by(dll::Winners w) {
    table->t_pobeditelei = w;
    if (w[3] == 0)
      hand->watch_round_end(2);
    else
      hand->watch_last_round_end();
    engine::advance(4000);
  }
  void TearDown() override {
    hand.reset();
    TableTest::TearDown();
  }
  std::unique_ptr<mig::Hand> hand;
};

TEST_F(StatisticsAtTheTable, ScriptedHandsAreCountedAsHePlayedThem) {
  start(false);
  table->statistics.start_from(10000);

  in_rounds();
  rounds_won_by({0, 1, 1, 0});  // he takes 1200 less 100: +900 over the hand
  in_rounds();
  table->statistics.start_from(10000);
  rounds_won_by({0, 2, 2, 0});  // he loses his 200

  // A Kavra: his 200 stays in the bank, which the replay's winner takes.
  in_rounds();
  table->statistics.start_from(10000);
  rounds_won_by({0, 1, 3, 5});
  EXPECT_EQ(mig::read_statistics().kavras, 1);
  EXPECT_EQ(mig::read_statistics().hands_played, 2) << "a Kavra decides nothing yet";
  table->money.s4ot_igrokov[1] -= 100;  // as his share of the replay's stakes
  table->pereklu4atel = mig::Phase::trick_rounds;
  table->set_mozhno_uzhe_povtoryat(false);
  hand = std::make_unique<mig::Hand>(*table);
  rounds_won_by({0, 1, 1, 0});

  // A hand he sat out (he paid nothing) is no hand of his.
  in_rounds();
  table->statistics.start_from(9800);
  table->t_sbrosil_karty[1] = true;
  rounds_won_by({0, 3, 3, 0});

  Statistics s = mig::read_statistics();
  EXPECT_EQ(s.hands_played, 3);
  EXPECT_EQ(s.hands_won, 2);
  EXPECT_EQ(s.coins_won, 900 + (9800 - 100 + 1200 - 100 - 10000));
  EXPECT_EQ(s.coins_lost, 200);
  EXPECT_EQ(s.biggest_win, 900);
  EXPECT_EQ(s.kavras, 1);
  EXPECT_EQ(s.best_streak, 1);
  EXPECT_EQ(s.streak, 1);
}

TEST_F(StatisticsAtTheTable, AHandFoldedAfterTheFeeIsALoss) {
  start(false);
  in_rounds();
  table->statistics.start_from(9900);  // he paid the entry fee of 100, then folded
  table->t_sbrosil_karty[1] = true;
  rounds_won_by({0, 2, 2, 0});
  Statistics s = mig::read_statistics();
  EXPECT_EQ(s.hands_played, 1);
  EXPECT_EQ(s.coins_lost, 100);
  EXPECT_EQ(s.hands_won, 0);
}

TEST(StatisticsStore, TheFiguresSurviveARestartAndAResetClearsThem) {
  auto dir = std::filesystem::temp_directory_path() / "kavra-statistics-test";
  std::filesystem::remove_all(dir);
  engine::RuntimeOptions o;
  o.data_dir = dir;
  engine::runtime_start(o);
  dll::declare_stored_numbers();
  engine::prefs_open(dir);
  Statistics s{7, 4, 3000, 1200, 900, 2, 3, 1};
  mig::store_statistics(s);
  engine::prefs_close();
  engine::runtime_stop();

  engine::runtime_start(o);
  engine::prefs_open(dir);
  EXPECT_EQ(mig::read_statistics(), s);
  mig::reset_statistics();
  engine::prefs_close();
  engine::prefs_open(dir);
  EXPECT_EQ(mig::read_statistics(), Statistics{});
  engine::prefs_close();
  engine::runtime_stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavra::testing
