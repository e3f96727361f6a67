// Drawing of the table: table and deck, avatars with rings and balance labels, the dimming
// of seats that sit out, captions, bet labels and the coin flights between seats and bank.
#include <algorithm>

#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/short_format.h"
#include "dll/stored_numbers.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/atlas.h"
#include "engine/audio.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "mig/table.h"
#include "mig/timings.h"
#include "online/opponent_picture_files.h"
#include "online/picture_download.h"
#include "view/card_face.h"
#include "view/turn_light.h"

namespace kavra::mig {

using engine::ImageSource;
using engine::kBlack;
using engine::kRed;
using engine::kYellow;
using engine::llog;

namespace {

ImageSource ui(const char* frame) {
  return ImageSource::frame("picture", frame);
}
constexpr float kAvatarRadius = 175;
// The backing disc under a dimmed seat's picture, which is multiplied with it: a black one
// would leave a black disc where the darkened portrait belongs, so it is the dark grey the
// portrait is darkened to.
constexpr engine::Color kDimmedBacking{0.4f, 0.4f, 0.4f, 1};
// The way to the bonus stands above his seat, where his cards would lie had he been dealt.
constexpr float kBonusButtonY = geo::cy + 290, kBonusButtonW = 820, kBonusButtonH = 110;
constexpr float kBonusButtonFont = 56;
// Rendered texts come out a little wider than measured: a caption keeps this much in hand.
constexpr float kCaptionRoom = 0.92f;

}  // namespace

void Table::pokazat_nadpis_vverhu(const std::string& text) {
  vis.nadpis_vverhu.remove();
  vis.nadpis_vverhu =
      engine::new_text(text, geo::caption_x, geo::caption_y, geo::caption_font, kYellow);
  vis.nadpis_vverhu.set_name("top caption");
}

void Table::remove_top_caption() {
  vis.nadpis_vverhu.remove();
  vis.nadpis_vverhu = {};
}

Obj Table::new_card_back(float x, float y, float w, float h) {
  Obj back = engine::new_rounded_rect(x, y, w, h, geo::back_radius);
  back.set_fill(ui("0"));
  back.set_stroke(kBlack, 2);
  return back;
}

void Table::show_trump_name(const dll::CardCode& trump) {
  auto name = dll::zna4enie_karty(trump, type_kart_rus);
  vis.trump_name.remove();
  vis.trump_name = engine::new_text(name.text, geo::trump_caption_x, geo::trump_caption_y,
                                    geo::caption_font, name.red ? kRed : kYellow);
  vis.trump_name.set_name("trump caption");
}

Obj Table::new_small_trump(const dll::CardCode& trump, bool blind_size) {
  Obj small = blind_size ? dll::polu4it_zakruglyonnuyu_kartinku_karty(
                               trump, geo::small_trump_w_blind, geo::small_trump_h_blind,
                               geo::small_trump_radius_blind, type_kart_rus)
                         : dll::polu4it_zakruglyonnuyu_kartinku_karty(
                               trump, geo::small_trump_w, geo::small_trump_h,
                               geo::small_trump_radius, type_kart_rus);
  small.set_rotation(geo::small_trump_rotation);
  return small;
}

// The caption is the table's: it goes after its time even when the hand restarts.
void Table::show_table_number(int n) {
  pokazat_nadpis_vverhu(dll::tr(dll::kTableNumber, ui_lang) + std::to_string(n));
  // The timer gets its own handle to this caption. If another caption has taken the place by then,
  // the timer acts on the old object and leaves the new one standing.
  Obj caption = vis.nadpis_vverhu;
  scope.after(timing::table_number_shown, [caption]() mutable { caption.remove(); });
}

void Table::turn_light(int seat) {
  dll::pokazat_igroka_kotoryy_sei4as_hodit(scope, seat, timing::zaderzhka_mezhdu_hodami_igrokov,
                                           vis.foto);
}

// May be called again on a table already drawn: the background is made once and kept, while the
// deck and the balance text are removed and rebuilt, which picks up the present bet mode and
// amount.
void Table::pokazat_stol_kolodu_kart_i_s4et_1go_igroka() {
  if (!vis.stol) {
    vis.stol = engine::new_image(ImageSource::file("stol.jpg"), geo::cx, geo::cy,
                                 engine::kBackdropW, engine::kBackdropH);
    vis.stol.set_name("table");
    vis.stol.to_back();
  }
  if (vis.strelka) {
    vis.strelka.set_y(geo::cy);
    vis.strelka.to_front();
  }
  vis.deck_image.remove();
  vis.deck_image = engine::new_image(ui("koloda"), geo::deck_x, geo::deck_y, 224, 161);
  vis.deck_image.set_name("deck");
  if (stavki_vslepuyu) vis.deck_image.set_scale(0.8f);
  vis.text_s40t_1_go_igroka.remove();
  vis.text_s40t_1_go_igroka =
      engine::new_text(std::to_string(money.s4ot_igrokov[1]), geo::balance_x, geo::balance_y,
                       geo::caption_font, kYellow);
  vis.text_s40t_1_go_igroka.set_name("player one balance");
}

// The first call for a player's id draws his picture number, later calls find it in the map.
// Numbers in use are kept in mas, so players get different pictures while free numbers remain.
int Table::picture_number(int seat) {
  int id = t_id_igroka[seat];
  auto known = nomera_fotografiy_igrokov.find(id);
  if (known != nomera_fotografiy_igrokov.end()) return known->second;
  auto stored = engine::pref_get_int("URL_KKA");
  bool usable = stored && *stored > 0;
  // The cap is applied before the cast, so a huge stored count cannot wrap in the int. A missing,
  // unreadable, zero or negative count falls back to kPictureCount.
  int n = usable ? static_cast<int>(std::min<long long>(*stored, dll::kMaxPictureNumber))
                 : dll::kPictureCount;
  if (!engine::pref_get("URL_KKA"))
    llog("URL_KKA нет, берём ", n, " фотографий");
  else if (!usable)
    llog("URL_KKA не число больше нуля, берём ", n, " фотографий");
  // The draw below repeats until it hits a number not in mas, so one of 1 to n must be free. With
  // n = 5 and five entries none need be, so the set is emptied first and pictures may then repeat.
  if (static_cast<int>(mas.size()) >= n) {
    llog("Все номера фотографий заняты, начинаем заново");
    mas.clear();
  }
  int r = 0;
  do {
    r = dll::rand(1, n).value_or(1);
  } while (mas.count(r));
  nomera_fotografiy_igrokov[id] = r;
  mas.insert(r);
  return r;
}

void Table::pokazat_avatary_igrokov_i_ih_podlozhki() {
  for (int seat = 1; seat <= 6; ++seat) {
    if (t_mesto_igroka_pustoe[seat]) continue;
    if (!vis.t_krug[seat]) {
      vis.t_krug[seat] = engine::new_image(ui(("s" + std::to_string(seat)).c_str()),
                                           geo::seat_x(seat), geo::seat_y(seat), 350, 350);
      vis.t_krug[seat].set_name("ring " + std::to_string(seat));
    }
    if (seat >= 2) {
      // Asked before picture_number, which enters the player in the map: afterwards the answer
      // would be false for everybody and no missing picture would be fetched.
      bool first_draw = !nomera_fotografiy_igrokov.count(t_id_igroka[seat]);
      int nomer = picture_number(seat);
      const std::string& file = pictures.file(nomer);
      if (!vis.foto[seat] && !file.empty()) {
        vis.foto[seat] = engine::new_circle(geo::seat_x(seat), geo::seat_y(seat), kAvatarRadius);
        vis.foto[seat].set_fill(ImageSource::file(file));
        vis.t_krug[seat].to_front();
      }
      if (first_draw && !pictures.downloaded(nomer)) skachat_kartinku_mesta(seat);
    }
    pokazat_s4eta_igrokov(seat);
    vis.kartinka_banka.to_front();
    for (int slot = 1; slot <= 3; ++slot) vis.kdi[slot][seat].to_front();
  }
}

// Without its file a seat keeps its ring until the picture arrives. The download stores the
// file even after the table is gone (the next visit shows it); only the showing belongs to
// the table, and only while the seat still has its label and the same player.
void Table::skachat_kartinku_mesta(int seat) {
  int id = t_id_igroka[seat];
  // The player must have his number from picture_number by now; the lookup with [] would otherwise
  // enter 0 for him, which later calls would take as his number.
  int nomer = nomera_fotografiy_igrokov[id];
  std::uintmax_t room = pictures.store_room();
  dll::skachat_kartinku(nomer, room, scope.guard([this, seat, id, nomer](bool stored) {
    if (!stored) return;
    pictures.mark_downloaded(nomer);
    const std::string& file = pictures.file(nomer);
    if (file.empty() || !vis.text_s4ot[seat] || t_id_igroka[seat] != id) return;
    vis.foto[seat].remove();
    vis.foto[seat] = engine::new_circle(geo::seat_x(seat), geo::seat_y(seat), kAvatarRadius);
    vis.foto[seat].set_fill(ImageSource::file(file));
    // The new disc is on top, so ring, balance and cards are raised in that order.
    // pokazat_s4eta_igrokov then dims the fresh disc if the player folded while his picture was on
    // its way.
    vis.t_krug[seat].to_front();
    vis.text_s4ot[seat].to_front();
    for (int slot = 1; slot <= 3; ++slot) vis.kdi[slot][seat].to_front();
    pokazat_s4eta_igrokov(seat);
  }));
}

// Brings a seat's label, portrait and ring into line with t_sbrosil_karty. The amount is written
// only when the label is made; on an existing label refresh_balance changes it.
void Table::pokazat_s4eta_igrokov(int seat) {
  bool plays = !t_sbrosil_karty[seat];
  bool created = false;
  if (!vis.text_s4ot[seat]) {
    vis.text_s4ot[seat] =
        engine::new_text(dll::sokra6ennyy_format_s4ota(money.s4ot_igrokov[seat]), geo::seat_x(seat),
                         geo::balance_label_y(seat), 50, kYellow);
    vis.text_s4ot[seat].set_name("balance " + std::to_string(seat));
    created = true;
  }
  if (plays) {
    vis.text_s4ot[seat].set_alpha(1);
    vis.foto[seat].set_blend(engine::BlendMode::normal);
    vis.t_krug[seat].set_alpha(1);
    return;
  }
  dim_seat(seat);
  if (created) vis.text_s4ot[seat].set_alpha(geo::dimmed_label_alpha);
}

// May be called repeatedly for a seat: the old backing is removed before a new one is made. Seats
// 3 to 5 get the disc; at the others the portrait is multiplied with whatever lies beneath it.
void Table::dim_seat(int seat) {
  if (seat >= 3 && seat <= 5) {
    vis.chyornaya_podlozhka_avatara[seat].remove();
    vis.chyornaya_podlozhka_avatara[seat] =
        engine::new_circle(geo::seat_x(seat), geo::seat_y(seat), kAvatarRadius);
    vis.chyornaya_podlozhka_avatara[seat].set_fill(kDimmedBacking);
    // Two moves to the back leave the disc just above the table: first it goes under everything,
    // then the table goes under it. Without the second the table would hide the disc.
    vis.chyornaya_podlozhka_avatara[seat].to_back();
    vis.stol.to_back();
  }
  vis.t_krug[seat].set_alpha(geo::dimmed_ring_alpha);
  vis.foto[seat].set_blend(engine::BlendMode::multiply);
  vis.text_s4ot[seat].set_alpha(geo::dimmed_label_alpha);
}

// Rebuilds the portrait at each call, then decides whether he can join the hand. The file named in
// AVATAR is used when both its path and its size can be had, else the "def" frame.
void Table::pokazat_avatar_1_igroka() {
  if (t_mesto_igroka_pustoe[1]) return;
  ImageSource picture = ui("def");
  float pw = 350, ph = 350;
  if (auto path = engine::data_file(engine::pref_get("AVATAR").value_or(""),
                                    engine::kMaxPictureFileBytes)) {
    if (auto size = engine::image_file_size(*path, engine::kMaxPictureFileBytes)) {
      picture = ImageSource::file(path->string());
      pw = static_cast<float>(size->w);
      ph = static_cast<float>(size->h);
    }
  }
  vis.foto[1].remove();
  vis.foto[1] = engine::new_circle(geo::seat_x(1), geo::seat_y(1), kAvatarRadius);
  vis.foto[1].set_fill(picture);
  vis.foto[1].set_name("player one picture");
  // Keep the picture's proportions: stretch the short side, let the disc crop the rest.
  float p = ph > 0 ? pw / ph : 1, d = 1;
  // The fill is scaled against the disc's 1:1 shape. A picture of 600 by 800 has p = 0.75 and is
  // stretched to 1 by 1.33; one of 800 by 600 has p = 1.33 and is stretched to 1.33 by 1. A height
  // of 0 counts as square.
  if (p < d)
    vis.foto[1].set_fill_scale(1, d / p);
  else
    vis.foto[1].set_fill_scale(p / d, 1);
  vis.t_krug[1].to_front();
  vis.text_s4ot[1].to_front();
  for (int slot = 1; slot <= 3; ++slot) vis.kdi[slot][1].to_front();

  bool admitted = dll::player_one_admitted(
      money.s4ot_igrokov[1], min_stavka, is_kavra, money.bank, t_pobeditelei,
      t_i_NE_sbr_karty_za_predydu6uju_igru_dlya_kavra.value_or(std::vector<int>{}));
  // Marking him as having folded is what keeps him out: is_active is given the flag, and later
  // calls of pokazat_s4eta_igrokov keep his seat dimmed because of it.
  if (!admitted) {
    t_sbrosil_karty[1] = true;
    show_insufficient_funds();
    dim_seat(1);
  }
}

void Table::show_insufficient_funds() {
  pokazat_nadpis_vverhu(dll::tr(dll::kInsufficientFunds, ui_lang));
  vis.bonus_button.remove();
  vis.bonus_button = {};
  if (!on_bonus_wanted) return;
  Obj button = new_table_button("bonus button", dll::tr(dll::kTopUpWithBonus, ui_lang),
                                {geo::cx, kBonusButtonY, kBonusButtonW, kBonusButtonH},
                                kBonusButtonFont, [this] {
                                  llog("И1 идёт за бонусом");
                                  if (on_bonus_wanted) on_bonus_wanted();
                                });
  vis.bonus_button = button;
  keep_overlays_on_top();
}

// A button of the table: a dark face with a yellow edge and a caption that shrinks to fit.
Obj Table::new_table_button(const std::string& name, const std::string& caption, ButtonBox box,
                            float font, std::function<void()> on_tap) {
  Obj button = engine::new_group();
  button.set_name(name);
  Obj face = engine::new_rounded_rect(box.x, box.y, box.w, box.h, box.h / 4, button);
  face.set_fill(engine::Color{0.05f, 0.08f, 0.14f, 0.88f});
  face.set_stroke(kYellow, 4);
  float natural = engine::measure_text(caption, font).x;
  // For a box 820 wide the room is (820 - 40) * 0.92 = 717.6; a caption measuring 900 at size 56
  // is set at 56 * 717.6 / 900, about 44.7. A shorter one keeps its font.
  float room = (box.w - 40) * kCaptionRoom;
  engine::new_text(caption, box.x, box.y, natural > room ? font * room / natural : font, kYellow,
                   button);
  scope.on_tap(face, [fn = std::move(on_tap)](Obj, const engine::TapEvent&) {
    fn();
    return true;
  });
  return button;
}

std::vector<Obj> Table::kept_between_hands() const {
  std::vector<Obj> keep = {vis.strelka,           vis.nadpis_vverhu, vis.kartinka_banka,
                           vis.bank_amount_label, vis.recap,         vis.recap_button,
                           guide.object()};
  for (const Obj& note : vis.notes) keep.push_back(note);  // they go by their own timers
  // vis has no handle to an alert, so alerts are recognised by the name they carry on the stage;
  // one under another name would not be kept.
  for (const Obj& o : engine::stage().children())
    if (o.name() == "alert") keep.push_back(o);
  return keep;
}

void Table::remove_seat_images(int seat) {
  vis.text_s4ot[seat].remove();
  vis.t_krug[seat].remove();
  vis.foto[seat].remove();
  vis.chyornaya_podlozhka_avatara[seat].remove();
  // The handles are emptied too, since the drawing code tests them to decide what to create for
  // the seat's next player. Cards, bet label and notes are not touched here.
  vis.text_s4ot[seat] = vis.t_krug[seat] = vis.foto[seat] =
      vis.chyornaya_podlozhka_avatara[seat] = {};
}

// Clears one seat per call, the lowest that is vacated and still has its ring. With seats 3 and 5
// vacated the first call clears 3 and the next 5; seat 1 is left out.
void Table::udalit_avatary_u6ed6ih_igrokov() {
  for (int seat = 2; seat <= 6; ++seat) {
    if (t_mesto_igroka_pustoe[seat] && vis.t_krug[seat]) {
      remove_seat_images(seat);
      return;
    }
  }
}

// Balances, ids and the empty and folded flags describe the same players, so they are assigned
// together, and before the drawing, which reads them from the table. The newcomers' coins go into
// arrived.
void Table::dobavit_avatary_novyh_igrokov() {
  auto a = dll::dobavit_igroka(money.s4ot_igrokov, min_stavka, t_id_igroka, max_koli4_igrokov,
                               t_mesto_igroka_pustoe, t_sbrosil_karty);
  for (int seat : a.filled) arrived += a.s4ot_igrokov[seat];
  money.s4ot_igrokov = a.s4ot_igrokov;
  t_id_igroka = a.t_id_igroka;
  t_mesto_igroka_pustoe = a.t_mesto_igroka_pustoe;
  t_sbrosil_karty = a.t_sbrosil_karty;
  if (!a.filled.empty()) {
    pokazat_avatary_igrokov_i_ih_podlozhki();
    llog("Бюджет = ", budzhet());
  }
}

// Rewrites labels and makes none. The coin flights call this on landing, so the amounts on the
// screen follow the real balances by the length of a flight.
void Table::refresh_balance(int seat) {
  vis.text_s4ot[seat].set_text(dll::sokra6ennyy_format_s4ota(money.s4ot_igrokov[seat]));
  if (seat == 1) vis.text_s40t_1_go_igroka.set_text(std::to_string(money.s4ot_igrokov[1]));
}

// Player one's balance is stored in the step that changes it, never when its coin lands:
// leaving the table during a flight must not undo a payment.
void Table::store_balance_of_player_one() {
  dll::store_balance(money.s4ot_igrokov[1]);
}

void Table::show_bank_picture(bool arrival_scene) {
  // The size is fixed when the picture is made; one already on the table keeps its size whatever
  // the bet mode or arrival_scene says now.
  if (vis.kartinka_banka) return;
  float size = stavki_vslepuyu && !arrival_scene ? 144 : 180;
  vis.kartinka_banka = engine::new_image(ui("bank"), geo::bank_x, geo::bank_y, size, size);
  vis.kartinka_banka.set_name("bank");
}

Obj Table::coin_for_flight(int seat, float x, float y) {
  // No coin sound when one was started within the lock: two coins make one sound.
  coin_sound_.play("padeniya_monety", timing::coin_sound_lock);
  Obj& coin = vis.moneta[seat];
  if (!coin) coin = engine::new_image(ui("moneta"), 0, 0, 100, 42);
  coin.set_pos(x, y);
  coin.set_visible(true);
  coin.to_front();
  return coin;
}

// Moves no money: the caller must have changed balance and bank beforehand, as player one's
// balance is stored at once. The bank picture, the balance label and the bank's amount are
// refreshed only when the coin lands.
void Table::brosit_monetu_v_bank(int seat) {
  if (seat == 1) store_balance_of_player_one();
  Obj coin = coin_for_flight(seat, geo::seat_x(seat), geo::seat_y(seat));
  coin.set_scale(stavki_vslepuyu ? 0.8f : 1.0f);
  scope.tween(coin, {.time = timing::zaderzhka_pereme6eniya_kart,
                     .x = geo::bank_x,
                     .y = geo::bank_y,
                     .on_complete = [this, seat] {
                       vis.moneta[seat].remove();
                       vis.moneta[seat] = {};
                       show_bank_picture();
                       refresh_balance(seat);
                       show_bank_amount();
                     }});
}

// The way back from the bank, with the balance likewise raised beforehand. The amount serves the
// label alone: 100 shows "+100" on landing, 0 shows no label.
void Table::brosit_monetu_v_igroka(int seat, Money amount) {
  if (seat == 1) store_balance_of_player_one();
  Obj coin = coin_for_flight(seat, geo::bank_x, geo::bank_y);
  scope.tween(coin, {.time = timing::zaderzhka_pereme6eniya_kart,
                     .x = geo::seat_x(seat),
                     .y = geo::seat_y(seat),
                     .on_complete = [this, seat, amount] {
                       vis.moneta[seat].remove();
                       vis.moneta[seat] = {};
                       refresh_balance(seat);
                       if (amount != 0)
                         show_label(seat, "+" + std::to_string(amount), timing::label_shown);
                     }});
}

// With ms at 0 the label stays until the next one for the seat replaces it. A timed label is
// removed through its own handle, so its timer does not take away a successor.
void Table::show_label(int seat, const std::string& text, std::int64_t ms) {
  vis.text_stavki_igroka[seat].remove();
  Obj label = engine::new_text(text, geo::seat_x(seat) + geo::bet_dx[seat],
                               geo::seat_y(seat) + geo::bet_dy[seat], 50, kYellow);
  label.set_name("bet label " + std::to_string(seat));
  vis.text_stavki_igroka[seat] = label;
  if (ms > 0) scope.after(ms, [label]() mutable { label.remove(); });
}

void Table::pokazat_text_stavki_igroka(int seat, bool red, Money amount) {
  show_label(seat, "+" + std::to_string(amount), 0);
  if (!red) return;
  vis.text_stavki_igroka[seat].set_font_size(60);
  vis.text_stavki_igroka[seat].set_fill(kRed);
  // The other seats go back to yellow and size 50, the look show_label gives, so one bet stands
  // out at a time. Without red the function has returned by now, and a red label elsewhere stays.
  for (int other = 1; other <= 6; ++other) {
    if (other == seat) continue;
    vis.text_stavki_igroka[other].set_fill(kYellow);
    vis.text_stavki_igroka[other].set_font_size(50);
  }
}

}  // namespace kavra::mig
