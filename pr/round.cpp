// The rules of one trick round: who leads, how computers answer, player one's turn and his
// fold by the clock, the winner and when he is published. The drawing is in card_play.cpp.
#include "pr/round.h"

#include <algorithm>

#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/turn_order.h"
#include "engine/audio.h"
#include "engine/log.h"

namespace kavra::pr {

using engine::llog;

namespace {

// A card worth more than an ace of a plain suit is a trump.
constexpr int kHighestPlain = 9;

// The value alone tells a trump here, with no look at the suit: 9 is still a plain card, 10 is a
// trump. This holds as long as ocenit_kartu rates plain cards at 9 or less.
bool is_trump(const dll::CardCode& card, const std::string& kozyr) {
  return dll::ocenit_kartu(card, kozyr) > kHighestPlain;
}

// Lowest-valued card of `cards` satisfying `pred`, the first in slot order on a tie.
template <class Pred>
std::optional<dll::CardCode> lowest(const std::vector<dll::CardCode>& cards,
                                    const std::string& kozyr, Pred pred) {
  std::optional<dll::CardCode> best;
  int best_value = 0;
  for (const auto& c : cards) {
    if (!pred(c)) continue;
    int v = dll::ocenit_kartu(c, kozyr);
    // The first match is taken whatever its value, so the starting 0 never competes. The strict
    // comparison keeps the earlier slot: values 6, 4, 4 give the second card.
    if (!best || v < best_value) {
      best = c;
      best_value = v;
    }
  }
  return best;
}

}  // namespace

dll::CardCode otbit_kartu(const dll::CardCode& led,
                          const std::vector<dll::CardCode>& own_cards_slot_order,
                          const std::vector<dll::CardCode>& cards_on_table,
                          const std::string& kozyr) {
  const int led_value = dll::ocenit_kartu(led, kozyr);
  // Starts from the led card, so an empty table still sets a mark to beat. With a led card worth 4
  // and a 7 on the table, a 6 of the led suit does not beat and an 8 does.
  int highest = led_value;
  for (const auto& c : cards_on_table) highest = std::max(highest, dll::ocenit_kartu(c, kozyr));
  auto beats = [&](const dll::CardCode& c) {
    int v = dll::ocenit_kartu(c, kozyr);
    return v > led_value && v > highest;
  };
  const int led_suit = dll::card_suit(led);
  auto of_led_suit = [&](const dll::CardCode& c) {
    return led_suit != 0 && dll::card_suit(c) == led_suit;
  };
  auto trump = [&](const dll::CardCode& c) { return is_trump(c, kozyr); };

  // The calls run from the most to the least wanted answer and the first hit returns, so their
  // order is the rule itself. Trumps are reached when no card of the led suit is held, because the
  // second call takes any card of that suit, however weak.
  if (auto c = lowest(own_cards_slot_order, kozyr,
                      [&](const auto& x) { return of_led_suit(x) && beats(x); }))
    return *c;
  if (auto c = lowest(own_cards_slot_order, kozyr, of_led_suit)) return *c;
  if (auto c =
          lowest(own_cards_slot_order, kozyr, [&](const auto& x) { return trump(x) && beats(x); }))
    return *c;
  if (auto c = lowest(own_cards_slot_order, kozyr, trump)) return *c;
  if (auto c = lowest(own_cards_slot_order, kozyr, [](const auto&) { return true; })) return *c;
  return {};
}

std::optional<int> kto_vyigral_raund(const std::vector<Move>& moves, const std::string& kozyr) {
  if (moves.empty()) return std::nullopt;
  bool any_trump = std::any_of(moves.begin(), moves.end(),
                               [&](const Move& m) { return is_trump(m.second, kozyr); });
  if (any_trump) {
    // The search may start on a plain card: some move is known to be a trump, and its higher value
    // displaces it. Values 9, 11, 14 move the choice twice and the third seat wins; on equal
    // values the earlier move stays.
    const Move* best = &moves.front();
    for (const auto& m : moves) {
      if (dll::ocenit_kartu(m.second, kozyr) > dll::ocenit_kartu(best->second, kozyr)) best = &m;
    }
    return best->first;
  }
  // Without trumps only the led suit counts: a higher card of another suit never wins.
  const int led_suit = dll::card_suit(moves.front().second);
  // Starting on the led card keeps the choice inside the led suit throughout, so comparing ranks
  // is enough. For a led rank 5, then a 9 of another suit, then a 7 of the led suit, the 9 is
  // passed over and the 7 wins.
  const Move* best = &moves.front();
  for (const auto& m : moves) {
    if (dll::card_suit(m.second) == led_suit &&
        dll::card_rank(m.second) > dll::card_rank(best->second))
      best = &m;
  }
  return best->first;
}

// The card need not beat the led one; the suit alone decides. If slots 1 and 3 hold the led suit
// the answer is {1, 3}, even when both cards are lower.
std::vector<int> polu4it_nomera_kart_1_igroka_kotorymi_mozhno_otbit_kartu(
    const dll::CardCode& led, const std::vector<dll::CardCode>& his_slots,
    const std::string& kozyr) {
  auto slots_where = [&](auto pred) {
    std::vector<int> out;
    // Slot numbers count from 1 while the vector counts from 0, hence the + 1 on the way out. A
    // hand shorter than three cards is read to its end.
    for (std::size_t i = 0; i < his_slots.size() && i < 3; ++i) {
      if (pred(his_slots[i])) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
  };
  const int led_suit = dll::card_suit(led);
  // The trump is given as a card code, and its suit is what counts. If that code has no suit, the
  // trump step finds nothing and all three slots are returned.
  const int trump_suit = dll::card_suit(kozyr);
  auto same_suit =
      slots_where([&](const auto& c) { return led_suit != 0 && dll::card_suit(c) == led_suit; });
  if (!same_suit.empty()) return same_suit;
  auto trumps = slots_where(
      [&](const auto& c) { return trump_suit != 0 && dll::card_suit(c) == trump_suit; });
  if (!trumps.empty()) return trumps;
  return {1, 2, 3};
}

// The round's lifetime: its Scope ends every timer, flight and touch it started.

Round::~Round() {
  // The destructor's body runs before the members are destroyed, so scope_ and the offered cards
  // are still there while the cards are withdrawn.
  withdraw_cards();
}

// Covers the pointers that the trick rules dereference without a further check, and the round
// number that indexes the winners list. The picture pointers are not tested here.
bool Round::args_usable() const {
  return args_.t_pobeditelei && args_.tabl_kart_igrokov && args_.t_sbrosil_karty &&
         args_.t_mesto_igroka_pustoe && args_.karty_igroka && args_.no_raunda >= 1 &&
         args_.no_raunda <= 3;
}

dll::SeatList Round::vernut_t_akt_igrokov() const {
  // The dll:: prefix is needed: inside the class the bare name means this method, which takes no
  // arguments.
  return dll::vernut_t_akt_igrokov(*args_.t_sbrosil_karty, *args_.t_mesto_igroka_pustoe);
}

std::optional<int> Round::next_active(int seat) const {
  return dll::kto_sleduyu6iy_igrok(*args_.t_sbrosil_karty, seat, *args_.t_mesto_igroka_pustoe);
}

// Start and lead.

void Round::play_round(RoundArgs args) {
  args_ = std::move(args);
  if (!args_usable()) {
    llog("play_round: нет данных раунда ", args_.no_raunda);
    return;
  }
  const auto& w = *args_.t_pobeditelei;
  // The winners list is indexed by round number, so round 2 reads the entry that round 1 wrote.
  // Round 1 has no earlier winner and is led by the last seat to raise.
  int leader = args_.no_raunda == 1 ? args_.posledniy_kto_uveli4il_stavku : w[args_.no_raunda - 1];
  // The range follows the cards a hand still holds: three in round 1, two in round 2, one in round
  // 3. If the draw yields nothing, the first card is led.
  if (args_.no_raunda == 1)
    nk = dll::rand(1, 3).value_or(1);
  else if (args_.no_raunda == 2)
    nk = dll::rand(1, 2).value_or(1);
  else
    nk = 1;

  const auto active = vernut_t_akt_igrokov();
  if (std::find(active.begin(), active.end(), leader) == active.end()) {
    // A leader who is not in play hands the lead on, so that the round still runs.
    llog("play_round: ведущий И", leader, " не в игре");
    if (auto next = next_active(leader)) leader = *next;
  }

  // A count of 0 would repeat without end; one tick is harmless where nobody answers.
  int answers = std::max(1, static_cast<int>(active.size()) - 1);
  // Created before the lead because an offer to player one pauses this timer. Four active players
  // give 3 ticks, one for each answer after the lead.
  timer_hodov = scope_.every(timing::dlitelnost_razdumiy_na_otbitie_karty, answers,
                             [this] { computer_answer(); });
  igrok_kotoryy_hodit = leader;
  if (leader == 1)
    predostavit_hod_pervomu_igroku();
  else
    computer_leads(leader);
  timer_proverki_sbrosa_kart_i1 = scope_.poll(
      timing::fold_check, 0, [this] { return igrok_1_sbrosil_karty_po_taimeru; },
      [this] { prodolzhit_igru_posle_sbrosa_kart_igrokom_1(); });
}

std::optional<std::pair<int, int>> Round::find_card(const dll::CardCode& card) const {
  // Rank 0 means no card, so an empty code is refused before it can be compared with the map.
  if (dll::card_rank(card) == 0) return std::nullopt;
  // The keys "i" + seat + slot sort by seat, then slot: walking the map meets the cards in
  // the order of a search seat by seat.
  for (const auto& [key, code] : *args_.tabl_kart_igrokov) {
    // A key such as "i23" reads as seat 2, slot 3. Keys of another shape, or with a seat or slot
    // out of range, are skipped, so other entries in the map do no harm.
    if (key.size() != 3 || key[0] != 'i') continue;
    int seat = key[1] - '0', slot = key[2] - '0';
    if (seat < 1 || seat > dll::kSeats || slot < 1 || slot > 3) continue;
    if (dll::card_rank(code) == dll::card_rank(card) &&
        dll::card_suit(code) == dll::card_suit(card))
      return std::pair{seat, slot};
  }
  return std::nullopt;
}

void Round::log_card_not_found(const dll::CardCode& card) const {
  llog("_Не нашли карту в таблице: ", card);
  dll::d_pokazat_karty(args_.tabl_kart_igrokov, *args_.t_sbrosil_karty);
}

// Draws a computer's card, takes it out of the card map and records it. False (and
// nothing played) when the card is not in the map.
bool Round::play_card(int seat, const dll::CardCode& card) {
  auto found = find_card(card);
  if (!found) {
    log_card_not_found(card);
    return false;
  }
  // Counted after the card has been found, so a failed search leaves the count and the list of
  // moves in step. A count of 1 marks the lead.
  ++kol_otbivaniy;
  if (kol_otbivaniy == 1) {
    llog("Первым ходит И", seat, " картой ", card);
  } else {
    llog("И", seat, " отбивает картой ", card, ", № карты ", found->second);
  }
  narisovat_igrok_sdelal_hod_kartoy(seat, found->second, card);
  // Later hands are read from this map, so removing the card is what stops a computer from playing
  // it again.
  args_.tabl_kart_igrokov->erase(dll::card_key(found->first, found->second));
  tab_hodov_raunda.emplace_back(seat, card);
  return true;
}

void Round::computer_leads(int seat) {
  if (raund_zakon4en) return;
  igrok_kotoryy_hodit = seat;
  auto own = dll::polu4it_prostuyu_tablicu_kart_igroka(seat, *args_.tabl_kart_igrokov);
  if (own.empty()) {
    log_card_not_found("");
    return;
  }
  // The card number is held to what the hand has: nk 3 with two cards left takes the second. The
  // card is kept in hod because each later answer is measured against it.
  hod = own[static_cast<std::size_t>(std::clamp(nk, 1, static_cast<int>(own.size())) - 1)];
  if (!play_card(seat, hod)) return;
  // Player one gets his turn after 1000 ms, ahead of the 2000 ms tick of timer_hodov. The offer
  // then pauses that timer, so the tick does not come while he is choosing.
  if (next_active(seat) == 1)
    scope_.after(timing::offer_after_computer, [this] { computer_answer(); });
}

// Answers.

void Round::computer_answer() {
  if (raund_zakon4en) return;
  auto next = next_active(igrok_kotoryy_hodit);
  if (!next) {
    llog("computer_answer: нет активных игроков");
    return;
  }
  // Moved on before the branch for player one, so that after his card the next call looks for the
  // seat that follows him.
  igrok_kotoryy_hodit = *next;
  if (*next == 1) {
    predostavit_hod_pervomu_igroku();
    return;
  }
  auto own = dll::polu4it_prostuyu_tablicu_kart_igroka(*next, *args_.tabl_kart_igrokov);
  std::vector<dll::CardCode> on_table;
  for (const auto& m : tab_hodov_raunda) on_table.push_back(m.second);
  dll::CardCode card = otbit_kartu(hod, own, on_table, args_.kozyr);
  if (!play_card(*next, card)) return;
  // The lead counts as well: with four active players the fourth card ends the round. The
  // comparison is >= because a fold lowers the active count during play.
  if (kol_otbivaniy >= active_count()) {
    pokazat_star6uyu_kartu();
  } else if (next_active(*next) == 1) {
    scope_.after(timing::offer_after_computer, [this] { computer_answer(); });
  }
}

// Both a timer tick and the delayed call can lead here, so a second offer is refused while one is
// open. The offer clears touches_ and holds the computers until he plays or folds.
void Round::predostavit_hod_pervomu_igroku() {
  if (uzhe_predostavili || raund_zakon4en || i1_uzhe_sbrosil_karty) return;
  uzhe_predostavili = true;
  touches_ = 0;
  timer_hodov.pause();
  ostanovit_4asy = false;
  if (args_.pokazat_4asy) args_.pokazat_4asy();
  engine::sound_play("kolokol4ik");

  const auto& his = (*args_.karty_igroka)[1];
  std::vector<int> slots;
  // When he leads, hod holds no card to answer yet, so every slot is a candidate.
  if (kol_otbivaniy == 0)
    slots = {1, 2, 3};
  else
    slots = polu4it_nomera_kart_1_igroka_kotorymi_mozhno_otbit_kartu(hod, his, args_.kozyr);
  playable_.clear();
  for (int slot : slots) {
    auto i = static_cast<std::size_t>(slot - 1);
    // Removes slots already played: candidates {1, 2, 3} with "00" in slot 2 become {1, 3}.
    if (i < his.size() && dll::card_rank(his[i]) != 0) playable_.push_back(slot);
  }
  offer_cards();
}

void Round::nazhatie_na_kartu_igroka_1(int slot) {
  if (!player_one_turn()) return;
  // The table marks him folded before the 200 ms check sees its flag: no card after that.
  if (igrok_1_sbrosil_karty_po_taimeru || (*args_.t_sbrosil_karty)[1]) return;
  if (std::find(playable_.begin(), playable_.end(), slot) == playable_.end()) return;
  // One touch is accepted for each offer; further touches on the cards are dropped until the next
  // offer resets the count.
  if (touches_++ > 0) return;

  auto& his = (*args_.karty_igroka)[1];
  dll::CardCode card = his[static_cast<std::size_t>(slot - 1)];
  unframe_own_cards();
  if (dll::is_six_on_stage(card, args_.kozyr)) show_six_on_stage();
  // Once his card is played, a clock flag raised later must not start the fold path, so the watch
  // ends here.
  timer_proverki_sbrosa_kart_i1.cancel();
  ostanovit_4asy = true;
  ++kol_otbivaniy;
  // If he leads, his card becomes the one the computers answer.
  if (kol_otbivaniy == 1) hod = card;
  llog("И1 пошёл картой ", card, "; № карты ", slot);
  narisovat_igrok_sdelal_hod_kartoy(1, slot, card);
  tab_hodov_raunda.emplace_back(1, card);
  args_.tabl_kart_igrokov->erase(dll::card_key(1, slot));
  // The entry is overwritten, not erased, so the other cards keep their slot numbers. The card map
  // and this hand are separate records and both must lose the card.
  his[static_cast<std::size_t>(slot - 1)] = "00";
  uzhe_predostavili = false;
  playable_.clear();

  if (kol_otbivaniy >= active_count()) {
    pokazat_star6uyu_kartu();
  } else {
    // The last card of the round goes straight to the result; otherwise the computers, paused
    // since his offer, go on after 500 ms.
    scope_.after(timing::resume_after_player_one, [this] { timer_hodov.resume(); });
  }
}

void Round::prodolzhit_igru_posle_sbrosa_kart_igrokom_1() {
  // The flag is cleared below and replaced by i1_uzhe_sbrosil_karty, which bars further offers and
  // touches for the rest of the round.
  if (!igrok_1_sbrosil_karty_po_taimeru) return;
  i1_uzhe_sbrosil_karty = true;
  igrok_1_sbrosil_karty_po_taimeru = false;
  timer_proverki_sbrosa_kart_i1.cancel();
  withdraw_cards();
  llog("И1 сбросил карты по таймеру");

  const int active = active_count();
  if (active <= 1) {
    llog("Остался один игрок!");
    pokazat_star6uyu_kartu();
    return;
  }
  // His fold may be what completes the trick: of three active players two have played, he drops
  // out, and 2 cards now match 2 players.
  if (kol_otbivaniy >= active) {
    pokazat_star6uyu_kartu();
    return;
  }
  auto next = next_active(1);
  if (!next) return;
  turn_light(*next, timing::fold_light);
  if (kol_otbivaniy > 0) {
    timer_hodov.resume();
  } else {
    // He was to lead: the next seat leads instead, as a computer would.
    int leader = *next;
    // Set before the delay, so the turn already belongs to the new leader. timer_hodov is resumed
    // after the lead, since an answer needs hod.
    igrok_kotoryy_hodit = leader;
    scope_.after(args_.zaderzhka_mezhdu_hodami_igrokov, [this, leader] {
      computer_leads(leader);
      timer_hodov.resume();
    });
  }
}

// End of the round and publication.

void Round::pokazat_star6uyu_kartu() {
  if (raund_zakon4en) return;
  // Raised first, as the lead, the answer and the offer all test it and do nothing once the round
  // is over.
  raund_zakon4en = true;
  timer_hodov.cancel();
  timer_proverki_sbrosa_kart_i1.cancel();
  withdraw_cards();
  for (std::size_t i = 0; i < tab_hodov_raunda.size(); ++i) {
    const auto& [seat, card] = tab_hodov_raunda[i];
    llog("Ход_", i + 1, ": И", seat, " - ", card, is_trump(card, args_.kozyr) ? " (козырь)" : "");
  }

  // With fewer than two cards there is no trick to compare. The first active seat wins, or 0 if
  // nobody is active, and the result is written at once, without the delays of publish.
  if (tab_hodov_raunda.size() < 2) {
    const auto active = vernut_t_akt_igrokov();
    int winner = active.empty() ? 0 : active.front();
    (*args_.t_pobeditelei)[args_.no_raunda] = winner;
    published_ = true;
    igra_okon4ena = true;
    scope_.after(timing::single_sweep_delay, [this] { sweep_table(true); });
    return;
  }

  int winner = kto_vyigral_raund(tab_hodov_raunda, args_.kozyr).value_or(0);
  llog("Раунд ", args_.no_raunda, " выиграл И", winner);
  std::size_t position = 0;
  // Turns the winning seat into its place in play order, which svetofor_karty takes along with the
  // seat.
  for (std::size_t i = 0; i < tab_hodov_raunda.size(); ++i) {
    if (tab_hodov_raunda[i].first == winner) position = i;
  }
  scope_.after(timing::result_after_last_card, [this, winner, position] {
    svetofor_karty(winner, position, [this, winner] { publish(winner); });
  });
}

void Round::publish(int winner) {
  // Set when the write is scheduled, not when it happens, so a second call during the delay cannot
  // schedule another. The delayed write belongs to scope_ and is dropped if the round is destroyed
  // first.
  if (published_) return;
  published_ = true;
  turn_light(winner, timing::winner_light);
  scope_.after(winner == 1 ? timing::publish_player_one : timing::publish_computer,
               [this, winner] { (*args_.t_pobeditelei)[args_.no_raunda] = winner; });
}

}  // namespace kavra::pr
