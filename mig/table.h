// The one table of a table visit: its seats, money and per-hand flags, the display objects
// it owns, and the drawing of seats, captions and coins. Created when the player sits down
// and destroyed when he leaves, so every visit starts from fresh state.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dll/seating.h"
#include "dll/table_geometry.h"
#include "dll/types.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scope.h"
#include "mig/guide.h"
#include "mig/recap.h"
#include "mig/statistics.h"
#include "online/opponent_picture_files.h"

namespace kavra::pr {
class Round;
}

namespace kavra::mig {

class Hand;

using dll::Money;
using dll::Seats;
namespace geo = dll::geo;
using engine::Obj;

// Display objects of the table, each present only while shown.
struct TableImages {
  Seats<Obj> t_krug, foto, chyornaya_podlozhka_avatara, text_s4ot, text_stavki_igroka, moneta;
  std::array<Seats<Obj>, 4> kdi;  // [slot 1..3][seat]
  Obj stol, deck_image, kartinka_banka, bank_amount_label, nadpis_vverhu, text_s40t_1_go_igroka;
  Obj big_trump, small_trump, trump_name;
  std::vector<Obj> kartinka_karty;                 // face-up cards on the table, in play order
  std::map<int, Obj> text_zvyozdo4ka_nad_igrokom;  // round-win stars by the round first won
  std::vector<Obj> flying_backs;                   // face-down cards in flight
  Obj fold_button, bet_button, slider_track, slider_knob, bet_amount_text, clock_sprite;
  Obj strelka;              // back arrow (the shell's)
  Obj bonus_button;         // under "Insufficient funds!": the way to the top-up's bonus
  Obj recap, recap_button;  // the last hand's recap, and the button that shows it again
  Seats<Obj> notes;         // captions of money handed back
};

// The hand phase, as the bidding controls and the bidding read it. The values are the ones
// the log and the tests know; 1, 2, 3 and 6 are not used. Phases only move forward within a
// hand.
enum class Phase : int {
  start = 0,         // entry fee, Kavra joining, dealing
  trump_laid = 4,    // the deal and the trump sequence are finished
  bidding = 5,       // bidding in progress
  bidding_over = 7,  // set by every end of the bidding, just before the step after it
  trick_rounds = 8,
};

// What player one is being asked, for the on-screen controls, the keyboard and the bot.
enum class Awaiting { nothing, bid, kavra_join, card };

class Table {
 public:
  Table();  // module load: player one's balance and the table size
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The game's names for its steps and its state, transliterated as the game has them.
  void reinicial();
  void igra();  // one hand
  void o4istit_stol();
  void udalit_vse_avatary_i_stol();
  bool get_mozhno_uzhe_povtoryat() const { return mozhno_uzhe_povtoryat; }
  void set_mozhno_uzhe_povtoryat(bool v) { mozhno_uzhe_povtoryat = v; }
  Money get_s4ot_1_igroka() const { return money.s4ot_igrokov[1]; }
  // Replaces player one's balance; ignored below 100000 (the top-up's sizes).
  void set_s4ot_1_igroka(Money amount);
  Money budzhet() const;
  // Drawing of the table.
  void pokazat_nadpis_vverhu(const std::string& text);
  void pokazat_stol_kolodu_kart_i_s4et_1go_igroka();
  void pokazat_avatary_igrokov_i_ih_podlozhki();
  void pokazat_s4eta_igrokov(int seat);
  void pokazat_avatar_1_igroka();
  void udalit_avatary_u6ed6ih_igrokov();
  void dobavit_avatary_novyh_igrokov();
  void brosit_monetu_v_bank(int seat);
  void brosit_monetu_v_igroka(int seat, Money amount);
  void pokazat_text_stavki_igroka(int seat, bool red, Money amount);
  void skachat_kartinku_mesta(int seat);  // fetches a seat's missing picture
  // Module state.
  Seats<bool> t_mesto_igroka_pustoe{};
  Seats<bool> t_sbrosil_karty{};
  Seats<int> t_id_igroka{};
  dll::Winners t_pobeditelei{};
  Money min_stavka = 0;
  Money dnevnoi_oborot = 0;
  bool is_kavra = false;
  int max_koli4_igrokov = 6;
  bool stavki_vslepuyu = false;
  int type_kart_rus = 0;
  int ui_lang = 0;
  bool mozhno_uzhe_povtoryat = true;
  int otigrannyh_igr = -1;
  Phase pereklu4atel = Phase::start;
  int igr = 1;
  std::optional<dll::CardCode> kozyr;
  dll::CardMap tabl_kart_igrokov;
  Money max_tek_stavka = 0;
  Seats<std::optional<Money>> t_uveli4iv6ih_stavk_igr{};
  int posledniy_kto_uveli4il_stavku = 0;
  std::optional<std::vector<int>> t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra;
  std::map<int, int> nomera_fotografiy_igrokov;
  // `mas`: the picture numbers in use at this table, each drawn once.
  std::set<int> mas;
  TableImages vis;

  // The table's own helpers.
  void remove_hand_images();
  Hand* hand() const { return hand_.get(); }
  pr::Round& round();         // the round module that is current
  pr::Round& reload_round();  // a fresh round module, as before every trick round

  // Drawing of the table.
  void remove_top_caption();
  void show_table_number(int n);  // the top caption, for its time
  // The turn light on a seat for the pause between two moves; nothing for no seat.
  void turn_light(int seat);
  void show_label(int seat, const std::string& text, std::int64_t ms);  // "+100", "I pass"
  void dim_seat(int seat);         // dims a seat that sits out or folded
  void refresh_balance(int seat);  // the seat's balance label (and player one's full balance)
  void store_balance_of_player_one();
  void remove_seat_images(int seat);                   // removes a departed seat's images
  void show_bank_picture(bool arrival_scene = false);  // full size in the arrival scene
  // The bank's amount beside the pile, for as long as the bank holds money; with blind
  // bets the top counted bet under it.
  void show_bank_amount();
  void remove_bank_amount();
  // A caption of money a seat got, near its bet label, for long enough to read it: an
  // unmatched stake handed back, a side-bank refund, or the bank won.
  enum class Note { unmatched_back, side_bank_back, won };
  void show_note(int seat, Note kind, Money amount);
  // The end of a hand: its recap (mig/recap.h) is kept and shown until the next deal; the
  // button beside the trump caption shows it again.
  void end_of_hand_recap(const HandRecap& r);
  void show_recap();
  void hide_recap();
  // The recap and a guide card stay above what the hand draws after them (a newcomer's
  // seat, a coin), the card above the recap, the way to the bonus above the card and the
  // alerts above all: the engine's overlays, set again whenever one is shown or hidden.
  void keep_overlays_on_top();
  int picture_number(int seat);                           // the picture number of a seat's player
  Obj new_card_back(float x, float y, float w, float h);  // an opponent's card, face down
  void show_trump_name(const dll::CardCode& trump);       // at the top right
  Obj new_small_trump(const dll::CardCode& trump, bool blind_size);  // the face under the deck
  // Three minimum bets: an opponent who folds below it leaves, and a Kavra loser must keep
  // more than it after his fee.
  Money min_reserve() const { return 3 * min_stavka; }

  // What the start of a hand leaves on the stage: the back arrow, the top caption, the bank
  // picture, and whatever asks player one something (a question, a guide card, the recap).
  std::vector<Obj> kept_between_hands() const;
  // When player one cannot pay the table: "Insufficient funds!" and, when the shell has
  // given a way to the bonus, a button under it that takes him there in one tap.
  void show_insufficient_funds();
  std::function<void()> on_bonus_wanted;
  struct ButtonBox {
    float x, y, w, h;
  };
  Obj new_table_button(const std::string& name, const std::string& caption, ButtonBox box,
                       float font, std::function<void()> on_tap);

  // A payment from a seat's balance into the main bank; player one's counts as his stake.
  void pay_to_bank(int seat, Money amount);
  // Something asks player one first (a guide card, a question): his turn clock waits while
  // any of them is up. Holds nest; every hold is released once.
  void hold_clock(bool hold);
  bool clock_held() const { return clock_holds_ > 0; }

  // A seat becomes empty: its player takes his balance with him.
  void vacate_seat(int seat);
  bool is_active(int seat) const {
    return dll::is_active(t_sbrosil_karty, t_mesto_igroka_pustoe, seat);
  }

  // Balances, banks, contributions, commission and house profit: handed whole to the rules
  // that move money and assigned back whole from their results, with player one's balance
  // stored (store_balance_of_player_one) in the same step.
  dll::TableMoney money;
  // What player one has in the bank of the hand under way (and of the Kavras that carry
  // it): his fees and bets less an unmatched stake handed back. Leaving loses it. Nothing
  // once he has folded, or the bank has been paid out.
  Money stake_of_player_one = 0;
  Money balance_at_hand_start = 0;  // player one's, for the recap's change in coins
  std::optional<HandRecap> last_recap;
  dll::OpponentPictures pictures;  // which picture files exist, looked up once a visit
  Guide guide{*this};

  // The books of the visit, for the simulator and the log: money that newcomers brought,
  // leavers took and the arrival scene's bank added, and how hands ended.
  Money arrived = 0;
  Money departed = 0;
  Money arrival_banks = 0;  // the arrival scene's bank, which no balance paid
  int departures = 0;
  int hands = 0;
  int kavras = 0;
  int payouts = 0;
  int folds = 0;
  // Player one's results for the Statistics screen, counted at each payout and Kavra.
  HandResults statistics;

 private:
  Obj coin_for_flight(int seat, float x, float y);  // the seat's coin, ready to fly from (x, y)
  engine::SoundLock coin_sound_;
  int clock_holds_ = 0;
  std::unique_ptr<Hand> hand_;
  std::unique_ptr<pr::Round> round_;

 public:
  // What the table starts lives as long as the table, picture downloads' answers included
  // (the file is stored even after the table is gone; only the showing is the table's).
  // Declared last, so it ends first.
  engine::Scope scope;
};

}  // namespace kavra::mig
