// The simulator plays what a player can: its bot folds, calls, raises, goes all-in, looks
// or stays blind, lets the clock run out in the bidding and in a trick round, and joins
// or declines a Kavra; it counts only hands that were dealt, keeps the books, and repeats
// a run from the same start.
#include "main/tools/simulator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dll/rand.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "main/table_visit.h"

namespace kavra::main {
namespace {

namespace fs = std::filesystem;

class Simulator : public ::testing::Test {
 protected:
  SimulationSummary play(int hands, int size, bool blind, std::int64_t unix = 1'700'000'000,
                         bool watched = true) {
    engine::RuntimeOptions o;
    o.start_unix_seconds = unix;
    o.simulator = true;
    o.animate = watched;
    engine::runtime_start(o);
    engine::prefs_close();
    dll::reset_rand_counter_for_test();  // as in a fresh process
    fs::remove(log_);
    engine::log_flush_each_line(false);
    engine::log_to_file(log_.string());
    SimulationSummary s = simulate(hands, size, blind, simulation_menu());
    engine::log_to_file("");
    engine::log_flush_each_line(true);
    engine::runtime_stop();
    return s;
  }
  std::string log_text() {
    std::ifstream in(log_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void TearDown() override { fs::remove(log_); }
  fs::path log_ = fs::temp_directory_path() / ("kavra-sim-" + std::to_string(::getpid()) + ".log");
};

TEST_F(Simulator, TheBotTakesEveryPathAPlayerHas) {
  SimulationSummary s = play(400, 6, true);
  EXPECT_FALSE(s.stalled);
  std::string log = log_text();
  for (const char* line :
       {"Истечение таймера!", "И1 сбросил карты по таймеру", "Остался один игрок!",
        "ИГРА_ОКОНЧЕНА после торгов", "И1 посмотрел свои карты", "И1 карты НЕ смотрел",
        "И1 сделал ставку", "для присоединения к игре", "Пополнение счёта бонусом"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Two seats: player one often cannot pay; his account is topped up as the player would,
// the bonus is booked as arrived money, and only dealt hands are counted.
TEST_F(Simulator, OnlyDealtHandsCountAndTheBooksBalance) {
  for (int size : {2, 3, 6}) {
    SimulationSummary s = play(200, size, size == 3);
    EXPECT_EQ(s.hands, 200) << size;
    EXPECT_FALSE(s.stuck) << size;
    EXPECT_FALSE(s.stalled) << size;
    EXPECT_TRUE(s.books_balance()) << size;
    std::string log = log_text();
    std::size_t deals = 0;
    for (std::size_t at = log.find("-----Начало ИГРЫ-----"); at != std::string::npos;
         at = log.find("-----Начало ИГРЫ-----", at + 1))
      ++deals;
    std::size_t undealt = 0;
    for (std::size_t at = log.find("Не было достаточного количества игроков");
         at != std::string::npos; at = log.find("Не было достаточного количества игроков", at + 1))
      ++undealt;
    EXPECT_EQ(deals - undealt, 200u) << size;
  }
}

// The bot takes only what the controls offer: with blind bets off the cards lie face up and
// there is no look. When it cannot pay it does what a player does: it leaves the table (the
// stakes in the bank are lost), collects the bonus in the menu and starts a fresh visit.
TEST_F(Simulator, TheBotDoesOnlyWhatAPlayerCan) {
  for (int size : {2, 4}) {
    SCOPED_TRACE(size);
    SimulationSummary s = play(300, size, false);
    EXPECT_TRUE(s.books_balance());
    EXPECT_GT(s.topups, 0);
    std::istringstream log(log_text());
    std::string line, last_event;
    bool fresh_visit_due = false;
    int looks = 0, topups = 0, leavings = 0;
    while (std::getline(log, line)) {
      if (line == "-----Начало ИГРЫ-----") {
        last_event = "hand";
      } else if (line == "Нажата кнопка выхода!") {
        last_event = "leaving";
        ++leavings;
      } else if (line.rfind("Пополнение счёта бонусом", 0) == 0) {
        ++topups;
        EXPECT_EQ(last_event, "leaving") << "top-up " << topups << " at the table";
        fresh_visit_due = true;
      } else if (line.rfind("Игра № ", 0) == 0) {
        if (fresh_visit_due) {
          EXPECT_EQ(line, "Игра № 0") << "after top-up " << topups;
        }
        fresh_visit_due = false;
      }
      looks += line == "И1 посмотрел свои карты";
    }
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(topups, s.topups);
    EXPECT_GT(leavings, 0);
  }
}

TEST_F(Simulator, TheSameStartRepeatsTheRun) {
  SimulationSummary a = play(60, 6, true, 1'712'345'678);
  SimulationSummary b = play(60, 6, true, 1'712'345'678);
  EXPECT_EQ(a.budget_end, b.budget_end);
  EXPECT_EQ(a.kavras, b.kavras);
  EXPECT_EQ(a.topups, b.topups);
  EXPECT_EQ(a.virtual_ms, b.virtual_ms);
}

// Where nobody watches, the pictures' work is left out (flights, their steps, labels); the
// game must not notice: the same log, the same books, the same clock.
TEST_F(Simulator, WhereNobodyWatchesTheGameIsTheSame) {
  for (int size : {2, 4, 6}) {
    for (bool blind : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size << (blind ? " blind" : ""));
      SimulationSummary seen = play(120, size, blind, 1'712'345'678 + size, true);
      std::string seen_log = log_text();
      SimulationSummary unseen = play(120, size, blind, 1'712'345'678 + size, false);
      EXPECT_EQ(seen.hands, unseen.hands);
      EXPECT_EQ(seen.budget_end, unseen.budget_end);
      EXPECT_EQ(seen.kavras, unseen.kavras);
      EXPECT_EQ(seen.folds, unseen.folds);
      EXPECT_EQ(seen.topups, unseen.topups);
      EXPECT_EQ(seen.house_profit, unseen.house_profit);
      EXPECT_EQ(seen.virtual_ms, unseen.virtual_ms);
      EXPECT_TRUE(seen_log == log_text()) << "the logs differ";
    }
  }
}

}  // namespace
}  // namespace kavra::main
