#include "main/tools/simulator.h"

#include <ctime>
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

// The account top-up's bonus, collected in full as often as needed when the bot's balance
// is below the three minimum bets a hand asks of it.
constexpr dll::Money kTopUpBonus = 2000;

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
  explicit Bot(std::uint64_t seed) : rng_(seed) {}

  void glance(mig::Table& t) {
    mig::Hand* h = t.hand();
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
    scope_.after(think, [this, &t, question = question_] {
      mig::Hand* now_asking = t.hand();
      if (question != question_ || asked_ != now_asking || !now_asking ||
          now_asking->awaiting() != kind_)
        return;
      answer(t, *now_asking);
    });
  }

 private:
  int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void answer(mig::Table& t, mig::Hand& h) {
    switch (h.awaiting()) {
      case mig::Awaiting::bid: {
        // Looking at the cards (or staying blind) comes before the answer, as for a player.
        if (look_) h.narisovat_1_igrok_beryot_katy_so_stola();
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

// Tops the bot's account up between hands, as the player would from the menu, and books
// the bonus as money that arrived at the table.
void top_up_if_short(mig::Table& t, SimulationSummary& s) {
  dll::Money needed = 3 * t.min_stavka;
  if (t.is_kavra || t.money.s4ot_igrokov[1] >= needed) return;
  dll::Money added = 0;
  while (t.money.s4ot_igrokov[1] + added < needed) added += kTopUpBonus;
  t.money.s4ot_igrokov[1] += added;
  t.arrived += added;
  ++s.topups;
  engine::pref_set("S4_I1", std::to_string(t.money.s4ot_igrokov[1]));
  engine::llog("Пополнение счёта бонусом: ", added);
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

SimulationSummary simulate(int hands, int table_size, bool blind) {
  engine::pref_set("MAX_KOL_IGR", std::to_string(table_size));
  engine::pref_set("ST_VS", blind ? "1" : "0");
  std::clock_t cpu0 = std::clock();
  std::int64_t t0 = engine::now_ms();

  auto table = std::make_unique<mig::Table>();
  table->reinicial();
  SimulationSummary s;
  s.budget_start = table->budzhet();

  Bot bot(static_cast<std::uint64_t>(engine::unix_seconds()));
  int dealt = 0, counted_hand = -1, undealt_in_a_row = 0;
  GlanceDuringRun watching([&] {
    if (table->pereklu4atel >= mig::Phase::trump_laid && counted_hand != table->hands) {
      counted_hand = table->hands;
      ++dealt;
    }
    bot.glance(*table);
  });

  bool done = false;
  engine::Scope scope;  // after everything its poll reads, so it ends first
  scope.poll(
      mig::timing::play_poll, 0, [&] { return table->get_mozhno_uzhe_povtoryat() && !done; },
      [&] {
        if (dealt >= hands) {
          done = true;
          return;
        }
        // The hand that just ended: dealt, or given up for want of players.
        if (table->hands > 0) {
          if (counted_hand == table->hands) {
            undealt_in_a_row = 0;
          } else if (++undealt_in_a_row >= kMaxUndealtInARow) {
            s.stuck = true;
            done = true;
            return;
          }
        }
        top_up_if_short(*table, s);
        table->set_mozhno_uzhe_povtoryat(false);
        table->igra();
      });

  int last_hands = -1;
  std::int64_t hand_started = engine::now_ms();
  while (!done) {
    engine::advance(kTurnMs);
    if (table->hands != last_hands) {
      last_hands = table->hands;
      hand_started = engine::now_ms();
    } else if (!done && engine::now_ms() - hand_started > kHandBoundMs) {
      s.stalled = true;
      break;
    }
  }
  s.hands = dealt;
  s.kavras = table->kavras;
  s.payouts = table->payouts;
  s.folds = table->folds;
  s.departures = table->departures;
  s.budget_end = table->budzhet();
  s.arrived = table->arrived;
  s.departed = table->departed;
  s.arrival_banks = table->arrival_banks;
  s.house_profit = table->money.pribyl_casino;
  s.virtual_ms = engine::now_ms() - t0;
  s.events = engine::loop().events_run();
  // Only what the run started ends: its poll here, the table's own with the table.
  scope.cancel();
  table->udalit_vse_avatary_i_stol();
  table.reset();
  engine::prefs_flush();
  s.cpu_seconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  return s;
}

}  // namespace kavra::main
