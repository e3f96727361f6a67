// Random playouts over many seeded hands, checking at every step what must always hold:
// hands end, phases move only forward, money is neither made nor lost, cards are dealt
// once and the trump never, answers follow suit, and a Kavra follows three winners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "dll/cards.h"
#include "dll/seating.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "mig/hand.h"
#include "mig/table.h"
#include "pr/round.h"

namespace kavra {
namespace {

// Plays a table by itself on the engine's simulated clock and collects rule breaches as text
// instead of stopping at the first. The test starts a hand whenever the table says it may,
// advances time in steps of 100 ms, has Watch compare the table with what it saw the step before,
// and lets the bot answer for the player. Watch keeps a reference to the table, so it must not be
// used after the table is destroyed. Its money check belongs between hands, its other checks after
// each step.
struct Watch {
  mig::Table& t;
  int last_phase = 0;
  int hands_seen = 0;
  dll::Money books =
      0;  // budget less what arrivals and arrival banks brought, plus what leavers took
  const pr::Round* round = nullptr;
  std::string round_trump;
  bool round_checked = false;
  int kavras = 0;
  std::map<int, std::vector<dll::CardCode>> held;  // cards each seat held as its round began
  std::vector<std::string> faults;

  void fault(const std::string& f) {
    // One broken rule can repeat at each step, so only the first twenty faults are kept.
    if (faults.size() < 20) faults.push_back(f);
  }

  void check() {
    int ph = static_cast<int>(t.pereklu4atel);
    // Phases only move forward, 0 -> 4 -> 5 -> 7 -> 8, and back to 0 when the table is
    // cleared after the rounds; a step of the watch may pass over a phase that lasts no time.
    auto rank = [](int p) {
      // An unknown phase ranks -1 and is reported. Going from 4 to 7 is rank 1 to 3 and passes;
      // going from 7 to 5 is rank 3 to 2 and is a fault.
      return p == 0 ? 0 : p == 4 ? 1 : p == 5 ? 2 : p == 7 ? 3 : p == 8 ? 4 : -1;
    };
    bool forward = rank(ph) >= rank(last_phase) && rank(ph) >= 0;
    bool cleared = ph == 0 && last_phase == 8;
    if (!forward && !cleared)
      fault("phase " + std::to_string(last_phase) + " -> " + std::to_string(ph));
    last_phase = ph;
    for (int s = 1; s <= 6; ++s)
      if (t.money.s4ot_igrokov[s] < 0) fault("negative balance at seat " + std::to_string(s));
    if (t.money.bank < 0) fault("negative bank");
    for (auto b : t.money.t_bankov)
      if (b < 0) fault("negative side bank");
    // The set is rebuilt at each step, so a card counts as dealt twice only when two entries hold
    // it at the same moment.
    std::set<dll::CardCode> cards;
    for (auto& [k, c] : t.tabl_kart_igrokov) {
      if (!cards.insert(c).second) fault("card dealt twice: " + c);
      if (t.kozyr && c == *t.kozyr) fault("trump in a hand: " + c);
    }
    check_round();
    // The winners are looked at only in the step where the counter changes.
    if (t.kavras != kavras) {
      kavras = t.kavras;
      const auto& win = t.t_pobeditelei;
      if (win[1] == win[2] || win[2] == win[3] || win[1] == win[3] || win[1] == 0)
        fault("a Kavra without three different winners");
      if (t.money.bank <= 0 && t.money.t_bankov.empty()) fault("a Kavra that lost its bank");
    }
  }

  void check_round() {
    const pr::Round* r = &t.round();
    // A new round is recognised by the address of the round object. The trump and the hands are
    // copied then, because the answers are judged later, once the round is finished, against what
    // each seat held at the start.
    if (r != round) {
      round = r;
      round_trump = t.kozyr.value_or("");
      round_checked = false;
      held.clear();
      for (int s = 1; s <= 6; ++s)
        held[s] = dll::polu4it_prostuyu_tablicu_kart_igroka(s, t.tabl_kart_igrokov);
    }
    // A round is judged once, and only if someone answered the lead and a trump was known when it
    // was first seen.
    if (round_checked || !r->finished() || r->moves().size() < 2 || round_trump.empty()) return;
    round_checked = true;
    const auto& moves = r->moves();
    int led_suit = dll::card_suit(moves[0].second);
    int trump_suit = dll::card_suit(round_trump);
    // Starts at 1 because the leader may play anything. With 3a led and 4c as trump, a seat
    // holding 5a and 1c must play 5a; without the 5a it must play 1c; with neither suit, any card
    // passes.
    for (std::size_t i = 1; i < moves.size(); ++i) {
      auto [seat, card] = moves[i];
      const auto& had = held[seat];
      bool had_led = std::any_of(had.begin(), had.end(),
                                 [&](auto& c) { return dll::card_suit(c) == led_suit; });
      bool had_trump = std::any_of(had.begin(), had.end(),
                                   [&](auto& c) { return dll::card_suit(c) == trump_suit; });
      int suit = dll::card_suit(card);
      if (had_led && suit != led_suit)
        fault("seat " + std::to_string(seat) + " did not follow suit with " + card);
      else if (!had_led && had_trump && suit != trump_suit) {
        std::string h;
        for (auto& c : had) h += c + " ";
        std::string m;
        for (auto& mv : moves) m += std::to_string(mv.first) + ":" + mv.second + " ";
        fault("seat " + std::to_string(seat) + " did not trump with " + card + " held " + h +
              " moves " + m + " trump " + round_trump);
      }
    }
  }

  // At a hand boundary (the table cleared): the books must balance.
  void between_hands() {
    // Arrivals and departures are taken out of the sum. A newcomer with 5000 raises both the
    // budget and arrived by 5000, and a leaver with 700 lowers the budget and raises departed by
    // 700, so the result stays the same.
    dll::Money now = t.budzhet() - t.arrived - t.arrival_banks + t.departed;
    // The first call has nothing to compare with and only records the sum. Storing the new sum
    // even after a fault makes one loss show up once, not at each later hand.
    if (hands_seen > 0 && now != books)
      fault("money changed between hands: " + std::to_string(books) + " -> " + std::to_string(now));
    books = now;
    ++hands_seen;
  }
};

// Answers for the player by a fixed pattern on the call count n, so a run can be repeated. The
// fold is tested before the raise: n = 28 folds although it also divides by 4, while n = 4 bets
// three times the amount offered. The count also grows on calls where nothing is awaited.
void bot(mig::Hand& h, int& n) {
  ++n;
  switch (h.awaiting()) {
    case mig::Awaiting::bid:
      if (n % 7 == 0)
        h.player_fold();
      else
        h.player_bet(h.amount_offered() * (n % 4 == 0 ? 3 : 1));
      break;
    case mig::Awaiting::kavra_join:
      h.player_join_kavra(n % 2 == 0);
      break;
    case mig::Awaiting::card: {
      auto slots = h.playable_slots();
      if (!slots.empty()) h.player_play_slot(slots[n % slots.size()]);
      break;
    }
    default:
      break;
  }
}

struct Case {
  int table_size;
  bool blind;
};

class Playout : public ::testing::TestWithParam<Case> {};

TEST_P(Playout, InvariantsHoldOverManySeededHands) {
  const Case c = GetParam();
  constexpr int kSeeds = 12;
  constexpr int kHands = 50;
  // Each seed gets a fresh runtime, its own start time and its own S4_I1, from 5000 at seed 0 to
  // 16000 at seed 11.
  for (int seed = 0; seed < kSeeds; ++seed) {
    engine::RuntimeOptions o;
    o.start_unix_seconds = 1'700'000'000 + seed * 7919;
    o.simulator = seed % 2 == 0;  // the odd seeds open with the arrival scene
    engine::runtime_start(o);
    engine::prefs_close();
    engine::pref_set("MAX_KOL_IGR", std::to_string(c.table_size));
    engine::pref_set("ST_VS", c.blind ? "1" : "0");
    engine::pref_set("S4_I1", std::to_string(5000 + seed * 1000));
    engine::clear_log_for_test();
    // KAVRA_PLAYOUT_LOG=FILE keeps the whole log, which the in-memory buffer trims.
    if (const char* f = std::getenv("KAVRA_PLAYOUT_LOG")) engine::log_to_file(f);
    std::string log_faults;
    auto table = std::make_unique<mig::Table>();
    table->reinicial();
    Watch w{*table};
    w.between_hands();
    int hands = 0;
    bool between = true;
    int n = 0;
    std::int64_t idle = 0;
    // Idle is simulated milliseconds since the last hand started, so a hand that hangs ends the
    // loop after ten minutes of game time. The loop also ends one step after the fiftieth hand
    // starts, so forty-nine are played to their end.
    while (hands < kHands && idle < 10 * 60 * 1000) {
      if (table->get_mozhno_uzhe_povtoryat()) {
        if (!between) w.between_hands();
        between = true;
        table->set_mozhno_uzhe_povtoryat(false);
        table->igra();
        ++hands;
        idle = 0;
        between = false;
      }
      engine::advance(100);
      idle += 100;
      w.check();
      // The bot gets a turn every seventh step, and only while a hand exists.
      if (idle % 700 == 0)
        if (auto* h = table->hand()) bot(*h, n);
      // Read at each step because the buffer is trimmed, and an error line could be gone by the
      // end.
      std::string log = engine::get_log();
      if (log.find("ОШИБКА поиска победителя!") != std::string::npos)
        log_faults = "winner not found";
      if (log.find("_Не нашли карту в таблице: ") != std::string::npos)
        log_faults = "card not found";
    }
    EXPECT_LT(idle, 10 * 60 * 1000) << "a hand did not end, seed " << seed;
    EXPECT_EQ(log_faults, "") << "seed " << seed;
    for (auto& f : w.faults) ADD_FAILURE() << "seed " << seed << ": " << f;
    engine::cancel_all_timers_and_transitions();
    table->udalit_vse_avatary_i_stol();
    // Destroyed by hand, since leaving it to the end of the loop body would let the table outlive
    // the runtime.
    table.reset();
    engine::runtime_stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, Playout,
                         ::testing::Values(Case{6, false}, Case{6, true}, Case{4, false},
                                           Case{3, true}, Case{2, false}),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // Case{6, true} becomes size6_blind. GoogleTest needs these names to be
                           // unique and made of plain letters, digits and underscores.
                           return "size" + std::to_string(p.param.table_size) +
                                  (p.param.blind ? "_blind" : "");
                         });

}  // namespace
}  // namespace kavra
