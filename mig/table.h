// The one table of a table visit: its seats, money and per-hand flags, the display objects
// it owns, and the drawing of seats, captions and coins. Created when the player sits down
// and destroyed when he leaves, so every visit starts from fresh state.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dll/opponent_pictures.h"
#include "dll/types.h"
#include "engine/display.h"
#include "engine/scope.h"

namespace kavra::pr {
class Round;
}

namespace kavra::mig {

class Hand;

using dll::Money;
using dll::Seats;
using engine::Obj;

// Display objects of the table, each present only while shown.
struct Vis {
  Seats<Obj> t_krug, foto, podlozhka, text_s4ot, text_stavki_igroka, moneta;
  std::array<Seats<Obj>, 4> kdi;  // [slot 1..3][seat]
  Obj stol, koloda, kartinka_banka, text_banka, nadpis_vverhu, text_s4ot_1;
  Obj kozyr_bolshoy, kozyr_malenkiy, text_kozyrya;
  std::vector<Obj> kartinka_karty;     // face-up cards on the table, in play order
  std::map<int, Obj> zvyozdo4ki;       // round-win stars by the round first won
  std::vector<Obj> rubashki_v_polete;  // face-down cards in flight
  Obj knopka_sbrosa, knopka_stavki, polzunok, begunok, text_polzunka, chasy;
  Obj strelka;  // back arrow (the shell's)
};

// What player one is being asked, for the on-screen controls, the keyboard and the bot.
enum class Awaiting { nothing, bid, kavra_join, card };

class Table {
 public:
  Table();  // module load: player one's balance and the table size
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void reinicial();
  void igra();  // one hand
  void o4istit_stol();
  void udalit_vse_avatary_i_stol();

  bool get_mozhno_uzhe_povtoryat() const { return mozhno_uzhe_povtoryat; }
  void set_mozhno_uzhe_povtoryat(bool v) { mozhno_uzhe_povtoryat = v; }
  Money get_s4ot_1_igroka() const { return s4ot_igrokov[1]; }
  // Replaces player one's balance; ignored below 100000 (the top-up's sizes).
  void set_s4ot_1_igroka(Money amount);

  Hand* hand() const { return hands_.empty() ? nullptr : hands_.back().get(); }
  pr::Round& round();         // the round module that is current
  pr::Round& reload_round();  // a fresh round module, as before every trick round

  // Drawing of the table.
  void pokazat_nadpis_vverhu(const std::string& text);
  void ubrat_nadpis_vverhu();
  void pokazat_stol_kolodu_kart_i_s4et_1go_igroka();
  void pokazat_avatary_igrokov_i_ih_podlozhki();
  void pokazat_s4eta_igrokov(int seat);
  void pokazat_avatar_1_igroka();
  void udalit_avatary_u6ed6ih_igrokov();
  void dobavit_avatary_novyh_igrokov();
  void brosit_monetu_v_bank(int seat);
  void brosit_monetu_v_igroka(int seat, Money amount);
  void pokazat_text_stavki_igroka(int seat, bool red, Money amount);
  void pokazat_metku(int seat, const std::string& text, std::int64_t ms);  // "+100", "I pass"
  void zatemnit_mesto(int seat);  // dims a seat that sits out or folded
  void obnovit_s4et(int seat);    // the seat's balance label (and player one's full balance)
  void ubrat_mesto(int seat);     // removes a departed seat's images
  void pokazat_kartinku_banka();
  void pokazat_summu_banka();
  int nomer_fotografii(int seat);         // the picture number of a seat's player
  void skachat_kartinku_mesta(int seat);  // fetches a seat's missing picture

  // A seat becomes empty: its player takes his balance with him.
  void osvobodit_mesto(int seat);
  Money budzhet() const;

  // Module state.
  Seats<Money> s4ot_igrokov{};
  Seats<bool> t_mesto_igroka_pustoe{};
  Seats<bool> t_sbrosil_karty{};
  Seats<int> t_id_igroka{};
  dll::Winners t_pobeditelei{};
  Money min_stavka = 0;
  Money dnevnoi_oborot = 0;
  Money komissia_banka = 0;
  Money pribyl_casino = 0;
  bool is_kavra = false;
  Money bank = 0;
  std::vector<Money> t_bankov;  // side bank n at index n - 1
  dll::Contributions spisok_sredstv_v_bankah;
  int max_koli4_igrokov = 6;
  bool stavki_vslepuyu = false;
  int type_kart_rus = 0;
  int ui_lang = 0;
  bool mozhno_uzhe_povtoryat = true;
  int otigrannyh_igr = -1;
  int pereklu4atel = 0;
  int igr = 1;
  std::optional<dll::CardCode> kozyr;
  dll::CardMap tabl_kart_igrokov;
  Money max_tek_stavka = 0;
  Seats<std::optional<Money>> t_uveli4iv6ih_stavk_igr{};
  int posledniy_kto_uveli4il_stavku = 0;
  std::optional<std::vector<int>> t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra;
  std::map<int, int> nomera_fotografiy_igrokov;
  std::set<int> mas;
  dll::OpponentPictures pictures;  // which picture files exist, looked up once a visit
  Money budget = 0;

  Vis vis;

  // The books of the visit, for the simulator and the log: money that newcomers brought
  // and leavers took, and how hands ended.
  Money arrived = 0;
  Money departed = 0;
  int departures = 0;
  int hands = 0;
  int kavras = 0;
  int payouts = 0;
  int folds = 0;

 private:
  Obj moneta_v_polyot(int seat, float x, float y);  // the seat's coin, ready to fly from (x, y)
  bool coin_sound_locked_ = false;
  std::deque<std::unique_ptr<Hand>> hands_;
  std::deque<std::unique_ptr<pr::Round>> rounds_;
  engine::Scope downloads_;  // last: ends first, so no picture arrives at a table being torn down
};

}  // namespace kavra::mig
