// One trick round: the leader leads, every active player answers by suit, trump or any
// card, the winner is found, shown and published in the winners list. A fresh Round is
// made for every round, so its flags start cleared; the table polls what it publishes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dll/table_geometry.h"
#include "dll/types.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scope.h"
#include "engine/timer.h"
#include "pr/timings.h"

namespace kavra::pr {

using dll::Money;
using dll::Seats;
namespace geo = dll::geo;
using engine::Obj;

// One card played: (seat, card code).
using Move = std::pair<int, dll::CardCode>;

// The paces of a round, in one place.
namespace timing {
inline constexpr std::int64_t dlitelnost_razdumiy_na_otbitie_karty = 2000;  // a computer's answer
inline constexpr std::int64_t fold_check = 200;             // watching for player one's clock
inline constexpr std::int64_t offer_after_computer = 1000;  // player one's turn after a computer
inline constexpr std::int64_t resume_after_player_one = 500;
inline constexpr std::int64_t result_after_last_card = 1000;
inline constexpr std::int64_t result_phase = 400;
inline constexpr int result_phases = 6;
inline constexpr std::int64_t publish_player_one = 1000;  // he sees his own win sooner
inline constexpr std::int64_t publish_computer = 3000;
inline constexpr std::int64_t winner_light = 3000;
inline constexpr std::int64_t fold_light = 3000;
inline constexpr std::int64_t next_light = 2000;
inline constexpr std::int64_t single_sweep_delay = 1000;
inline constexpr std::int64_t card_flight_delay = 200;  // the face image is ready before the flight
inline constexpr std::int64_t slap_lock = 300;          // several cards landing make one slap
inline constexpr std::int64_t slap_lock_single = 500;
inline constexpr std::int64_t six_caption_shown = 2000;
}  // namespace timing

// The computer's answer to the led card from its remaining cards (slot order), given every
// card on the table so far: the lowest card of the led suit that beats the table, else its
// lowest card of that suit; else the same with trumps; else its lowest card. "Beats" is by
// value alone, so a high card of a third suit on the table can make a led-suit card weak.
// Empty when it holds nothing.
dll::CardCode otbit_kartu(const dll::CardCode& led,
                          const std::vector<dll::CardCode>& own_cards_slot_order,
                          const std::vector<dll::CardCode>& cards_on_table,
                          const std::string& kozyr);

// Winner of the round: the highest trump when any trump was played, else the highest card
// of the led suit. Nothing for no moves.
std::optional<int> kto_vyigral_raund(const std::vector<Move>& moves, const std::string& kozyr);

// Slots 1..3 player one may answer the led card with: those of the led suit, else those of
// trumps, else all three. A played slot holds "00" and matches no suit; the round leaves it
// out of what it offers.
std::vector<int> polu4it_nomera_kart_1_igroka_kotorymi_mozhno_otbit_kartu(
    const dll::CardCode& led, const std::vector<dll::CardCode>& his_slots,
    const std::string& kozyr);

// What the round works on, shared with the table by reference, in the order the table
// hands it over.
struct RoundArgs {
  int no_raunda = 1;
  dll::Winners* t_pobeditelei = nullptr;
  int posledniy_kto_uveli4il_stavku = 0;
  dll::CardMap* tabl_kart_igrokov = nullptr;
  const Seats<bool>* t_sbrosil_karty = nullptr;
  const Seats<bool>* t_mesto_igroka_pustoe = nullptr;
  int max_koli4_igrokov = 6;
  Seats<Obj>* text_stavki_igroka = nullptr;
  std::vector<Obj>* kartinka_karty = nullptr;
  std::array<Seats<Obj>, 4>* kdi = nullptr;
  std::string kozyr;
  const Seats<Obj>* foto = nullptr;
  Obj* nadpis_vverhu = nullptr;
  std::map<int, Obj>* text_zvyozdo4ka_nad_igrokom = nullptr;
  int type_kart_rus = 0;
  std::function<void()> pokazat_4asy;
  std::int64_t zaderzhka_pereme6eniya_kart = timing::zaderzhka_pereme6eniya_kart;
  int ui_lang = 0;
  dll::SeatCards* karty_igroka = nullptr;
  std::int64_t zaderzhka_mezhdu_hodami_igrokov = timing::zaderzhka_mezhdu_hodami_igrokov;
  const Seats<Money>* s4ot_igrokov = nullptr;
  // The arrival scene plays its round without the six-on-stage caption.
  bool six_on_stage_caption = true;
  // The turn light's owner: a blink runs its course past the end of the round that started
  // it, and ends with the table. Without it, as without pictures, no light is shown.
  engine::Scope* table_scope = nullptr;
};

class Round {
 public:
  Round() = default;
  ~Round();
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;

  // Returns at once; the round runs on timers.
  void play_round(RoundArgs args);

  // Accessors the table uses; a setter ignores anything but a boolean (other types do
  // not compile).
  void set_igrok_1_sbrosil_karty_po_taimeru(bool v) { igrok_1_sbrosil_karty_po_taimeru = v; }
  bool get_ostanovit_4asy() const { return ostanovit_4asy; }
  void set_ostanovit_4asy(bool v) { ostanovit_4asy = v; }
  bool get_igra_okon4ena() const { return igra_okon4ena; }
  void set_igra_okon4ena(bool v) { igra_okon4ena = v; }
  template <class T>
  void set_igrok_1_sbrosil_karty_po_taimeru(T) = delete;
  template <class T>
  void set_ostanovit_4asy(T) = delete;
  template <class T>
  void set_igra_okon4ena(T) = delete;

  // Player one's turn: what he may play now (slots 1..3), and his touch on a slot. The
  // on-screen cards call the same entry point.
  bool player_one_turn() const {
    return uzhe_predostavili && !raund_zakon4en && !i1_uzhe_sbrosil_karty;
  }
  std::vector<int> playable_slots() const { return playable_; }
  void nazhatie_na_kartu_igroka_1(int slot);

  // Observable state for tests and the log.
  bool finished() const { return raund_zakon4en; }
  const std::vector<Move>& moves() const { return tab_hodov_raunda; }

 private:
  // Trick play (round.cpp).
  bool args_usable() const;
  dll::SeatList vernut_t_akt_igrokov() const;
  int active_count() const { return static_cast<int>(vernut_t_akt_igrokov().size()); }
  std::optional<int> next_active(int seat) const;
  std::optional<std::pair<int, int>> find_card(const dll::CardCode& card) const;
  void log_card_not_found(const dll::CardCode& card) const;
  bool play_card(int seat, const dll::CardCode& card);
  void computer_leads(int seat);
  void computer_answer();
  void predostavit_hod_pervomu_igroku();
  void prodolzhit_igru_posle_sbrosa_kart_igrokom_1();
  void pokazat_star6uyu_kartu();
  void publish(int winner);

  // The screen side (card_play.cpp).
  void offer_cards();
  void withdraw_cards();
  void unframe_own_cards();
  void narisovat_igrok_sdelal_hod_kartoy(int seat, int slot, const dll::CardCode& card);
  void show_six_on_stage();
  void turn_light(int seat, std::int64_t ms);
  void svetofor_karty(int winner, std::size_t position, std::function<void()> on_sweep);
  void show_result_phase(int phase, int winner, std::size_t position,
                         const std::function<void()>& on_sweep);
  void draw_star(int winner, int key);
  void sweep_table(bool single_player);

  RoundArgs a_;
  std::vector<Move> tab_hodov_raunda;
  dll::CardCode hod;
  int kol_otbivaniy = 0;
  int igrok_kotoryy_hodit = 0;
  int nk = 1;  // which of his remaining cards the leader plays (1-based), drawn at the start
  engine::Timer timer_hodov;
  engine::Timer timer_proverki_sbrosa_kart_i1;
  bool raund_zakon4en = false;
  bool uzhe_predostavili = false;
  bool i1_uzhe_sbrosil_karty = false;
  bool published_ = false;
  int touches_ = 0;
  std::vector<int> playable_;

  bool igrok_1_sbrosil_karty_po_taimeru = false;
  bool ostanovit_4asy = false;
  bool igra_okon4ena = false;

  // Screen state: this round's table images in play order, the cards offered to player
  // one (the table may drop its handles to them when he folds), the result display.
  std::vector<Obj> round_images_;
  std::array<Obj, 4> offered_{};
  engine::Timer svetofor_timer_;
  bool new_star_ = false;
  int star_key_ = 0;
  engine::SoundLock slap_;

  // Timers, flights and touches of this round run only while it lives. Declared last, so
  // it ends first.
  engine::Scope scope_;
};

}  // namespace kavra::pr
