#include "main/tools/simulator.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/scope.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "mig/timings.h"

namespace kavra::main {

namespace {

// A hand, Kavra joining and arrivals included, takes well under this much table time; a
// hand that does not end within it has stalled.
constexpr std::int64_t kHandBoundMs = 10 * 60 * 1000;

// The clock moves in turns this long; preferences are written once a turn, so a long turn
// spares the disk, and the bot acts within a turn, after every step of the clock.
constexpr std::int64_t kTurnMs = 10 * 60 * 1000;

// Hands in a row that end before the deal (too few players) before the table is given up.
constexpr int kMaxUndealtInARow = 50;

// A hand asks player one for three minimum bets; below that the bot leaves the table.
constexpr int kMinBetsToPlay = 3;

// The bot's time to think: up to this long, or, one question in twelve, this long past the
// turn clock, which then answers for it.
constexpr std::int64_t kLongestThinkMs = 500;
constexpr std::int64_t kPastTheClockMs = 1000;

// The bot: for each question it draws a time to think (up to a little beyond the turn
// clock, so the clock sometimes runs out) and an answer among all a player has. It sees a
// question after the step that asked it and answers at the moment it drew, as a player's
// tap would come, whatever else the table is doing then.
class Bot {
 public:
  // `table` gives the table of the visit going on, none while the bot is in the menu.
  Bot(std::uint64_t seed, std::function<mig::Table*()> table)
      : rng_(seed), table_(std::move(table)) {}

  void glance() {
    mig::Table* t = table_();
    mig::Hand* h = t ? t->hand() : nullptr;
    if (!h || h->awaiting() == mig::Awaiting::nothing) {
      asked_ = nullptr;
      return;
    }
    if (asked_ == h && kind_ == h->awaiting()) return;
    asked_ = h;
    kind_ = h->awaiting();
    ++question_;
    // One question in twelve is left to the clock.
    std::int64_t think =
        draw(1, 12) == 1 ? mig::timing::turn_clock + kPastTheClockMs : draw(0, kLongestThinkMs);
    look_ = draw(0, 1) == 1;
    scope_.after(think, [this, question = question_] {
      mig::Table* now_at = table_();
      mig::Hand* now_asking = now_at ? now_at->hand() : nullptr;
      if (question != question_ || asked_ != now_asking || !now_asking ||
          now_asking->awaiting() != kind_)
        return;
      answer(*now_at, *now_asking);
    });
  }

  // Leaving the table: an answer still due belongs to a hand that is gone.
  void forget() {
    asked_ = nullptr;
    ++question_;
  }

 private:
  int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void answer(mig::Table& t, mig::Hand& h) {
    switch (h.awaiting()) {
      case mig::Awaiting::bid: {
        // Looking at the cards (or staying blind) comes before the answer, as for a player,
        // and only where the look is offered: with blind bets off the cards lie face up.
        if (look_) h.player_look();
        mig::Money offer = h.amount_offered();
        mig::Money balance = t.money.s4ot_igrokov[1];
        int choice = draw(1, 20);
        if (choice <= 2)
          h.player_fold();
        else if (choice <= 3)
          h.player_bet(0);  // nothing more, where the slider offers it
        else if (choice <= 4)
          h.player_bet(balance);  // all-in, the top of the slider
        else if (choice <= 8)
          h.player_bet(offer + t.min_stavka * draw(1, 20));  // a raise by the slider
        else
          h.player_bet(offer);
        break;
      }
      case mig::Awaiting::kavra_join:
        h.player_join_kavra(draw(1, 4) != 1);
        break;
      case mig::Awaiting::card: {
        auto slots = h.playable_slots();
        if (!slots.empty())
          h.player_play_slot(
              slots[static_cast<std::size_t>(draw(0, static_cast<int>(slots.size()) - 1))]);
        break;
      }
      case mig::Awaiting::nothing:
        break;
    }
  }

  std::mt19937_64 rng_;
  std::function<mig::Table*()> table_;
  const mig::Hand* asked_ = nullptr;
  mig::Awaiting kind_ = mig::Awaiting::nothing;
  std::uint64_t question_ = 0;  // the answer due belongs to this question only
  bool look_ = false;
  engine::Scope scope_;
};

// The bot watches from a loop hook, after every step of the clock; the hook is added once
// and does nothing outside a simulation.
std::function<void()>& glance_hook() {
  static std::function<void()> hook;
  static bool added = false;
  if (!added) {
    engine::loop().add_frame_hook([](std::int64_t) {
      if (glance_hook()) glance_hook()();
    });
    added = true;
  }
  return hook;
}

// The hook's watch for one run: it reads the run's locals, so it ends with them, whichever
// way the run ends.
class GlanceDuringRun {
 public:
  explicit GlanceDuringRun(std::function<void()> watch) { glance_hook() = std::move(watch); }
  ~GlanceDuringRun() { glance_hook() = nullptr; }
  GlanceDuringRun(const GlanceDuringRun&) = delete;
  GlanceDuringRun& operator=(const GlanceDuringRun&) = delete;
};

// The books of the visits so far: each visit's table keeps its own from its start, and
// leaving takes away all it holds but player one's balance.
void add_books_of(const mig::Table& t, SimulationSummary& s) {
  s.kavras += t.kavras;
  s.payouts += t.payouts;
  s.folds += t.folds;
  s.departures += t.departures;
  s.arrived += t.arrived;
  s.departed += t.departed;
  s.arrival_banks += t.arrival_banks;
  s.house_profit += t.money.pribyl_casino;
}

}  // namespace

std::string SimulationSummary::key_values() const {
  std::ostringstream o;
  o << "hands=" << hands << " kavras=" << kavras << " payouts=" << payouts
    << " budget_start=" << budget_start << " budget_end=" << budget_end << " arrived=" << arrived
    << " departed=" << departed << " arrival_banks=" << arrival_banks
    << " house_profit=" << house_profit << " hands_per_cpu_second="
    << (cpu_seconds > 0 ? static_cast<long long>(hands / cpu_seconds) : 0) << " topups=" << topups;
  return o.str();
}

SimulationSummary simulate(int hands, int table_size, bool blind, const Menu& menu) {
  engine::pref_set("MAX_KOL_IGR", std::to_string(table_size));
  engine::pref_set("ST_VS", blind ? "1" : "0");
  std::clock_t cpu0 = std::clock();
  std::int64_t t0 = engine::now_ms();

  SimulationSummary s;
  mig::Table* visit = nullptr;  // the table of the visit going on
  Bot bot(static_cast<std::uint64_t>(engine::unix_seconds()), [&visit] { return visit; });
  int dealt = 0, counted_hand = -1, undealt_in_a_row = 0;
  bool done = false;
  bool first_visit = true;
  int hands_started = 0;  // over all visits, for the stall bound
  engine::Scope scope;    // after everything its timers read, so it ends first

  GlanceDuringRun watching([&] {
    if (visit) {
      mig::Table& t = *visit;
      if (t.pereklu4atel >= mig::Phase::trump_laid && counted_hand != t.hands) {
        counted_hand = t.hands;
        ++dealt;
      }
    }
    bot.glance();
  });

  std::function<void()> tap_play, leave_and_top_up, collect_when_worth_it;
  // Before each hand of a visit: the end of the run, a table that keeps failing to deal,
  // or a bot that cannot pay, which leaves.
  auto before_hand = [&]() -> bool {
    mig::Table& t = *visit;
    if (dealt >= hands) {
      done = true;
      return false;
    }
    if (t.hands > 0) {
      if (counted_hand == t.hands) {
        undealt_in_a_row = 0;
      } else if (++undealt_in_a_row >= kMaxUndealtInARow) {
        s.stuck = true;
        done = true;
        return false;
      }
    }
    if (!t.is_kavra && t.money.s4ot_igrokov[1] < kMinBetsToPlay * t.min_stavka) {
      scope.after(0, [&] { leave_and_top_up(); });
      return false;
    }
    ++hands_started;
    return true;
  };
  tap_play = [&] {
    visit = &menu.play(before_hand);
    mig::Table& t = *visit;
    counted_hand = -1;
    // The newcomers of a later visit bring their money; player one's is his stored one.
    if (first_visit)
      s.budget_start = t.budzhet();
    else
      s.arrived += t.budzhet() - t.money.s4ot_igrokov[1];
    first_visit = false;
  };
  // What a player does when he cannot pay: he leaves (the stakes in the bank are lost),
  // waits in the menu until the top-up screen's bonus is whole (100 minutes after the last
  // collection), collects it, again while he is still short, and presses Play.
  std::int64_t needed = 0;
  leave_and_top_up = [&] {
    if (!visit) return;
    mig::Table& t = *visit;
    needed = kMinBetsToPlay * t.min_stavka;
    add_books_of(t, s);
    s.departed += t.budzhet() - t.money.s4ot_igrokov[1];
    bot.forget();
    visit = nullptr;
    menu.leave();
    collect_when_worth_it();
  };
  collect_when_worth_it = [&] {
    if (std::int64_t wait_s = menu.seconds_to_whole_bonus(); wait_s > 0) {
      scope.after(wait_s * 1000, [&] { collect_when_worth_it(); });
      return;
    }
    std::int64_t bonus = menu.collect_bonus();
    std::int64_t balance = engine::pref_get_int("S4_I1").value_or(0);
    s.arrived += bonus;
    ++s.topups;
    engine::llog("Пополнение счёта бонусом: ", bonus);
    if (balance < needed)
      collect_when_worth_it();
    else
      tap_play();
  };

  tap_play();
  std::int64_t last_started = -1;
  std::int64_t hand_started = engine::now_ms();
  while (!done) {
    engine::advance(kTurnMs);
    // The bound is on the table's time: waiting in the menu for the bonus does not count.
    if (!visit || hands_started != last_started) {
      last_started = hands_started;
      hand_started = engine::now_ms();
    } else if (!done && engine::now_ms() - hand_started > kHandBoundMs) {
      s.stalled = true;
      break;
    }
  }
  s.hands = dealt;
  if (visit) {
    add_books_of(*visit, s);
    s.budget_end = visit->budzhet();
  } else {
    s.budget_end = engine::pref_get_int("S4_I1").value_or(0);
  }
  s.virtual_ms = engine::now_ms() - t0;
  s.events = engine::loop().events_run();
  // Only what the run started ends: its timers here, the visit's own with the visit.
  scope.cancel();
  visit = nullptr;
  menu.close();
  engine::prefs_flush();
  s.cpu_seconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  return s;
}

}  // namespace kavra::main
